/*
 * Links the main window to its side services: entry list commands, diagnostic uploads and the
 * update check. The two service objects are made on first use and belong to the window as their Qt
 * parent, while the places an upload needs are gathered anew for each call. The update check
 * answers through a signal.
 */
#include "common/DataFolder.h"
#include "input/DiagnosticUploads.h"
#include "input/RawLog.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/EntryListCommands.h"
#include "mainwindow/TZembritUpdater.h"
#include "mainwindow/TfrmAlert.h"
#include "mainwindow/TfrmMain.h"
#include "platform/Announcements.h"
#include "session/ModelSettings.h"

#include <QLabel>
#include <QStandardPaths>
#include <QStringListModel>

EntryListCommands &TfrmMain::entryListCommands()
{
    // Creation and connection go together, so the signal is connected once. Connecting on each
    // call would refresh the grids several times for one import.
    if (!m_entryLists) {
        m_entryLists = new EntryListCommands(Announcements::program(), this);
        connect(m_entryLists, &EntryListCommands::entryListsImported, this, [this] { refreshGrids(false); });
    }
    return *m_entryLists;
}

DiagnosticUploads &TfrmMain::diagnosticUploads()
{
    if (!m_diagnostics)
        m_diagnostics = new DiagnosticUploads(Announcements::program(), this);
    return *m_diagnostics;
}

namespace {

DiagnosticUploads::Places diagnosticPlaces(const QString &programFile)
{
    // Filled from the current globals at each call, so a changed folder or team name counts from
    // the next upload on.
    DiagnosticUploads::Places places;
    places.settingsFileBase = SettingsFileBase;
    places.dataFolder = DataFolder;
    places.logFolder = LogPath;
    // Crash reports land in the program's own application-data folder.
    places.crashFolder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    places.programFile = programFile;
    places.teamName = MainForm.TeamName;
    places.supportEmail = MainForm.SupportEmail;
    return places;
}

} // namespace

void TfrmMain::mnuUploadLogfileClick()
{
    diagnosticUploads().uploadLogfile(diagnosticPlaces(m_programFile),
                                      m_rawLog ? m_rawLog->fileName() : QString());
}

void TfrmMain::PackageAndSendFiles()
{
    diagnosticUploads().packageAndSend(diagnosticPlaces(m_programFile));
}

void TfrmMain::startUpdateCheck()
{
    auto *updater = qobject_cast<TZembritUpdater *>(programWindow(QStringLiteral("ZembritUpdater")));
    if (!updater)
        return;
    connect(updater, &TZembritUpdater::newVersionAvailable, this, [this](const QString &notice) {
        auto *alert = qobject_cast<TfrmAlert *>(programWindow(QStringLiteral("frmAlert")));
        if (alert && alert->isVisible())
            alert->txtAlert->setText(alert->txtAlert->text() + QStringLiteral("\r\n") + notice);
        // The last line of the list, without the highlight of an announcement.
        QStringListModel &list = Announcements::program().model();
        // The count before the insertion is the index of the new row: with 5 lines, the notice
        // goes into row 5.
        const int row = list.rowCount();
        list.insertRows(row, 1);
        list.setData(list.index(row), notice);
        // chopped(1) drops the notice's last character, so "Version ready." appears in the title
        // as ***Version ready***.
        setWindowTitle(windowTitle() + QStringLiteral(" ***") + notice.chopped(1) + QStringLiteral("***"));
    });
    // Called after the connection is made, so a notice sent during the call is not missed.
    updater->NeedUpdate();
}
