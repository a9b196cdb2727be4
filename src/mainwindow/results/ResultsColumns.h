#pragma once

#include <QString>
#include <QStringList>

class GridModel;
class IniFile;
class TextMetrics;

// The results grid's column set: the default sets of a session type, widths from the font, the column
// editor's code list, and the set kept in the main settings file (section SessionResults, keys
// "ColumnTitle_" + n and "ColumnWidth_" + n).

// 14 codes for a race ("R"), 13 for any other session.
QStringList DefaultResultsColumns(const QString &runType);
// The title of the session status grid's third column that goes with the default set.
QString ToGoTitle(const QString &runType);
// Replaces the columns by the session type's default set; widths are left alone.
void ApplyDefaultResultsColumns(GridModel &grid, const QString &runType);

// Row height from "Xg0" plus rowSpace. With resetWidths every column first takes the width of a time
// "0:00.000" (as many zeros as the decimals) + 5; then columns of the common codes take their sample
// text's width + 5. Without resetWidths a hidden column stays hidden.
void SetResultsColumnWidths(GridModel &grid, const TextMetrics &metrics, bool resetWidths, int rowSpace,
                            int resultsDigits);

// "Refresh All": every column but the first takes the width of its widest text, the title included, + 10;
// hidden columns come back too, as the command resets the columns.
void FitResultsColumnsToTexts(GridModel &grid, const TextMetrics &metrics);

// The codes the column editor offers, in its order ("MNT", "BP" and "WP" last unless sorted).
QStringList ResultsEditorCodes(bool sorted);

// Column editing of the results grid: the editor acts on the column under the last mouse-down.
class ResultsColumnEditor
{
public:
    explicit ResultsColumnEditor(GridModel &grid);

    int selectedColumn = -1; // -1: none; Insert then appends
    int nrColumn() const;    // the column titled "Nr"; -1 when none

    // Adds an empty column at the selected one (or at the end when none is selected, which then becomes
    // selected); the editor opens on it.
    void InsertColumn();
    // Removes the selected column; nothing without a selection.
    void DeleteColumn();
    // What the editor holds when it closes: an empty text deletes the column; a code of the editor's list
    // typed in other letter case takes the list's case; the column's width fits its widest text + 10.
    void changeResultsField(const QString &text, const TextMetrics &metrics, bool sortedList = false);

private:
    GridModel &m_grid;
};

// Writes every column's code and width. Keys of columns beyond the current count are removed, so deleted
// columns do not come back at the next start.
void SaveResultsColumns(const GridModel &grid, IniFile &settings);
// The saved set (n = 0, 1, ... while "ColumnWidth_" + n exists); false when none is saved. "LastTime"
// comes back as "LapTime"; a column saved with an empty title keeps the grid's title and width.
bool LoadResultsColumns(GridModel &grid, const IniFile &settings);
