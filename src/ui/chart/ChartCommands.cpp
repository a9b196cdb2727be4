/*
 * Runs the chart's save and load commands: ask for a file, do the work, show an error dialog if it
 * fails. The commands return true only when the work was done, so false covers both a cancelled
 * dialog, which stays silent, and a failure the user has already been shown.
 */
#include "ui/chart/ChartCommands.h"

#include "platform/Dialogs.h"
#include "ui/chart/ChartData.h"
#include "ui/chart/ChartDoc.h"
#include "ui/chart/ChartTemplate.h"

#include <QFileInfo>

namespace {

const QString TemplateFilter = QStringLiteral("Chart Template|*.tee|All Files|*.*");

// The chosen file name, with the default suffix added to a name typed without one.
std::optional<QString> askSaveFile(const QString &title, const QString &filter, const QString &suffix,
                                   const QString &folder)
{
    std::optional<QString> file = Dialogs::current().saveFile({title, filter, folder, {}, suffix});
    // Any suffix the user typed is kept: "lap" becomes "lap.csv", but "lap.txt" stays.
    if (file && QFileInfo(*file).suffix().isEmpty())
        *file += u'.' + suffix;
    return file;
}

} // namespace

bool SaveChartCsvCommand(const ChartDoc &doc, int decimals, const QString &folder)
{
    const std::optional<QString> file = askSaveFile(
        QStringLiteral("Save CSV"), QStringLiteral("CSV|*.csv|All Files|*.*"), QStringLiteral("csv"), folder);
    if (!file)
        return false;
    QString error;
    if (SaveChartCsv(doc, decimals, *file, &error))
        return true;
    Dialogs::current().showError(error);
    return false;
}

bool SaveChartSettingsCommand(const ChartDoc &doc, const QString &folder)
{
    const std::optional<QString> file =
        askSaveFile(QStringLiteral("Save Settings"), TemplateFilter, QStringLiteral("tee"), folder);
    if (!file)
        return false;
    QString error;
    if (SaveChartTemplate(doc, *file, &error))
        return true;
    Dialogs::current().showError(error);
    return false;
}

bool LoadChartSettingsCommand(ChartDoc &doc, const QString &folder)
{
    // No suffix is added to the name here, unlike when saving; it is used as the dialog returned
    // it.
    const std::optional<QString> file = Dialogs::current().openFile(
        {QStringLiteral("Load Settings"), TemplateFilter, folder, {}, QStringLiteral("tee")});
    if (!file)
        return false;
    QString error;
    if (!LoadChartTemplate(*file, doc, &error)) {
        Dialogs::current().showError(error);
        return false;
    }
    // Must follow the load, so that fixed ranges from the template do not stay on these two axes
    // and they follow the data of this chart. Only the bottom and left axes are reset.
    doc.bottomAxis.setAutomatic(true);
    doc.leftAxis.setAutomatic(true);
    return true;
}
