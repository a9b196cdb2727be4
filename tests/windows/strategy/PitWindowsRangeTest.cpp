/*
 * Checks how the chart chooses the laps it shows and how far apart their labels stand.
 * VisibleLapRange turns session, zoom and leader data into a first lap, a last lap and a scale;
 * LapLabelStep then works from such a range and the text width. The helpers build inputs for a
 * race or a practice, and zoomed() adds the team car's data to either.
 */
#include "windows/strategy/PitWindowsRange.h"

#include "ui/grid/TextMetrics.h"

#include <gtest/gtest.h>

namespace {

PitWindowsRangeInputs race(int scheduled, int leaderLap, int toGo, std::optional<int> leaderLaps)
{
    PitWindowsRangeInputs inputs;
    inputs.runType = QStringLiteral("R");
    inputs.scheduledLaps = scheduled;
    inputs.leaderLap = leaderLap;
    inputs.raceLapsToGo = toGo;
    inputs.leaderLaps = leaderLaps;
    return inputs;
}

// Leaves the race fields at their defaults; the expected range ends two laps past the best car, so
// 37 gives 39.
PitWindowsRangeInputs practice(int bestCarLaps)
{
    PitWindowsRangeInputs inputs;
    inputs.runType = QStringLiteral("P");
    inputs.sessionMaxLaps = bestCarLaps;
    return inputs;
}

// 30 laps per tank: 3 mpg, 20 gallons, a 2-mile track.
PitWindowsRangeInputs zoomed(PitWindowsRangeInputs inputs, int teamCarLaps, double trackLength = 2,
                             double economy = 3)
{
    inputs.zoomIn = true;
    inputs.teamCarLaps = teamCarLaps;
    inputs.trackLength = trackLength;
    inputs.teamCarEconomy = economy;
    inputs.fuelCapacity = 20;
    return inputs;
}

} // namespace

TEST(PitWindowsRangeTest, VisibleLapsFollowSessionZoomAndLeader)
{
    struct Case
    {
        const char *name;
        PitWindowsRangeInputs inputs;
        int first;
        int last;
    };
    // With 30 laps to a tank and the team car on lap 100, the zoom runs from 45 laps back to 60
    // ahead, 55 to 160. On a 12-mile track a tank lasts 5 laps, the end is 110, and the start
    // moves left to 90 to keep 20 laps in view. Without a track length or economy there is no tank
    // range, and the whole race is shown.
    const Case cases[] = {
        {"empty session", PitWindowsRangeInputs{}, 0, 20},
        {"practice, best car 37 laps", practice(37), 0, 39},
        {"zoom around the team car", zoomed(race(200, 101, 100, 101), 100), 55, 160},
        {"zoom without track length", zoomed(race(200, 101, 100, 101), 100, 0), 0, 200},
        {"zoom without green economy", zoomed(race(200, 101, 100, 101), 100, 2, 0), 0, 200},
        {"race, leader short of the distance", race(100, 99, 2, 98), 0, 100},
        {"race, leader at the distance", race(100, 100, 3, 100), 0, 103},
        {"race, no leader in the order", race(100, 100, 3, std::nullopt), 0, 100},
        {"narrow zoom widened to the left", zoomed(race(200, 101, 100, 101), 100, 12), 90, 110},
        {"short race", race(12, 1, 12, 0), 0, 20},
    };
    for (const Case &c : cases) {
        const PitWindowsRange range = VisibleLapRange(c.inputs, 600);
        EXPECT_EQ(range.first, c.first) << c.name;
        EXPECT_EQ(range.last, c.last) << c.name;
        // 20 of the 600 pixels are not used for laps, so 20 laps get 29 pixels each.
        EXPECT_DOUBLE_EQ(range.scale, 580.0 / (c.last - c.first)) << c.name;
    }
}

TEST(PitWindowsRangeTest, LabelStepGrowsUntilThreeDigitsFit)
{
    const FixedTextMetrics metrics(7); // "000" is 21 pixels wide
    struct Case
    {
        int last;
        int imageWidth;
        int step;
    };
    // At 2 pixels a lap, a step of 10 gives 20 pixels, one short of the 21 needed, so the step
    // becomes 15.
    const Case cases[] = {
        {20, 600, 1},   // 29 pixels a lap
        {39, 600, 5},   // over 20 laps
        {20, 120, 5},   // 5 pixels a lap: 1 is too close
        {100, 320, 10}, // 3 pixels a lap: 5 laps are 15 pixels
        {100, 220, 15}, // 2 pixels a lap
    };
    for (const Case &c : cases) {
        const PitWindowsRange range{0, c.last, double(c.imageWidth - 20) / c.last};
        EXPECT_EQ(LapLabelStep(range, metrics), c.step) << c.last << " laps over " << c.imageWidth;
    }
}
