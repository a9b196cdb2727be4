/*
 * Works out each car's remaining laps and fuel stops and turns them into rows of text.
 * PitStopCalculatorRows leads: the remaining laps set how far ahead cautions are counted, and both
 * go into the number of stops. ReadCautionRanges stands apart and turns typed cells into lap
 * ranges.
 */
#include "windows/strategy/PitStopCalculator.h"

#include "common/NumberText.h"
#include "session/FuelArithmetic.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

DynArray<TLapRange> ReadCautionRanges(const QList<CautionCells> &cells)
{
    DynArray<TLapRange> ranges;
    for (const auto &[startText, endText] : cells) {
        const std::optional<qint32> start = ReadInt32(startText.trimmed());
        const std::optional<qint32> end = ReadInt32(endText.trimmed());
        // Pairs that are incomplete, unreadable or reversed are dropped silently; an equal start
        // and end is kept.
        if (start && end && *end >= *start)
            ranges.append(TLapRange{*start, *end});
    }
    return ranges;
}

// With 200 laps scheduled and 150 done, 50 remain. A car past the distance, or a race without
// scheduled laps, gives 0. The subtraction is done in 64 bits so that it cannot overflow before
// the clamp.
int RemainingLaps(const TCompetitorInfo &car, int scheduledLaps, bool individualMaxLaps)
{
    qint64 remaining = 0;
    if (individualMaxLaps)
        remaining = car.CarLapsToGo;
    else if (scheduledLaps > 0)
        remaining = qint64(scheduledLaps) - car.Laps;
    return int(std::clamp<qint64>(remaining, 0, MaxPlanningLaps));
}

int CautionLapsAhead(const TCompetitorInfo &car, int n)
{
    int count = 0;
    for (qint64 lap = qint64(car.Laps) + 1; lap <= qint64(car.Laps) + n && lap <= INT32_MAX; ++lap)
        count += IsCautionLap(int32_t(lap));
    return count;
}

int StopsNeeded(const TCompetitorInfo &car, int r, int k, double trackLength)
{
    if (r <= 0 || trackLength <= 0 || car.TankCapacity <= 0 || car.FuelEconomyGreen <= 0)
        return 0;
    k = std::clamp(k, 0, r);
    // For 50 laps, 10 of them under caution, on a 2.5 track with economies of 5 and 10, this is 40
    // * 0.5 + 10 * 0.25 = 22.5. With 4 left and a tank of 18, the shortfall of 18.5 rounds up to 2
    // stops.
    double needed = (r - k) * (trackLength / car.FuelEconomyGreen);
    if (k > 0 && car.FuelEconomyYellow > 0)
        needed += k * (trackLength / car.FuelEconomyYellow);
    const double shortfall = needed - FuelRemaining(car);
    return shortfall > 0 ? int(std::ceil(shortfall / car.TankCapacity)) : 0;
}

QString LapListText(const DynArray<int32_t> &laps)
{
    QStringList texts;
    for (const int32_t lap : laps)
        texts.append(QString::number(lap));
    return texts.join(QStringLiteral(", "));
}

QList<PitStopCalculatorRow> PitStopCalculatorRows(ArrayOfCompetitors &cars, int scheduledLaps,
                                                  bool individualMaxLaps, double trackLength)
{
    QList<PitStopCalculatorRow> rows;
    rows.reserve(cars.size());
    for (TCompetitorInfo &car : cars) {
        const int remaining = RemainingLaps(car, scheduledLaps, individualMaxLaps);
        const int stops = StopsNeeded(car, remaining, CautionLapsAhead(car, remaining), trackLength);
        // Both calculations must come before the row is built, which reads the car's FuelStops and
        // PitWindows. The stop count above is worked out separately and need not equal the length
        // of the list.
        CalculatePitWindows(car);
        CalculateFuelStops(car);
        rows.append({car.Number, car.LastName, QString::number(stops), LapListText(car.FuelStops),
                     LapListText(car.PitWindows)});
    }
    return rows;
}
