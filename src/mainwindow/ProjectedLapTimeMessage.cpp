/*
 * Builds the message as one string: a local lambda turns tick counts into seconds, and sums are
 * made in ticks before they are converted.
 */
#include "mainwindow/ProjectedLapTimeMessage.h"

#include "common/FormatFixed.h"

#include <algorithm>

namespace {

constexpr int SecondsPrecision = 15;
constexpr int SecondsDecimals = 3;

} // namespace

QString ProjectedLapTimeMessage(const TCompetitorInfo &car, const TArrayOfScoreboard &resultsOrder,
                                const ArrayOfCompetitors &cars, qint32 ticksPerMs)
{
    // A session that has not said its tick rate yet counts in milliseconds rather than dividing by zero.
    const double ticksPerSecond = 1000.0 * std::max(ticksPerMs, 1);
    // With 10 ticks per millisecond, 853210 ticks are divided by 10000 and come out as 85.321.
    const auto seconds = [ticksPerSecond](qint64 ticks) {
        return FormatFixed(double(ticks) / ticksPerSecond, SecondsPrecision, SecondsDecimals);
    };
    QString text = QStringLiteral("Projected Lap Time: ") + seconds(car.ProjectedLapTime) + u'\n' +
                   QStringLiteral("vs FastLap: ") + seconds(car.FastTime + car.ProjectedDelta) + u'\n';
    // The size is tested before slot 1 is read, and the index found there before it is used on the
    // cars.
    if (resultsOrder.size() >= 2 && cars.isValidIndex(resultsOrder[1].Index)) {
        const TCompetitorInfo &leader = cars[resultsOrder[1].Index];
        text += QStringLiteral("vs P1: ") + seconds(leader.FastTime + car.DeltaToReferenceCar) + u'\n';
    }
    return text + QStringLiteral("vs RollingLap: ") + seconds(car.RollingLapTime);
}
