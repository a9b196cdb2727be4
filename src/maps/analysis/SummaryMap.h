#pragma once

#include "maps/analysis/SectionDeltaDisplay.h"
#include "session/CompetitorInfo.h"
#include "session/OrderRecords.h"

#include <QStringList>
#include <functional>

// "Summary Format": every chosen section and speed trap coloured by the reference car's (or a followed
// car's) loss, labelled, with a data box under the label: the session's optimal time and the car that set
// it, the reference car and one row per followed car.

// What the summary reads of the session.
struct SummaryView
{
    const ArrayOfCompetitors *competitors = nullptr; // the display view's list
    const TArrayOfScoreboard *displayOrder = nullptr;
    const TArrayOfScoreboard *bestTimeOrder = nullptr;
    const TLapTimes *sessionOptimal = nullptr;
    QString runType;        // of the live session
    int liveTicksPerMs = 1; // seconds are written in live ticks and decimals
    int liveDecimals = 3;
    int ticksPerMs = 1; // the displayed session's: the hour limit and the speeds
    bool metric = false;
    QString followedCars;
    std::function<qint32(const QString &)> find; // a car by number, never adding one; -1 for none
};

// The followed cars as items: commas, blanks and control characters separate, a double-quoted part stays
// one item.
QStringList SplitFollowedCars(const QString &cars);

struct SummaryRows
{
    QList<TLapTimes> rows; // row 0 the optimal lap; each copy's Driver names its row
    QString caption;
    TLapTimes comparison;
};

// The rows of the data boxes and the comparison that colours the stretches; none without an optimal lap
// time. `vsBestLap` and `vsBestSplits` are the window's checks.
std::optional<SummaryRows> SummaryRowsOf(const SummaryView &view, bool vsBestLap, bool vsBestSplits);

// A section box value: seconds with seven significant digits, "N/A" below a tick or from an hour on.
QString SummarySeconds(qint64 ticks, int ticksPerMs, int decimals);
// A trap box value: a speed with six significant digits and min(report digits, 3) decimals.
QString SummarySpeed(double speed, int reportDigits);

void DrawSummaryMap(TMapDrawContext &context, const SummaryView &view, const SectionDeltaOptions &options);

// The summary's view of the display pass: the display view, the live session and FollowedCars.
SummaryView CurrentSummaryView();
