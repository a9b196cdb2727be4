#pragma once

#include "session/LapRecords.h"

#include <QList>
#include <QString>

class LiveColumns;
struct LiveSectionPlace;
struct LiveSectionsContext;
struct TCompetitorInfo;

// One cell of a live sections row as its writer leaves it: the column, the text with the marks the painter
// reads ("*", "**", "+", "-", "Y", the car-number flag letters), and the blue bar of a value set moments ago.
// An empty text paints the cell blank.
struct LiveCellWrite
{
    int column = -1;
    QString text;
    bool underline = false;
};

// What one call of the row writer paints, in order: a later write of a cell replaces an earlier one.
// `fillSections` first paints every column from the first non-fixed one in the window's colour, blank.
struct LiveRowWrites
{
    int row = 0;
    bool fillSections = false;
    QList<LiveCellWrite> cells;

    void blank(int column) { cells.append({column, QString(), false}); }
};

// The two laps a car's sections are compared with, built once per row: the P1 car's best lap (the best-time
// leader in a race, else the running leader) and the reference the "Delta" submenu chose, each without the
// section ranking's hour in an untimed section.
struct LiveSectionLaps
{
    TLapTimes p1Lap;
    TLapTimes reference;
};
LiveSectionLaps LiveSectionReferenceLaps(const TCompetitorInfo &car, const LiveSectionsContext &context);

// The value and delta cells of the section at `place` in the car's row: the section of the lap in progress,
// or of the lap before while the section is not run yet, with its delta to the reference, best and yellow
// marks, and blanks for stale values.
void AppendLiveSectionCells(LiveRowWrites &out, const TCompetitorInfo &car, const LiveSectionPlace &place,
                            const LiveSectionLaps &laps, const LiveColumns &columns,
                            const LiveSectionsContext &context);
