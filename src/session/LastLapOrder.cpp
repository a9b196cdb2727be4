#include "session/LastLapOrder.h"

#include "session/DisplayView.h"
#include "session/InsertionOrder.h"

namespace {

// A lap time this long is no lap the car runs; the car stays where it was appended.
constexpr double LongestLapTime = 1073741823.5;

// What the placing reads of a car, worked out once per car against the session time.
struct LastLapKey
{
    int64_t lapTime;
    int32_t rank;
    bool impossible; // a lap time no car runs
    bool current;    // still circulating: it crossed the control line within its last two lap times
    bool holding;    // active and crossed within two lap times (or exactly two ago): it goes no further
    bool passed;     // no lap time, not active, or its two lap times ran out: a current car goes ahead of it
};

} // namespace

void SortByLastLapTime()
{
    const TSessionInfo &s = DisplaySessionInfo;
    const double now = s.ElapsedSeconds * 1000 * s.TicksPerMs;
    const auto keyOf = [now](const TCompetitorInfo &c) {
        const bool active = c.Status == u"Active";
        const double due = double(c.ElapsedTime) + 2.0 * double(c.LapTime);
        return LastLapKey{c.LapTime,
                          c.Rank,
                          double(c.LapTime) > LongestLapTime,
                          c.LapTime > 0 && active && due > now,
                          active && due >= now,
                          c.LapTime == 0 || !active || due < now};
    };
    InsertionOrder(
        LastLapOrder, *DisplayCompetitors, [](const TCompetitorInfo &c) { return !c.CarNumber.isEmpty(); },
        keyOf,
        [](const LastLapKey &a, const LastLapKey &b) {
            if (a.impossible)
                return Placing::Skip;
            if (a.current)
                return AheadIf(b.passed || a.lapTime < b.lapTime);
            if (a.holding)
                return Placing::Stop;
            return AheadIf(a.rank < b.rank);
        },
        // Among cars that are all current the rule is the order of their lap times.
        [](const LastLapKey &key) {
            return key.current && !key.impossible ? std::optional(SortValue{key.lapTime}) : std::nullopt;
        },
        [](TCompetitorInfo &c, int k) { c.LastLapRank = k; });
}
