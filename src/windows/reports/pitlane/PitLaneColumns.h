#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class GridModel;
class TextMetrics;

// The pit lane monitor's column set: 11 columns whose titles name what they show, kept in
// "PitLaneMonitor.fields" in the data folder.
namespace PitLaneColumns {

constexpr int Count = 11;

QStringList defaultTitles();
// "<data folder>PitLaneMonitor.fields"
QString filePath();
// Where an unreadable column file is moved: "PitLaneMonitor_yyyy-mm-dd.fields" beside it.
QString backupPath(const QString &path, const QDate &today);

// Widths switched by the options: sample texts in the grid's font and 5 pixels; 0 hides a column.
struct WidthOptions
{
    bool frozenBuilt = false; // the frozen list was built once
    bool showDetails = false;
    bool showDriver = false;
    qint32 minimumRequiredPitTime = 0;
};

// Titles from the column file at `path` when it exists and `reset` is off (an unreadable file moves to
// its dated name and the grid keeps its titles), else the default set; then the widths; then the title
// row written back to the file. Returns a message for the log when the file was unreadable.
QString setup(GridModel &grid, const QString &path, bool reset, const TextMetrics &metrics,
              const WidthOptions &options);
void applyWidths(GridModel &grid, const TextMetrics &metrics, const WidthOptions &options);
// Writes the title row; false when it could not.
bool writeFile(const GridModel &grid, const QString &path);

} // namespace PitLaneColumns
