#pragma once

#include "common/Colors.h"
#include "ui/grid/CellStyle.h"
#include "ui/grid/ResultTable.h"

#include <QString>
#include <QVariant>

class TextMetrics;
struct TCompetitorInfo;
struct TTrackData;

// The column items of the pit stop analysis' popup.
struct PitStopColumnOptions
{
    bool logicalSections = false;      // "Show All Logical Sections"
    bool physicalSections = false;     // "Show Physical Sections"
    bool intermediateSections = false; // "Show Intermediate Sections"
    bool customSections = false;       // "Show Custom Sections"
    bool prePitLaps = true;            // "Show Pre Pit Laptimes"
    bool postPitLaps = true;           // "Show Post Pit Laptimes"
    bool engine = true;                // "Engine"
};

// A section of these kind letters is hidden unless every item whose letters it carries is checked: L or P
// logical, S (or T without P) physical, I intermediate, C custom.
bool PitStopSectionHidden(const QString &kind, const PitStopColumnOptions &options);

// Hidden by the options alone: "Pit+"/"Pit-" columns, "Engine", "STOPTIME", and a column naming a hidden
// track section by itself or after "IN-" or "OUT-".
bool PitStopColumnHidden(const QString &field, const PitStopColumnOptions &options, const TTrackData &track);

// The column's width in the grid's font: 0 when hidden, else its sample text's width and 10 pixels.
int PitStopColumnWidth(const QString &field, const PitStopColumnOptions &options, const TTrackData &track,
                       const TextMetrics &metrics);

// What the cells paint with, taken once per refresh.
struct PitStopPaint
{
    TColor windowColor = clWhite;
    TColor shadedRowColor = clWhite;
    TColor teamCarColor = clWhite;
    TColor highlightColor = clWhite;
    TColor defaultCarColor = clWhite;
    TColor alternateTireColor = clYellow;
    QString followedCars;              // comma list, the team's own car first
    qint64 minimumRequiredPitTime = 0; // ticks
    qint64 pitBoxToPitOutTime = 0;     // ticks
    int ticksPerMs = 1;
    int decimals = 3;
    bool showMinutes = true; // times as "m:ss.nnn"
    bool carColorRows = false;
};

// The look and text of one cell: `row` counts from 1, `car` is the row's competitor (null when its number
// is not in the live list). Row shading, followed cars, car colours, the "PitLane" thresholds and the
// "Tire" colours, then a contrast correction; one-letter texts outside "Tire" are flag colours; floats are
// blank for 0, times or fixed-point numbers.
CellStyle PitStopCellStyle(const QString &field, ResultTable::FieldType type, const QVariant &value, int row,
                           const TCompetitorInfo *car, const PitStopPaint &paint);
