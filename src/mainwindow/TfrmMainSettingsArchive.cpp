/*
 * Exports the data folder's settings to a zip file and imports them from one, then has the main
 * window read them again.
 */
#include "common/DataFolder.h"
#include "common/FileTypes.h"
#include "input/InputSettings.h"
#include "mainwindow/SettingsArchive.h"
#include "mainwindow/TfrmMain.h"
#include "platform/Dialogs.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

// Qt's file dialogs expect the filters in one string, separated by two semicolons.
const QString ZipFilter =
    FileDialogNameFilters(QStringLiteral("Zip Files|*.zip|All Files|*.*")).join(QStringLiteral(";;"));

} // namespace

void TfrmMain::mnuExportSettingsClick()
{
    QString zip = QFileDialog::getSaveFileName(this, QStringLiteral("Export program settings"),
                                               SettingsArchive::proposedName(SettingsFileBase), ZipFilter);
    if (zip.isEmpty())
        return;
    // "backup" becomes "backup.zip", while a name that already has a suffix, such as "backup.old",
    // is kept as typed.
    if (QFileInfo(zip).suffix().isEmpty())
        zip += QStringLiteral(".zip");
    QString error;
    if (!SettingsArchive::exportTo(zip, DataFolder, &error))
        Dialogs::current().showError(error);
}

void TfrmMain::mnuImportSettingsClick()
{
    const QString zip =
        QFileDialog::getOpenFileName(this, QStringLiteral("Import program settings"),
                                     SettingsArchive::proposedName(SettingsFileBase), ZipFilter);
    if (zip.isEmpty())
        return;
    const ZipArchive::Extraction extraction = SettingsArchive::importFrom(zip, DataFolder);
    // A failed import stops here, before the window reads any settings again.
    if (!extraction.ok) {
        Dialogs::current().showError(extraction.error);
        return;
    }
    // The rest of start-up has run already; the settings are read and applied anew.
    InitForm(this);
    LoadSettings(this);
}

void TfrmMain::mnuExitClick()
{
    close();
}
