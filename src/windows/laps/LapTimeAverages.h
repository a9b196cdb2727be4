#pragma once

#include "session/LapSorting.h"
#include "windows/laps/LapTimesFormat.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <array>
#include <functional>
#include <optional>

// The lap times window's averages: which laps count as green or yellow, how many fastest laps make a car's
// top average, the per-car records the rankings are read from and the ranking header above the car columns.

// A lap under green counts when the lap before it was a green, valid lap; under caution when the lap
// before it was also under caution. A car's first lap has "U" before it and is never green.
enum class LapClass { None, Green, Yellow };
LapClass ClassifyLap(qint64 lapTime, QStringView lapStatus, QStringView trackStatus, QChar previousTrack,
                     QChar previousLap, qint64 maxLapTime);

// "# Laps To Average": the count and the item's caption.
struct AverageLapCount
{
    int count = 0;
    QString caption;
};
// With a fraction above 0 the count follows the laps run: the fraction of the team car's class leader's
// laps (classLeaderLaps, -1 without one), else of the leader's lap less one; a negative count is 9999.
// Without a fraction the count stays `count`.
AverageLapCount LapsToAverageOf(double fraction, int count, int classLeaderLaps, int leaderLap);

// The fastest counted laps of a car, walked in its time order.
struct TopTally
{
    int count = 0;
    qint64 sum = 0;
    qint64 best = 2147483647;
};
// One lap of a car's time order as the window keeps it: the time it shows (0 or the cap: none), the time it
// sorts by, its index in the lap list, and whether the top average may count it (its lap number is in the
// list and that lap was not invalidated).
struct SortedLap
{
    qint64 time = 0;
    qint64 sortTime = 0;
    int index = 0;
    bool countable = true;
};
// Entries from the first up to, not including, the last, until `wanted` laps counted: a countable lap counts
// when its time is shown and not faster than the car's fast time (unless in section analysis). The last
// entry is normally the start entry, which has no time.
TopTally TopAverageTally(const QList<SortedLap> &sorted, qint64 fastTime, bool sectionAnalysis,
                         qint64 lapTimeCap, int wanted);

// A car's record of the averages table, kept by car number across refreshes.
struct AverageTimesRecord
{
    int idx = 0; // the order records were made in; rankings keep it for equal values
    QString nr;
    QString name;
    qint32 bestTime = 0;
    qint32 nonTow = 0;
    qint32 averageTime = 0;
    qint64 totalTime = 0;
    qint64 yellowTime = 0;
    int validLaps = 0;
    int yellowLaps = 0;
    std::optional<qint32> averageTopTimes; // kept from an earlier refresh until a new one exists
};

// The header rows 1 to 6 ("Car #", "AVERAGE", "CAR #", "FASTTIME", "NON-TOW", "TOW DELTA") of each ranked
// column, from column 1; an empty text is a cell the ranking does not write.
using RankingColumn = std::array<QString, 6>;
// Tow rows: the "NON-TOW" and "TOW DELTA" rows are written. `averageRanked` is how many cars the average
// ranking listed.
QList<RankingColumn> RankingHeader(const QList<AverageTimesRecord> &records, int topLapsToAverage,
                                   const LapTimesFormat &format, bool towRows, int *averageRanked = nullptr);

// "12 (1.96)": how many per cent slower a car's top average is than the first one, on its own average.
QString TopAverageLabel(const QString &nr, qint32 average, qint32 firstAverage);
