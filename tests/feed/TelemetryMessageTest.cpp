/*
 * Feeds `$P` lines of different lengths to the dispatcher and checks what reaches the car, its
 * Telemetry and the session. The number of fields selects the layout, and so the index at which
 * time, speed and distance are read. Handling runs in steps: arrival time, then time of day and
 * the core values, then tyre and push-to-pass, so a line can be applied in part. Some results also
 * depend on earlier lines, through TelemetrySourceState, PrevTelemetry and the last time of day;
 * the table tests therefore reset the decoder before each case.
 */
#include "TelemetryFeedFixture.h"
#include "session/CompetitorRegistry.h"

namespace {

using Kind = FeedResult::Kind;

// 14:05:00 as milliseconds since midnight, 50700000.
constexpr double Clock1405 = 14 * 3600000.0 + 5 * 60000.0;

// Four fields are enough to add a car or refresh its arrival time, and they clear the overtake
// status, but time of day and speed keep the values of the long line before.
TEST_F(TelemetryFeedTest, RejectsThreeFieldsAndAddsTheCarOfFourWithoutASample)
{
    EXPECT_EQ(process(feed("$P|777|12345")).kind(), Kind::Telemetry);
    EXPECT_TRUE(LiveCompetitors.isEmpty());

    ASSERT_EQ(process(longLine({{32, "1"}})).kind(), Kind::Telemetry);
    ASSERT_TRUE(car().OT_Status);
    const double firstArrival = telemetry().ArrivalTime;
    EXPECT_EQ(process(feed("$P|7|54031000|200.0")).kind(), Kind::Telemetry);
    ASSERT_EQ(LiveCompetitors.size(), 1);
    // Not strictly greater, because two lines can arrive within the same clock reading.
    EXPECT_GE(telemetry().ArrivalTime, firstArrival);
    EXPECT_FALSE(telemetry().OT_Status);
    EXPECT_FALSE(car().OT_Status);
    EXPECT_EQ(telemetry().SampleTimeOfDay, 54030000); // no sample in four fields
    EXPECT_EQ(telemetry().Speed, 150.0);

    // Unreadable values do not stop the car from being added, since the number alone identifies
    // it.
    EXPECT_EQ(process(feed("$P|12|x|y|z")).kind(), Kind::Telemetry);
    EXPECT_EQ(LiveCompetitors.size(), 2);
}

TEST_F(TelemetryFeedTest, FieldCountChoosesTheLayout)
{
    struct Case
    {
        int count;
        double distance, hybrid, firePressure;
    };
    // Layout D reads its distance only from 18 fields on; F its hybrid values from 57, the fire bottle
    // from 59.
    const Case cases[] = {{17, 321, 0, 0},    {18, 555, 0, 0},    {37, 100, 0, 0},      {55, 100, 0, 0},
                          {57, 100, 55.5, 0}, {58, 100, 55.5, 0}, {59, 100, 55.5, 99.5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        DecoderFixture::reset();
        FindCompetitor(QStringLiteral("7"), -1, true, -1, -1, false);
        telemetry().LastLineDistance = 321;
        const QByteArray line =
            c.count < 22 ? shortLine(c.count, {{6, "54030000"}, {8, "150"}, {17, "555"}})
                         : longLine({{54, "55.5"}, {55, "1"}, {56, "1"}, {57, "99.5"}, {58, "0"}}, c.count);
        ASSERT_EQ(process(line).kind(), Kind::Telemetry);
        EXPECT_EQ(telemetry().Distance, c.distance);
        EXPECT_EQ(telemetry().Speed, 150);
        EXPECT_EQ(telemetry().HybridRemain, c.hybrid);
        EXPECT_EQ(bool(telemetry().DeployActive), c.hybrid > 0);
        EXPECT_EQ(bool(telemetry().RegenActive), c.hybrid > 0);
        EXPECT_EQ(telemetry().FireBottlePressure, c.firePressure);
        EXPECT_EQ(telemetry().Source, c.count < 22 ? QStringLiteral("---") : QStringLiteral("TVTelem"));
        EXPECT_EQ(TelemetrySourceState, c.count < 22 ? 1 : 3);
    }
}

// A 9-field line carries only altitude, latitude and longitude. It is ignored while the source
// state is that of a long layout, so the position stays at 39.795 until a 14-field line sets the
// state to 1.
TEST_F(TelemetryFeedTest, ShortLayoutsPassTheGateOnlyAfterAShortCoreLayout)
{
    const QByteArray gpsLine = shortLine(9, {{6, "100"}, {7, "45.5"}, {8, "-80.5"}});
    process(longLine());
    process(gpsLine);
    EXPECT_EQ(telemetry().GPSLatitude, 39.795);

    process(shortLine(24)); // E: long too
    process(gpsLine);
    EXPECT_EQ(telemetry().GPSLatitude, 39.795);

    process(shortLine(14, {{6, "54031000"}})); // C
    EXPECT_EQ(TelemetrySourceState, 1);
    process(gpsLine);
    EXPECT_EQ(telemetry().GPSLatitude, 45.5);
    EXPECT_EQ(telemetry().GPSLongitude, -80.5);
    EXPECT_EQ(telemetry().GPSAltitude, 100);
}

// 12:34:56.789 is 43200000 + 2040000 + 56789 = 45296789 ms, the number the second car sends
// directly.
TEST_F(TelemetryFeedTest, ClockTextAndMillisecondsOfOneInstantGiveOneTimeOfDay)
{
    process(longLine({{1, "7"}, {2, "12:34:56.789"}}));
    process(longLine({{1, "8"}, {2, "45296789"}}));
    ASSERT_EQ(LiveCompetitors.size(), 2);
    EXPECT_EQ(telemetry(0).SampleTimeOfDay, 45296789);
    EXPECT_EQ(telemetry(1).SampleTimeOfDay, 45296789);
    EXPECT_EQ(session.TelemetryTimeOfDayMs, 45296789); // only the clock text sets it
}

TEST_F(TelemetryFeedTest, AnEmptyTimeOfDayLeavesTheCoreButTakesTyreAndPushToPass)
{
    process(longLine());
    // A copy, because telemetry() returns a reference that would show the values after the next
    // line.
    const TTelemetryData before = telemetry();
    // The 999s and the brake of 80 differ from the first line, so applying them despite the
    // missing time would show. SampleCount must not move either: the line is no sample.
    process(longLine({{2, ""}, {3, "999"}, {4, "999"}, {7, "80"}, {29, "W5"}, {31, "7"}}));
    EXPECT_EQ(telemetry().Distance, before.Distance);
    EXPECT_EQ(telemetry().Speed, before.Speed);
    EXPECT_EQ(telemetry().Brake, before.Brake);
    EXPECT_EQ(telemetry().SampleCount, before.SampleCount);
    EXPECT_EQ(telemetry().TyreType, QStringLiteral("W5"));
    EXPECT_EQ(car().PushToPass, 7);
}

TEST_F(TelemetryFeedTest, DecimalsSurviveACommaLocale)
{
    FormatSettings::setDecimalSeparator(u',');
    // The comma is accepted as well as the point, whatever the locale's separator is.
    process(longLine({{4, "180.5"}, {3, "1200,25"}}));
    EXPECT_EQ(telemetry().Speed, 180.5);
    EXPECT_EQ(telemetry().Distance, 1200.25);
}

TEST_F(TelemetryFeedTest, TimeOfDayMovesNextToTheSessionClock)
{
    struct Case
    {
        const char *time;
        double clockMs;
        bool tenthMs;
        double timeOfDay, tod;
    };
    // 0:12:34.567 is 754567 ms. Placed in the 14:00 hour it gives 14:12:34.567, which is 454567 ms
    // after the clock. Sent as plain milliseconds, only its 34.567 s within the minute count:
    // 14:04:34.567 is 25433 ms before the clock and nearer than 14:05:34.567. Without a session
    // clock TOD stays 0.
    const Case cases[] = {
        {"0:12:34.567", Clock1405, false, 754567, Clock1405 + 454567}, // the clock's hour
        {"0:12:34.567", Clock1405, true, 754567, Clock1405 + 454567},
        {"754567", Clock1405, false, 754567, Clock1405 - 25433}, // the clock's minute
        {"0:12:34.567", 0, false, 754567, 0},
        {"754567", 0, false, 754567, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.time);
        DecoderFixture::reset();
        gear.OptionBoxes.setChecked(FeedOption::TenthMs, c.tenthMs);
        // The session clock counts tenths of a millisecond when that option is on, so the same
        // instant needs ten times the ticks.
        session.TimeOfDayTicks = qint64(c.clockMs) * (c.tenthMs ? 10 : 1);
        process(longLine({{2, c.time}}));
        EXPECT_EQ(telemetry().SampleTimeOfDay, c.timeOfDay);
        EXPECT_EQ(telemetry().TOD, c.tod);
    }
}

TEST_F(TelemetryFeedTest, ASampleAfterMidnightStaysAfterTheOnesBefore)
{
    process(longLine({{2, "23:59:59.900"}}));
    process(longLine({{2, "00:00:00.100"}}));
    // The time of day runs on past 24 hours: 86400000 + 100, so it stays above the 86399900 of the
    // sample before.
    EXPECT_EQ(telemetry().SampleTimeOfDay, 86400100);
    EXPECT_TRUE(gear.TelemetrySeen);
}

TEST_F(TelemetryFeedTest, OnlySpeedAndRpmChangesMarkLiveTelemetry)
{
    struct Step
    {
        const char *speed, *rpm, *gear;
        bool live;
    };
    const Step steps[] = {{"150", "8000", "4", true},
                          {"150", "8000", "4", false},
                          {"150", "8000", "5", false},
                          {"150", "8100", "5", true},
                          {"151", "8100", "5", true}};
    for (const Step &s : steps) {
        // The flag is cleared by hand so that each step shows its own effect; before the first
        // line there is no car to clear it on.
        if (!LiveCompetitors.isEmpty())
            telemetry().SampleFlag = false;
        process(longLine({{4, s.speed}, {5, s.rpm}, {6, s.gear}}));
        EXPECT_EQ(bool(telemetry().SampleFlag), s.live) << s.speed << " " << s.rpm << " " << s.gear;
    }
    EXPECT_EQ(car().PrevTelemetry.Gear, 5);
    EXPECT_EQ(telemetry().MaxSpeed, 151);
    EXPECT_EQ(telemetry().MaxRPM, 8100);
    EXPECT_EQ(telemetry().TelemetryValue5, 1); // MaxBrake: brake 0 throughout
}

TEST_F(TelemetryFeedTest, DistanceFromTheLastLineAndWithinTheCurrentSection)
{
    FindCompetitor(QStringLiteral("7"), -1, true, -1, -1, false);
    telemetry().LastLineDistance = 321;
    // Both a layout without a distance and an empty distance field fall back to LastLineDistance.
    process(shortLine(14, {{6, "54030000"}})); // C: no distance field
    EXPECT_EQ(telemetry().Distance, 321);
    process(longLine({{3, ""}}));
    EXPECT_EQ(telemetry().Distance, 321);

    // One time line and one section ending at 500 give the indexes set below something to refer
    // to.
    Track.TimeLines.setLength(1);
    Track.SectionList.setLength(1);
    Track.SectionList[0].LapDistance = 500;
    telemetry().CurrentSection = 0;
    telemetry().LastTimeLineIndex = 0;
    process(longLine({{3, "400"}}));
    EXPECT_EQ(car().PrevTelemetry.Distance, 400);
    const double changedAt = telemetry().DistanceChangedAt;
    // 600 lies beyond the section's 500. Distance still takes it, but PrevTelemetry keeps 400, the
    // last distance within the section.
    process(longLine({{3, "600"}}));
    EXPECT_EQ(telemetry().Distance, 600);
    EXPECT_GE(telemetry().DistanceChangedAt, changedAt);
    EXPECT_EQ(car().PrevTelemetry.Distance, 400);
}

TEST_F(TelemetryFeedTest, PushToPassTakesShortTextsAndNoNegativeRemainder)
{
    process(longLine({{30, "2"}, {31, "10"}}));
    EXPECT_EQ(car().PushToPass, 10);
    // The five-character text is not taken, so the remainder stays 10.
    process(longLine({{30, "2"}, {31, "12345"}}));
    EXPECT_EQ(telemetry().OT_Remain, 10);
    // The telemetry shows -5 and the active status as sent, but a negative remainder keeps all
    // three from the car: it still has 10 left, event 2 and status off.
    process(longLine({{30, "3"}, {31, "-5"}, {32, "1"}}));
    EXPECT_EQ(telemetry().OT_Remain, -5);
    EXPECT_TRUE(telemetry().OT_Status);
    EXPECT_EQ(car().PushToPass, 10);
    EXPECT_EQ(car().OT_Event, 2);
    EXPECT_FALSE(car().OT_Status);
}

TEST_F(TelemetryFeedTest, CarTyreOnlyInABramboSession)
{
    struct Case
    {
        const char *series, *flag, *tyre;
        QString type;
        int number;
        Kind result;
    };
    // The car takes the tyre only in the Brambo series and not under flag K. P12 splits into P and
    // 12, SoftX3 into Soft and 3. In Pab the rest is no number, so the pass ends with the type
    // already set. The telemetry keeps the raw text in all five cases.
    const Case cases[] = {
        {"Other", "G", "P12", {}, 0, Kind::Telemetry},
        {"Brambo", "G", "P12", QStringLiteral("P"), 12, Kind::Telemetry},
        {"Brambo", "Y", "SoftX3", QStringLiteral("Soft"), 3, Kind::Telemetry},
        {"Brambo", "G", "Pab", QStringLiteral("P"), 0, Kind::EndPass},
        {"Brambo", "K", "P12", {}, 0, Kind::Telemetry},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tyre);
        DecoderFixture::reset();
        FindCompetitor(QStringLiteral("7"), -1, true, -1, -1, false);
        car().Status = QStringLiteral("Active");
        session.Series = QLatin1String(c.series);
        session.TrackStatus = QLatin1String(c.flag);
        EXPECT_EQ(process(longLine({{29, c.tyre}})).kind(), c.result);
        EXPECT_EQ(telemetry().TyreType, QLatin1String(c.tyre));
        EXPECT_EQ(car().TireType, c.type);
        EXPECT_EQ(car().TireChangeLap, c.number);
    }
}

TEST_F(TelemetryFeedTest, SourceLabelOfTheLongLayout)
{
    struct Case
    {
        const char *status, *source, *label;
        double fnf;
    };
    // The status is looked at first: 7 and 2 settle the label even with source 5. With status 0,
    // source 2 gives X2 and the others TVTelem, and the 5 reaches FNF only there.
    const Case cases[] = {{"7", "5", "LoA", 0},
                          {"2", "5", "X2", 0},
                          {"0", "2", "X2", 0},
                          {"0", "5", "TVTelem", 5},
                          {"0", "", "TVTelem", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        DecoderFixture::reset();
        process(longLine({{28, c.status}, {33, c.source}}));
        EXPECT_EQ(telemetry().Source, QLatin1String(c.label));
        EXPECT_EQ(telemetry().FNF, c.fnf);
        EXPECT_EQ(telemetry().ServerStatus, QByteArray(c.status).toInt());
    }
}

TEST_F(TelemetryFeedTest, AMalformedTimeOfDayOrSc1EndsTheHandlingKeepingWhatWasApplied)
{
    // The time is read after the arrival is noted and before speed and tyre, so a bad one leaves
    // the tyre empty. The error is counted and its text shown, and the next line is handled as
    // usual.
    process(longLine({{2, "noon"}, {29, "W5"}}));
    EXPECT_EQ(gear.ErrorCount, 1);
    EXPECT_TRUE(crossingStatusText.contains(QStringLiteral("noon")));
    EXPECT_TRUE(telemetry().TyreType.isEmpty());
    EXPECT_GT(telemetry().ArrivalTime, 0);

    process(longLine({{27, "x"}, {29, "W5"}}));
    EXPECT_EQ(gear.ErrorCount, 2);
    EXPECT_EQ(telemetry().Speed, 150); // applied before sc1
    EXPECT_TRUE(telemetry().TyreType.isEmpty());
}

} // namespace
