/*
 * Feeds telemetry lines to the decoder and checks what it makes of brake, throttle, steering and
 * push-to-pass values. Each test builds a line from field numbers and texts, passes it to
 * process() and reads the status text, the telemetry counters or the car's laps and sections.
 * Earlier lines matter, because events come from the change against the value held before.
 */
#include "TelemetryFeedFixture.h"
#include "session/CompetitorRegistry.h"

namespace {

class DrivingEventsTest : public TelemetryFeedTest
{
protected:
    void SetUp() override
    {
        TelemetryFeedTest::SetUp();
        // Steering moments need an active car under a flag such as G, so both are set here for the
        // tests that don't choose their own.
        FindCompetitor(QStringLiteral("7"), -1, true, -1, -1, false);
        car().Status = QStringLiteral("Active");
        session.TrackStatus = QStringLiteral("G");
    }
};

TEST_F(DrivingEventsTest, BrakeApplicationAndReleaseCountTheTimeBetween)
{
    BrakeThreshold = 10;
    struct Step
    {
        const char *time, *brake, *event;
    };
    const Step steps[] = {{"1000", "0", ""},
                          {"1100", "12", "Car #7 brake applied at 100.0 m 1100 ms."},
                          {"1200", "15", ""},
                          {"1300", "3", "Car #7 brake released at 100.0 m 1300 ms."},
                          {"1400", "3", ""}};
    // The steps share one car, so their order matters: 12 crosses the threshold of 10, 15 stays
    // above it and is silent, 3 releases, and 1300 - 1100 gives the 200 checked below.
    for (const Step &s : steps) {
        process(longLine({{2, s.time}, {7, s.brake}, {8, "0"}}));
        EXPECT_EQ(gear.StatusText2, QLatin1String(s.event)) << s.time;
    }
    EXPECT_EQ(telemetry().BrakeCountedTo, 1100); // BrakeAppliedAt
    EXPECT_EQ(telemetry().SectionBrake, 200);    // BrakeOnTime, ticks
}

TEST_F(DrivingEventsTest, EqualValuesRaiseNoEventEvenAtTheThreshold)
{
    BrakeThreshold = 12;
    process(longLine({{2, "1000"}, {7, "12"}, {8, "0"}}));
    EXPECT_FALSE(gear.StatusText2.isEmpty());
    // The first 12 equals the threshold and already counts as an application. The repeat raises
    // nothing, and the text is emptied rather than left from the line before.
    process(longLine({{2, "1100"}, {7, "12"}, {8, "0"}}));
    EXPECT_TRUE(gear.StatusText2.isEmpty());
}

TEST_F(DrivingEventsTest, ReleasesAfterAnApplicationAtTimeZero)
{
    // With this option time is counted in tenths, so 500 ms since the application at 0 gives 5000
    // for the throttle. For the brake, an application at 0 reads as none.
    gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
    process(longLine({{2, "0"}, {7, "50"}, {8, "50"}}));
    process(longLine({{2, "500"}, {7, "0"}, {8, "0"}}));
    EXPECT_EQ(gear.StatusText2, QStringLiteral("Car #7 Throttle released at 100.0 m 500 ms."));
    EXPECT_EQ(telemetry().SectionBrake, 0);       // brake time needs an application time
    EXPECT_EQ(telemetry().SectionThrottle, 5000); // throttle counts the whole time of day
}

TEST_F(DrivingEventsTest, SteeringMomentsUnderGreenOfActiveCars)
{
    struct Case
    {
        const char *flag, *status;
        int moments;
    };
    const Case cases[] = {
        {"G", "Active", 1}, {"K", "Active", 1}, {"Y", "Active", 0}, {"", "Active", 0}, {"G", "IN PIT", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.flag) + " " + c.status);
        // Zeroed for each case, so that 0.5 is a fresh change from 0 and no count carries over.
        telemetry().TelemetryValue10 = 0;
        telemetry().Steering = 0;
        car().Status = QLatin1String(c.status);
        session.TrackStatus = QLatin1String(c.flag);
        process(longLine({{9, "0.5"}}));
        EXPECT_EQ(telemetry().TelemetryValue10, c.moments); // SteeringMoments
    }
    telemetry().Steering = 0;
    car().TelemetryFlag = true; // InvertSteering
    process(longLine({{9, "0.1"}}));
    EXPECT_EQ(telemetry().Steering, -0.1);
    EXPECT_EQ(telemetry().TelemetryValue10, 0); // within the threshold
}

TEST_F(DrivingEventsTest, ASteeringMomentLengthensTheLapsToTheLapInProgress)
{
    car().LapList.setLength(3);
    car().CrossingLap = 5;
    telemetry().CurrentSection = 2;
    process(longLine({{9, "0.5"}}));
    ASSERT_EQ(car().LapList.size(), 6);
    EXPECT_EQ(car().LapList[5].LapValue, 1); // the lap's SteeringMoments
    ASSERT_EQ(car().LapList[5].Sections.size(), 3);
    EXPECT_EQ(car().LapList[5].Sections[2].SteeringMoments, 1);
}

TEST_F(DrivingEventsTest, PushToPassMarksTheSectionsItWasUsedIn)
{
    car().LapList.setLength(2);
    car().CrossingLap = 1;
    car().LapList[1].Sections.setLength(4);
    telemetry().CurrentSection = 2;
    process(longLine({{30, "0"}, {31, "10"}, {32, "1"}}));
    telemetry().CurrentSection = 3;
    process(longLine({{30, "2"}, {31, "9"}, {32, "0"}}));
    const auto &sections = car().LapList[1].Sections;
    EXPECT_FALSE(sections[1].SectionFlag);
    EXPECT_TRUE(sections[2].SectionFlag); // PushToPassUsed
    EXPECT_TRUE(sections[3].SectionFlag);

    // Unlike a steering moment, push-to-pass doesn't lengthen the list: index 7 lies past the four
    // sections and is skipped.
    telemetry().CurrentSection = 7; // no entry: nothing grows
    process(longLine({{32, "1"}}));
    EXPECT_EQ(sections.size(), 4);
}

} // namespace
