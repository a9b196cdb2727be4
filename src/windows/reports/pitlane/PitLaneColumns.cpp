/*
 * Sets up the monitor's columns from the column file or the default titles, sizes them and writes
 * the titles back. The titles are also the keys by which the widths, the fill and the cell styles
 * find their columns, so the order in the file can change freely but the spelling cannot. setup
 * must set the titles before applyWidths, which skips a title it does not find.
 */
#include "windows/reports/pitlane/PitLaneColumns.h"

#include "common/DataFolder.h"
#include "platform/FieldsFile.h"
#include "ui/grid/GridModel.h"
#include "ui/grid/TextMetrics.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

namespace PitLaneColumns {

namespace {

constexpr int Padding = 5;

// Unreadable: too big, not opened, or holding NUL characters (a binary file under the name).
std::optional<QStringList> readTitles(const QString &path, QString *error)
{
    std::optional<QStringList> titles = ReadFieldsFile(path, FieldsFileLimits{64 * 1024, Count}, error);
    // The titles are joined so that one search covers them all. The error pointer is written
    // without a test and must not be null.
    if (titles && titles->join(QString()).contains(QChar(0))) {
        *error = QStringLiteral("NUL characters");
        return std::nullopt;
    }
    return titles;
}

} // namespace

QStringList defaultTitles()
{
    // Must hold exactly Count titles, since setup indexes the list up to Count.
    return {QStringLiteral("#"),       QStringLiteral("Nr"),       QStringLiteral("Driver"),
            QStringLiteral("Gap"),     QStringLiteral("Lap"),      QStringLiteral("Line"),
            QStringLiteral("Elapsed"), QStringLiteral("P"),        QStringLiteral("PitIn"),
            QStringLiteral("PitLane"), QStringLiteral("CountDown")};
}

QString filePath()
{
    // No separator is added, so DataFolder has to end with one.
    return DataFolder + QStringLiteral("PitLaneMonitor.fields");
}

QString backupPath(const QString &path, const QDate &today)
{
    return QFileInfo(path).absolutePath() + QStringLiteral("/PitLaneMonitor_") +
           today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".fields");
}

QString setup(GridModel &grid, const QString &path, bool reset, const TextMetrics &metrics,
              const WidthOptions &options)
{
    grid.setColumnCount(Count);
    // The titles need a row to stand in before any is set.
    if (grid.rowCount() < 1)
        grid.setRowCount(1);
    QString message;
    if (!reset && QFile::exists(path)) {
        QString error;
        if (std::optional<QStringList> titles = readTitles(path, &error)) {
            // A file with fewer titles than Count leaves the remaining columns untitled, which
            // clears titles from an earlier setup.
            for (int column = 0; column < Count; ++column)
                grid.setTitle(column, column < titles->size() ? titles->at(column) : QString());
        } else {
            // The move has to come before writeFile below, which writes to the same path.
            const QString backup = backupPath(path, QDate::currentDate());
            if (!QFile::exists(backup))
                QFile::rename(path, backup);
            message = QStringLiteral("Column file %1 unreadable (%2): moved to %3").arg(path, error, backup);
        }
    } else {
        const QStringList titles = defaultTitles();
        for (int column = 0; column < Count; ++column)
            grid.setTitle(column, titles[column]);
    }
    applyWidths(grid, metrics, options);
    writeFile(grid, path);
    return message;
}

void applyWidths(GridModel &grid, const TextMetrics &metrics, const WidthOptions &options)
{
    // An empty sample means width 0, which hides the column. A title missing from the grid is
    // passed over, so a reduced column file works.
    const auto width = [&](const char *title, const QString &sample) {
        const int column = grid.findTitle(QString::fromLatin1(title));
        if (column >= 0)
            grid.setColumnWidth(column, sample.isEmpty() ? 0 : metrics.width(sample) + Padding);
    };
    const auto details = [&](const char *sample) {
        return options.showDetails ? QString::fromLatin1(sample) : QString();
    };
    width("#", QStringLiteral("00"));
    width("Nr", QStringLiteral("000"));
    width("Gap", QStringLiteral("00.0000"));
    width("Lap", options.frozenBuilt ? QStringLiteral("000") : QStringLiteral("0000"));
    width("P", QStringLiteral("00"));
    width("Line", details("XX0"));
    width("Elapsed", details("0:00:00.0000"));
    // Once the frozen list was built, these two columns keep the width they have.
    if (!options.frozenBuilt) {
        width("PitIn", QStringLiteral("00:00:00.0000"));
        width("PitLane", QStringLiteral("00:00.0000"));
    }
    width("Driver", options.showDriver ? QString(15, u'X') : QString());
    // Without a required pit time there is nothing to count down, so the column is hidden.
    width("CountDown", options.minimumRequiredPitTime >= 1 ? QStringLiteral("CountDown") : QString());
}

bool writeFile(const GridModel &grid, const QString &path)
{
    QStringList titles;
    for (int column = 0; column < grid.columnCount(); ++column)
        titles << grid.title(column);
    return WriteFieldsFile(path, titles);
}

} // namespace PitLaneColumns
