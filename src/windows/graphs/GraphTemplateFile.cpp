/*
 * Finds, reads and writes the shared chart template in the data folder, logging failures instead
 * of passing them to the caller.
 */
#include "windows/graphs/GraphTemplateFile.h"

#include "platform/TextLog.h"
#include "ui/chart/ChartTemplate.h"

#include <QDir>

namespace {

const QString TemplateName = QStringLiteral("PopupGraph.tee");

} // namespace

QString GraphTemplateToRead(const QString &dataFolder)
{
    if (dataFolder.isEmpty())
        return {};
    const QDir folder(dataFolder);
    // The exact name wins where the file system holds several spellings; the loop below only runs
    // when it is missing.
    if (folder.exists(TemplateName))
        return folder.filePath(TemplateName);
    for (const QString &name : folder.entryList(QDir::Files)) {
        if (name.compare(TemplateName, Qt::CaseInsensitive) == 0)
            return folder.filePath(name);
    }
    return {};
}

void LoadGraphTemplate(const QString &dataFolder, ChartDoc &chart)
{
    const QString fileName = GraphTemplateToRead(dataFolder);
    if (fileName.isEmpty())
        return;
    QString error;
    if (!LoadChartTemplate(fileName, chart, &error))
        LogFile().writeError(QStringLiteral("Graph template"), fileName + QStringLiteral(": ") + error);
}

void SaveGraphTemplate(const QString &dataFolder, const ChartDoc &chart)
{
    if (dataFolder.isEmpty())
        return;
    // Writing uses the exact name even if another spelling was read, so the next read takes this
    // file first.
    const QString fileName = QDir(dataFolder).filePath(TemplateName);
    QString error;
    if (!SaveChartTemplate(chart, fileName, &error))
        LogFile().writeError(QStringLiteral("Graph template"), fileName + QStringLiteral(": ") + error);
}
