/*
 * Checks the number code() gives for results of different kinds, and that a lap whose number falls
 * among the line crossings is still known by its kind.
 */
#include "feed/FeedResult.h"

#include <gtest/gtest.h>

namespace {

using Kind = FeedResult::Kind;

TEST(FeedResult, CodesOfTheInputPassContract)
{
    // Laps add their index to 100 and line crossings to 1000, so lapCompleted(7) is 107. EndPass
    // and a failure share -1, so the code alone doesn't separate them.
    const std::pair<FeedResult, int> cases[] = {
        {FeedResult(Kind::EndPass), -1},          {FeedResult(Kind::Nothing), 0},
        {FeedResult(Kind::EntriesChanged), 1},    {FeedResult(Kind::OrderChanged), 2},
        {FeedResult(Kind::SectionTime), 4},       {FeedResult(Kind::Announcement), 5},
        {FeedResult(Kind::WeatherChanged), 6},    {FeedResult(Kind::Telemetry), -10},
        {FeedResult(Kind::ControlLines), -99},    {FeedResult(Kind::UnknownCrossing), 999},
        {FeedResult::lapCompleted(0), 100},       {FeedResult::lapCompleted(7), 107},
        {FeedResult::lineCrossed(0), 1000},       {FeedResult::lineCrossed(12), 1012},
        {FeedResult::failure("boom", false), -1},
    };
    for (const auto &[result, code] : cases)
        EXPECT_EQ(result.code(), code) << static_cast<int>(result.kind());
}

TEST(FeedResult, LargeLapIndexStaysALapByKind)
{
    // 100 + 950 collides with the line-crossing range; the kind keeps the two apart.
    const FeedResult lap = FeedResult::lapCompleted(950);
    // By code() this lap would be 1050, the same as lineCrossed(50).
    EXPECT_EQ(lap.kind(), Kind::LapCompleted);
    EXPECT_EQ(lap.competitorIndex(), 950);
}

} // namespace
