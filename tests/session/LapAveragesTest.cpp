/*
 * Checks which laps AverageLapTime counts and how it rounds the mean. Short lap descriptions are
 * turned into lap records by lapsOf, and the global MaxLapTime is set before each call because it
 * takes part in the result.
 */
#include "session/LapAverages.h"

#include "ModelTestFolder.h"
#include "session/ModelSettings.h"

#include <gtest/gtest.h>

namespace {

// The defaults let a case name only the time: {90000} is a lap with track status G and lap status
// T.
struct Lap
{
    int64_t time;
    const char *track = "G";
    const char *status = "T";
};

TLapTimesArray lapsOf(std::initializer_list<Lap> laps)
{
    TLapTimesArray list;
    for (const Lap &l : laps) {
        TLapTimes lap;
        lap.LapTime = l.time;
        lap.TrackStatus = QString::fromLatin1(l.track);
        lap.LapStatus = QString::fromLatin1(l.status);
        list.append(lap);
    }
    return list;
}

} // namespace

TEST(AverageLapTime, LeavesOutLapsWithoutTimeAndAtTheLimitAndRoundsHalvesToEven)
{
    ModelTestFolder model;
    MaxLapTime = 300000;
    struct Case
    {
        TLapTimesArray laps;
        int32_t maxTime;
        const char *trackFilter;
        const char *lapFilter;
        int32_t expected;
    };
    // A limit of 0 falls back to MaxLapTime, so the first case drops 400000 and averages 90000 and
    // 91000. An empty filter lets every lap through, and a list with no countable lap gives 0
    // rather than a division by zero.
    const Case cases[] = {
        {lapsOf({{90000}, {91000}, {0}, {400000}}), 0, "", "", 90500},
        {{}, 0, "", "", 0},
        {lapsOf({{0}, {-5}}), 0, "", "", 0},
        {lapsOf({{90000}, {91000}}), 91000, "", "", 90000},        // at the given limit: out
        {lapsOf({{1}, {2}}), 0, "", "", 2},                        // 1.5 to the even 2
        {lapsOf({{2}, {3}}), 0, "", "", 2},                        // 2.5 to the even 2
        {lapsOf({{90000, "Y"}, {80000, "g"}}), 0, "G", "", 80000}, // filters ignore case
        {lapsOf({{90000, "G", "P"}, {80000}}), 0, "", "p", 90000},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AverageLapTime(c.laps, c.maxTime, QString::fromLatin1(c.trackFilter),
                                 QString::fromLatin1(c.lapFilter)),
                  c.expected)
            << c.laps.size() << " laps, limit " << c.maxTime;
}

// The sum of a day of laps at ten ticks per millisecond passes 32 bits; the average does not.
TEST(AverageLapTime, SumsInSixtyFourBits)
{
    ModelTestFolder model;
    // With this and the limit argument both 0 there is no upper bound, so the 900000 laps all
    // count.
    MaxLapTime = 0;
    TLapTimesArray laps;
    for (int i = 0; i < 1000; ++i)
        laps.append(lapsOf({{900000}})[0]);
    EXPECT_EQ(AverageLapTime(laps, 0, {}, {}), 900000);
}
