#include "session/LastLapOrder.h"

#include "session/DisplayView.h"
#include "session/InsertionOrder.h"

namespace {

// A lap time this long is no lap the car runs; the car stays where it was appended.
constexpr double LongestLapTime = 1073741823.5;

// Its length is taken when compiling: the test runs for every pair of cars the placing compares.
constexpr QStringView Active = u"Active";

bool isActive(const TCompetitorInfo &c)
{
    return c.Status == Active;
}

} // namespace

void SortByLastLapTime()
{
    const TSessionInfo &s = DisplaySessionInfo;
    const double now = s.ElapsedSeconds * 1000 * s.TicksPerMs;
    // Still circulating: it crossed the control line within its last two lap times.
    const auto current = [now](const TCompetitorInfo &c) {
        return c.LapTime > 0 && isActive(c) && double(c.ElapsedTime) + 2.0 * double(c.LapTime) > now;
    };
    InsertionOrder(
        LastLapOrder, *DisplayCompetitors, [](const TCompetitorInfo &c) { return !c.CarNumber.isEmpty(); },
        [&](const TCompetitorInfo &a, const TCompetitorInfo &b) {
            if (double(a.LapTime) > LongestLapTime)
                return Placing::Skip;
            if (current(a)) {
                const bool ahead = b.LapTime == 0 || !isActive(b) ||
                                   double(b.ElapsedTime) + 2.0 * double(b.LapTime) < now ||
                                   a.LapTime < b.LapTime;
                return ahead ? Placing::Ahead : Placing::Stop;
            }
            if (isActive(a) && double(a.ElapsedTime) + 2.0 * double(a.LapTime) >= now)
                return Placing::Stop;
            return a.Rank < b.Rank ? Placing::Ahead : Placing::Stop;
        },
        [](TCompetitorInfo &c, int k) { c.LastLapRank = k; });
}
