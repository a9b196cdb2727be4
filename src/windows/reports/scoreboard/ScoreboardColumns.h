#pragma once

#include <QString>
#include <QStringList>

class GridModel;
class IniFile;
class TextMetrics;

// The board's column sets: the title row of its grid, each title a field code.

// The 21 default titles ("Delta %" in place of "Gap" with the delta-percentage option).
QStringList DefaultScoreboardTitles(bool deltaPercentage);

// The stored column set: the default titles, as many as the track's sections ask for (3 per section and
// 6, or 19 on a track of one section), then the stored "ColCount", titles and widths of the window's
// section ("SessionResults" when the settings have no such section) laid over them. An empty title drops
// its column, "TOD" is shown as "ElapsedTime"; the kept columns close up with their widths.
void InitStoredColumns(GridModel &grid, const IniFile &settings, const QString &section, int trackSections,
                       bool deltaPercentage);

// What Auto Display Mode chooses the columns by.
struct AutoDisplaySession
{
    QString runType;
    QString sessionCode;
    QString series;
    bool oval = false;
    int qualifyingLaps = 0;
};

// The session's column set in Auto Display Mode: the data folder's fields file of the longest prefix of
// the session code (up to its first empty title), else the built-in set of the session when the file gives
// fewer than 3 titles. The two-grid qualifying layout keeps 5 of the current titles.
QStringList AutoDisplayTitles(const AutoDisplaySession &session, const QString &dataFolder,
                              const QStringList &currentTitles, bool qualifyingLayout);

// The built-in column set of a session.
QStringList BuiltInScoreboardTitles(const AutoDisplaySession &session);

// The fields file the session code reads: the longest prefix of the code with a file, possibly ".fields";
// empty when none exists.
QString SessionFieldsFile(const QString &sessionCode, const QString &dataFolder);

// Sizes each column of the grid to its widest cell, title included, and 10 pixels; "P" at least as wide
// as "X XX". With a second grid its cells count too, and it takes the same column count and widths.
void AutoSizeScoreboardColumns(GridModel &grid, const TextMetrics &metrics, GridModel *second = nullptr,
                               const TextMetrics *secondMetrics = nullptr);
