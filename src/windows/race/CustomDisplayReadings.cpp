/*
 * Pure helpers that turn session and car records into the values the displays share. Tick
 * conversion goes through ticksPerMs, so a missing rate counts as 1 and cannot cause a division by
 * zero. The car lookups hand out pointers into the caller's lists, or null, so a result holds only
 * while its list stays unchanged.
 */
#include "windows/race/CustomDisplayReadings.h"

#include "common/TimeText.h"

#include <algorithm>

namespace customdisplay {

QString compactText(double seconds, int decimals)
{
    return SecondsToTimeText(seconds, true, decimals);
}

int ticksPerMs(const TSessionInfo &session)
{
    return session.TicksPerMs > 0 ? session.TicksPerMs : 1;
}

double tickSeconds(double ticks, const TSessionInfo &session)
{
    // At 10 ticks per millisecond, 25000 ticks give 2.5 s.
    return ticks / 1000.0 / ticksPerMs(session);
}

QChar flagLetter(const TSessionInfo &session)
{
    return session.TrackStatus.isEmpty() ? QChar() : session.TrackStatus.at(0);
}

bool isRace(const TSessionInfo &session)
{
    return session.RunType == u"R";
}

DisplayResult labelOnly(const QString &text)
{
    DisplayResult result;
    result.label = text;
    return result;
}

const TCompetitorInfo *leaderOf(const DisplayInputs &in)
{
    // Places count from slot 1, so an order of one entry has no leader.
    if (in.order.size() < 2)
        return nullptr;
    const int index = in.order[1].Index;
    return in.competitors.isValidIndex(index) ? &in.competitors[index] : nullptr;
}

const TCompetitorInfo *teamEntry(const DisplayInputs &in)
{
    return in.competitors.isValidIndex(in.teamCarIndex) ? &in.competitors[in.teamCarIndex] : nullptr;
}

const TCompetitorInfo *findCar(const ArrayOfCompetitors &cars, const QString &number)
{
    const auto found = std::find_if(cars.begin(), cars.end(),
                                    [&](const TCompetitorInfo &car) { return car.Number == number; });
    return found != cars.end() ? &*found : nullptr;
}

QString lapPair(qint64 current, qint64 total)
{
    return QString::number(current) + QStringLiteral(" / ") + QString::number(total);
}

} // namespace customdisplay
