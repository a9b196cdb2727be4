#pragma once

#include "session/LapRecords.h"
#include "ui/grid/ResultTable.h"

#include <QString>
#include <optional>

// The queries a time card prepares for the user to confirm, and the steps of "Compare 2 Laps", each
// without the window so it is tested alone.

enum class TimeCardFilter { GreenLaps, NonGreenLaps, PushToPassLaps, NonPushToPassLaps, TopLaps };

// The query text of a filter on the card's table `table`, as the user sees and may edit it; `topLaps` is the
// number of each car's fastest laps "Top Laps Filter" keeps.
QString TimeCardFilterQuery(TimeCardFilter filter, const QString &table, int topLaps = 0);

// The "Top Laps Filter" answer as a number of laps; none when it is not a whole number above 0.
std::optional<int> ReadTopLapsAnswer(const QString &text);

// "Car 1[,Car 2[,ElapsedTime]]": the first car, then what the answer gave of the second car and the moment.
struct CompareAnswer
{
    QString car1;
    std::optional<QString> car2;
    std::optional<QString> moment;
};
CompareAnswer ParseCompareAnswer(const QString &answer);

// The moment typed ("10:00", "600", "1h 2m") in ticks; none when it does not read or does not fit 32 bits.
std::optional<qint32> CompareMomentTicks(const QString &text, int ticksPerMs);

// The end (elapsed ticks) of the car's lap that was running at the moment: the first lap list entry from 1 on
// that ends at or after it; the last entry's end when no lap does, or when entry 0 already does. 0 for an
// empty list.
qint64 LapEndAtOrAfter(const TLapTimesArray &laps, qint64 moment);

// Rows whose ElapsedTime (seconds) lies between the two lap ends (ticks), either way round, both included.
ResultTable::Filter CompareRangeFilter(const ResultTable &table, qint64 end1, qint64 end2, int ticksPerMs);
