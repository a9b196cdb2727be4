/*
 * Checks how a car on the track map becomes a marker: whether it is drawn, where, and with which
 * shape, size, colours and label. The fixture tests arrange a car, its estimated distance, the
 * input and the set of checked menu items, then read the MarkerSpec from DecideMarker; the other
 * tests call single rules directly, such as those for qualifying colours, slow cars and the
 * leader. Tables of cases run one after another inside one test, so whatever a loop does not reset
 * carries over to the next case. The side-by-side test depends on this through its counter.
 */
#include "maps/cars/CarMarkerDecider.h"

#include "common/PointRotation.h"
#include "maps/cars/MarkerPainter.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// A race on a 100-point outline with a 20-point pit lane; car 7 runs at 40 m in the middle of the field.
class CarMarkerDeciderTest : public ::testing::Test
{
protected:
    // Tests also call this between cases. It rebuilds car and checks but leaves other things as
    // the last case set them, among them input.ms, the live session fields, the tyre colour and
    // estimate.PassAroundEligible. A new case must set for itself any of these it depends on.
    void SetUp() override
    {
        screen.clear();
        pit.clear();
        // Point d lies at x = d, so a distance in metres can be read straight from x. The y value
        // tells the two lines apart: 10 is the outline, 50 the pit lane.
        for (int d = 0; d < 100; ++d)
            screen.append(QPoint(d, 10));
        for (int d = 0; d < 20; ++d)
            pit.append(QPoint(d, 50));
        checks = {QStringLiteral("mnuHighlightSlowCars"), QStringLiteral("mnuHighlightTeamCar")};
        input.screenPoints = &screen;
        input.pitScreenPoints = &pit;
        input.sessionType = QStringLiteral("R");
        input.trackStatus = QStringLiteral("G");
        input.teamCarNumber = QStringLiteral("44");
        input.PitOutTimeline = QStringLiteral("POUT");
        input.colours.DefaultCarColor = clWhite;
        input.colours.CarAlpha = 255;
        // The set is looked up at the time of the call, so a test may check or clear menu items
        // after SetUp.
        input.checked = [this](const QString &name) { return checks.contains(name); };
        car = TCompetitorInfo();
        car.CarNumber = QStringLiteral("7");
        car.Status = QStringLiteral("Active");
        car.Rank = 5;
        car.CarColor = clWhite;
        car.Telemetry.LastLine = QStringLiteral("T1");
        car.Telemetry.LastCrossingTime = 1000;
        // Both distances start equal, but they serve different places: the outline uses
        // EstimatedLapDistance, the pit lane DisplayLapDistance.
        estimate.EstimatedLapDistance = estimate.DisplayLapDistance = 40;
    }

    // Being const, this hands over the car and the estimate read-only. Changes wanted on the car
    // therefore come back as flags in the spec, such as setInPit and clearPassAround.
    MarkerSpec decide() const { return DecideMarker(car, estimate, input); }

    // A car the race director lets pass around the field under a live caution.
    void passAround()
    {
        // The live session and flag are fields apart from sessionType and trackStatus. trackStatus
        // stays "G" here, so this helper does not bring on the leader's caution flash.
        input.liveSessionType = QStringLiteral("R");
        input.liveTrackStatus = QStringLiteral("Y");
        input.colours.PassAroundColor = clBlue;
        checks.insert(QStringLiteral("mnuPassAround"));
        estimate.PassAroundEligible = true;
    }

    QList<QPoint> screen;
    QList<QPoint> pit;
    QSet<QString> checks;
    MarkerInput input;
    TCompetitorInfo car;
    TCarEstimate estimate;
};

TEST_F(CarMarkerDeciderTest, Visibility)
{
    EXPECT_TRUE(decide().drawn);
    car.Status = QStringLiteral("Retired");
    EXPECT_FALSE(decide().drawn);
    // The status is still "Retired"; the number alone makes this one visible.
    car.CarNumber = QStringLiteral("M1");
    EXPECT_TRUE(decide().drawn);

    SetUp();
    checks.insert(QStringLiteral("mnuHideInactive"));
    // Zero stands for a car that has not crossed a line yet. With the menu item checked such a car
    // is hidden once the leader is on lap 2, but still shown during lap 1.
    car.Telemetry.LastCrossingTime = 0;
    input.leaderLap = 2;
    EXPECT_FALSE(decide().drawn);
    input.leaderLap = 1;
    EXPECT_TRUE(decide().drawn);
}

TEST_F(CarMarkerDeciderTest, ShapeAndColourByCar)
{
    const QColor white = ToArgb(clWhite);
    // Each case changes one thing about a plain white circle of size 10. Only the leader's diamond
    // is a pixel larger.
    const struct
    {
        const char *name;
        std::function<void()> arrange;
        MarkerShape shape;
        int size;
        QColor fill;
    } cases[] = {
        {"ordinary car", [] {}, MarkerShape::Circle, 10, white},
        {"leader", [this] { car.Rank = 1; }, MarkerShape::Diamond, 11, ToArgb(clLime)},
        {"lapped car", [this] { car.LapsBLeader = 1; }, MarkerShape::Square, 10, ToArgb(clYellow)},
        {"lapped car, not highlighted",
         [this] {
             car.LapsBLeader = 1;
             // Clearing the set switches off the highlighting of slow cars, so a car one lap down
             // goes back to the plain white circle.
             checks.clear();
         },
         MarkerShape::Circle, 10, white},
        {"team car", [this] { car.CarNumber = QStringLiteral("44"); }, MarkerShape::Circle, 10,
         ToArgb(clFuchsia)},
        {"pit lane", [this] { car.Telemetry.LastLine = QStringLiteral("PIN"); }, MarkerShape::Circle, 10,
         ToArgb(clSilver)},
        {"special vehicle", [this] { car.CarNumber = QStringLiteral("S1"); }, MarkerShape::Circle, 10,
         ToArgb(clRed)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The reset has to come before arrange, as it would otherwise wipe out what the case has
        // set.
        SetUp();
        c.arrange();
        const MarkerSpec spec = decide();
        ASSERT_TRUE(spec.drawn);
        EXPECT_EQ(spec.shape, c.shape);
        EXPECT_EQ(spec.size, c.size);
        EXPECT_EQ(spec.fill, c.fill);
    }
}

TEST_F(CarMarkerDeciderTest, StyleByOption)
{
    // The edge in this table is the colour before it is adjusted to the fill; the check below
    // applies that adjustment.
    const struct
    {
        const char *name;
        std::function<void()> arrange;
        TColor fill;
        TColor edge;
        QString label;
        TColor labelColor;
    } cases[] = {
        {"stop after a pit-in under caution, pit lane closed",
         [this] {
             checks.insert(QStringLiteral("mnuHighlightYellowPitStop"));
             car.Telemetry.LastLine = QStringLiteral("PIN");
             car.CrossingText = QStringLiteral("YC");
         },
         clYellow, clRed, QStringLiteral("7"), clBlack},
        {"stop under caution with the pit lane open",
         [this] {
             // The menu item and the last line are those of the case above. Only CrossingText
             // differs, and with "YO" the marker keeps the usual silver of the pit lane.
             checks.insert(QStringLiteral("mnuHighlightYellowPitStop"));
             car.Telemetry.LastLine = QStringLiteral("PIN");
             car.CrossingText = QStringLiteral("YO");
         },
         clSilver, clWhite, QStringLiteral("7"), clBlack},
        {"overtake, odd second",
         [this] {
             checks.insert(QStringLiteral("mnuShowOverTake"));
             car.OT_Status = true;
             // The clock is rounded, not cut: 10.6 counts as 11, an odd second. Cut to 10 it would
             // give the colours of the next case.
             input.sessionClock = 10.6;
         },
         clLime, clRed, QStringLiteral("7"), clBlack},
        {"overtake, even second",
         [this] {
             checks.insert(QStringLiteral("mnuShowOverTake"));
             car.OT_Status = true;
             // 12.2 rounds to 12, an even second: the fill returns to the car's own white, and
             // edge and label turn lime.
             input.sessionClock = 12.2;
         },
         clWhite, clLime, QStringLiteral("7"), clLime},
        {"alternate tyres",
         [this] {
             checks.insert(QStringLiteral("mnuTireType"));
             // The colour for tyre type "A" comes from the input and must be set here, whereas "W"
             // gives aqua without any setting.
             input.colours.AlternateTireColor = clBlue;
             car.TireType = QStringLiteral("A");
         },
         clWhite, clBlue, QStringLiteral("7"), clBlack},
        {"wet tyres",
         [this] {
             checks.insert(QStringLiteral("mnuTireType"));
             car.TireType = QStringLiteral("W");
         },
         clWhite, clAqua, QStringLiteral("7"), clBlack},
        {"other tyres",
         [this] {
             checks.insert(QStringLiteral("mnuTireType"));
             car.TireType = QStringLiteral("P");
         },
         clWhite, clBlack, QStringLiteral("7"), clBlack},
        {"telemetry: braking hard at 240 mph, gear shown",
         [this] {
             checks += {QStringLiteral("mnuDisplayTypeTelemetry"), QStringLiteral("mnuTelemetryGear")};
             car.Telemetry.Speed = 240;
             car.Telemetry.Brake = 60;
             car.Telemetry.TelemetryValue5 = 100;
             // The gear is shown as a whole number, so 4.4 reads "4".
             car.Telemetry.Gear = 4.4;
         },
         clBlue, clRed, QStringLiteral("4"), clWhite},
        {"telemetry: on the throttle, speed shown",
         [this] {
             checks += {QStringLiteral("mnuDisplayTypeTelemetry"), QStringLiteral("mnuTelemetrySpeed")};
             car.Telemetry.Speed = 240;
             car.Telemetry.Throttle = 90;
         },
         clBlue, clLime, QStringLiteral("240"), clWhite},
        {"hybrid deploying: the label reads on blue",
         [this] {
             checks.insert(QStringLiteral("mnuShowHybrid"));
             car.Telemetry.DeployActive = true;
         },
         clWhite, clBlack, QStringLiteral("7"), clWhite},
        {"hybrid regenerating",
         [this] {
             checks.insert(QStringLiteral("mnuShowHybrid"));
             car.Telemetry.RegenActive = true;
         },
         clWhite, clBlack, QStringLiteral("7"), clBlack},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Fixes the car's own edge colour, so a case whose rule leaves the edge alone can expect
        // black.
        car.PenColor = clBlack;
        c.arrange();
        const MarkerSpec spec = decide();
        ASSERT_TRUE(spec.drawn);
        EXPECT_EQ(spec.fill, ToArgb(c.fill));
        // The expected edge goes through ReadableTextColor as well, so the table need not know
        // which edges are changed for contrast against their fill.
        EXPECT_EQ(spec.edge, ToArgb(ReadableTextColor(c.fill, c.edge)));
        EXPECT_EQ(spec.label, c.label);
        EXPECT_EQ(spec.labelColor, ToArgb(c.labelColor));
    }

    // "Track Data Points" on the telemetry display leaves only the team car.
    checks += {QStringLiteral("mnuDisplayTypeTelemetry"), QStringLiteral("mnuTrackDataPoints")};
    EXPECT_FALSE(decide().drawn);
    // Only the number changes. The menu items and the state left by the last case stay, so the
    // team number is what brings the marker back.
    car.CarNumber = QStringLiteral("44");
    EXPECT_TRUE(decide().drawn);
}

TEST_F(CarMarkerDeciderTest, LeaderUnderCautionAndPassAround)
{
    // The three flags are separate: flash goes with the red fill of the leader under caution,
    // outline is the steady ring and blinkingOutline the leader's own.
    const struct
    {
        const char *name;
        std::function<void()> arrange;
        MarkerShape shape;
        int size;
        TColor fill;
        bool flash;
        bool outline;
        bool blinkingOutline;
    } cases[] = {
        {"leader under caution, first half second",
         [this] {
             car.Rank = 1;
             input.trackStatus = QStringLiteral("Y");
             // 100 ms lies in the first half of the second, where the leader turns red; at 700 ms
             // it is lime again and has the blinking outline instead.
             input.ms = 100;
         },
         MarkerShape::Diamond, 11, clRed, true, false, false},
        {"leader under caution, second half",
         [this] {
             car.Rank = 1;
             input.trackStatus = QStringLiteral("Y");
             input.ms = 700;
         },
         MarkerShape::Diamond, 11, clLime, false, false, true},
        {"leader under green", [this] { car.Rank = 1; }, MarkerShape::Diamond, 11, clLime, false, false,
         true},
        {"finished leader",
         [this] {
             car.Rank = 1;
             // This is the car's own status, not the flag in input.trackStatus. It adds the steady
             // outline and leaves the blinking one on.
             car.TrackStatus = QStringLiteral("K");
         },
         MarkerShape::Diamond, 11, clLime, false, true, true},
        {"ordinary car with tyres shown", [this] { checks.insert(QStringLiteral("mnuTireType")); },
         MarkerShape::Circle, 10, clWhite, false, true, false},
        {"pass-around car", [this] { passAround(); }, MarkerShape::Circle, 10, clWhite, false, true, false},
        {"lapped pass-around car",
         [this] {
             passAround();
             // The two rules add up: being a lap down sets the square and the yellow fill, being
             // let past sets the outline.
             car.LapsBLeader = 1;
         },
         MarkerShape::Square, 10, clYellow, false, true, false},
        {"eligible, but the live flag is green",
         [this] {
             passAround();
             // The car stays eligible and the menu item checked, so this shows that the live flag
             // must be yellow as well.
             input.liveTrackStatus = QStringLiteral("G");
         },
         MarkerShape::Circle, 10, clWhite, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Added after SetUp, which replaces the whole set, and before arrange, which may add more.
        checks += {QStringLiteral("mnuFlashLeaderUnderCaution"), QStringLiteral("mnuHighlightLeaders")};
        c.arrange();
        const MarkerSpec spec = decide();
        ASSERT_TRUE(spec.drawn);
        EXPECT_EQ(spec.shape, c.shape);
        EXPECT_EQ(spec.size, c.size);
        EXPECT_EQ(spec.fill, ToArgb(c.fill));
        EXPECT_EQ(spec.flash, c.flash);
        EXPECT_EQ(spec.outline, c.outline);
        EXPECT_EQ(spec.blinkingOutline, c.blinkingOutline);
    }
    SetUp();
    passAround();
    // The table has no column for the edge, so the pass-around colour is checked here on its own.
    EXPECT_EQ(decide().edge, ToArgb(clBlue));
}

TEST(CarMarkerRules, Fast6Fill)
{
    // A 2 km lap: past half a lap is beyond 1000 m. The car had a white fill and a black edge.
    MarkerInput input;
    input.lapMetres = 2000;
    input.colours.LeaderColor = clLime;
    input.colours.Top6Color = clGreen;
    input.colours.NonTop6Color = clSilver;
    input.colours.ProjP1Color = clFuchsia;
    input.colours.BumpColor = clOrange;
    // With no projected time the rank alone picks the fill: 1 lime, 4 green, 9 silver, and 0 keeps
    // the colours passed in. A car ranked 9 but projected 5th blinks orange when past 1000 m:
    // orange at 100 ms, its silver at 700 ms. At 800 m it is too early for that and only the edge
    // shows the gain.
    const struct
    {
        const char *name;
        int rank;
        int liveRank;
        int projectedRank;
        int32_t projected;
        double distance;
        int ms;
        TColor fill;
        TColor edge;
    } cases[] = {
        {"pole", 1, 1, 1, 0, 1500, 100, clLime, clBlack},
        {"in the six", 4, 4, 4, 0, 1500, 100, clGreen, clBlack},
        {"out of the six", 9, 9, 9, 0, 1500, 100, clSilver, clBlack},
        {"no rank yet", 0, 0, 0, 0, 1500, 100, clWhite, clBlack},
        {"projected into the six", 9, 5, 5, 90000, 1500, 100, clOrange, clBlack},
        {"projected into the six, second half", 9, 5, 5, 90000, 1500, 700, clSilver, clBlack},
        {"projected into the six, first half lap", 9, 5, 5, 90000, 800, 100, clSilver, clOrange},
        {"projected to pole", 3, 2, 1, 90000, 1500, 100, clFuchsia, clBlack},
        {"beating its best", 9, 9, 9, 90000, 500, 100, clSilver, clOrange},
        {"slower than its best", 9, 9, 9, 99000, 500, 100, clSilver, clBlack},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TCompetitorInfo car;
        car.Rank = c.rank;
        car.LiveRank = c.liveRank;
        car.ProjectedRank = c.projectedRank;
        car.ProjectedLapTime = c.projected;
        // The best lap is 95000, so a projected 90000 beats it and colours the edge, while 99000
        // does not.
        car.FastTime = 95000;
        input.ms = c.ms;
        // The last argument is the pair the car has so far. It comes back unchanged when the car
        // has no rank.
        const MarkerColourPair colours = Fast6Fill(car, c.distance, input, {clWhite, clBlack});
        EXPECT_EQ(colours.fill, c.fill);
        EXPECT_EQ(colours.edge, c.edge);
    }
}

TEST_F(CarMarkerDeciderTest, Fast6OnlyInTheQualifyingItIsMadeFor)
{
    checks.insert(QStringLiteral("mnuFast6Colors"));
    input.colours.Top6Color = clGreen;
    car.Rank = 3;
    const struct
    {
        const char *name;
        std::function<void()> arrange;
        TColor fill;
    } cases[] = {
        {"first runs of the series' qualifying", [] {}, clGreen},
        {"race", [this] { input.sessionType = QStringLiteral("R"); }, clWhite},
        {"oval", [this] { input.oval = true; }, clWhite},
        {"another series", [this] { input.series = QStringLiteral("Other"); }, clWhite},
        {"run 10", [this] { input.runNumber = 10; }, clWhite},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Sets again just the four conditions the cases break, one at a time. SetUp is not used
        // because it would drop the menu item and the rank of 3 that make the fill green.
        input.sessionType = QStringLiteral("Q");
        input.series = QStringLiteral("Brambo");
        input.runNumber = 2;
        input.oval = false;
        c.arrange();
        EXPECT_EQ(decide().fill, ToArgb(c.fill));
    }
}

TEST_F(CarMarkerDeciderTest, PlaceOnTheOutlineOrInThePitLane)
{
    EXPECT_EQ(decide().point, QPoint(40, 10));
    // A negative distance, a car still behind the line, is held at the first point of the outline.
    estimate.EstimatedLapDistance = -3;
    EXPECT_EQ(decide().point, QPoint(0, 10));

    // The pit lane's point at the drawn distance, capped at its end; a pit colour clears pass-around.
    car.Status = QStringLiteral("IN PIT");
    // EstimatedLapDistance is still -3 and plays no part here. The distance is cut, not rounded,
    // so 12.7 gives point 12.
    estimate.DisplayLapDistance = 12.7;
    MarkerSpec spec = decide();
    EXPECT_EQ(spec.point, QPoint(12, 50));
    EXPECT_TRUE(spec.clearPassAround);
    estimate.DisplayLapDistance = 400;
    EXPECT_EQ(decide().point, QPoint(19, 50));

    // No pit lane on the map: the car has no point and is not drawn.
    pit.clear();
    EXPECT_FALSE(decide().drawn);
}

TEST_F(CarMarkerDeciderTest, TelemetryLapDistance)
{
    checks.insert(QStringLiteral("mnuTelemetryLapDistance"));
    input.now = 46000;
    // Times such as now are counted in days, so a second is 1/86400 of one.
    const double secondsAgo = 1.0 / 86400;
    // Fresh telemetry replaces the estimate, with two limits. A negative estimate still holds the
    // car at the first point although telemetry says 70.6, and in the pit lane the index is kept
    // between 1 and 19, so distance 0 gives point 1.
    const struct
    {
        const char *name;
        const char *status;
        double distance;
        double changedSecondsAgo;
        double estimate;
        QPoint point;
    } cases[] = {
        {"fresh distance on track", "Active", 70.6, 60, 40, QPoint(70, 10)},
        {"distance older than two minutes", "Active", 70.6, 200, 40, QPoint(40, 10)},
        {"behind the line: the first point", "Active", 70.6, 60, -3, QPoint(0, 10)},
        {"fresh distance in the pit lane", "IN PIT", 12.9, 60, 40, QPoint(12, 50)},
        {"at the pit lane's start, past its first point", "IN PIT", 0, 60, 40, QPoint(1, 50)},
        {"beyond the pit lane's end", "IN PIT", 400, 60, 40, QPoint(19, 50)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case writes all the fields it uses. SetUp is left out because it would uncheck the
        // telemetry item.
        car.Status = QString::fromLatin1(c.status);
        car.Telemetry.Distance = c.distance;
        car.Telemetry.DistanceChangedAt = input.now - c.changedSecondsAgo * secondsAgo;
        estimate.EstimatedLapDistance = estimate.DisplayLapDistance = c.estimate;
        EXPECT_EQ(decide().point, c.point);
    }
}

TEST_F(CarMarkerDeciderTest, OvalQualifierLongAfterItsLapIsInThePit)
{
    // Its last lap ended 100 s into the session; the clock reads 200 s.
    const struct
    {
        const char *name;
        std::function<void()> arrange;
        bool inPit;
    } cases[] = {
        {"done with its attempt", [] {}, true},
        {"oval qualifying session", [this] { input.sessionType = QStringLiteral("I"); }, true},
        {"still on its attempt", [this] { car.QStatus = QStringLiteral("Qualifying"); }, false},
        {"no qualifying status", [this] { car.QStatus.clear(); }, false},
        {"lap ended 50 s ago", [this] { input.sessionClock = 150; }, false},
        {"road course", [this] { input.oval = false; }, false},
        {"practice", [this] { input.sessionType = QStringLiteral("P"); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // These values make up a car that has finished its attempt; each case then changes at most
        // one of them, so a false result points to a single condition.
        input.sessionType = QStringLiteral("Q");
        input.oval = true;
        input.sessionClock = 200;
        car.QStatus = QStringLiteral("Waived Off");
        // Elapsed time is in milliseconds and the session clock in seconds: the lap ended at 100
        // s, which is 100 s ago at a clock of 200 and 50 s ago at 150.
        car.ElapsedTime = 100000;
        c.arrange();
        const MarkerSpec spec = decide();
        // The three checks must agree: a car judged to be in the pit is flagged, filled silver and
        // placed on the pit lane's points at y = 50.
        EXPECT_EQ(spec.setInPit, c.inPit);
        EXPECT_EQ(spec.fill == ToArgb(clSilver), c.inPit);
        EXPECT_EQ(spec.point.y() == 50, c.inPit);
    }
}

TEST_F(CarMarkerDeciderTest, PaceCar)
{
    car.CarNumber = QStringLiteral("PC");
    MarkerSpec spec = decide();
    EXPECT_FALSE(spec.drawn);
    // The marker still counts although nothing is drawn under green.
    EXPECT_TRUE(spec.counts);
    input.trackStatus = QStringLiteral("Y");
    spec = decide();
    EXPECT_TRUE(spec.drawn);
    EXPECT_EQ(spec.size, 5);
    EXPECT_EQ(spec.fill, ToArgb(clRed));
    EXPECT_TRUE(spec.label.isEmpty());
}

TEST_F(CarMarkerDeciderTest, PlacedByGps)
{
    GpsCalibration gps;
    gps.SFLatitude = 40;
    gps.SFLongitude = -86;
    gps.LatitudeScale = 111320;
    gps.LongitudeScale = 85000;
    gps.MapScale = 0.5;
    gps.screenPoints = screen;
    gps.TrackMapStartIndex = 10; // (10, 10)
    // Passed by address, so changing the latitude scale further down takes effect without setting
    // this again.
    input.gps = &gps;
    input.GPSSize = 6;
    checks.insert(QStringLiteral("mnuGPS"));
    // 101 m east and 50 m north of the line at half a pixel per metre (whole pixels cut towards zero).
    car.Telemetry.GPSLatitude = 40 + 50 / 111320.0;
    car.Telemetry.GPSLongitude = -86 + 101 / 85000.0;
    MarkerSpec spec = decide();
    EXPECT_TRUE(spec.gpsPlaced);
    // 101 m at half a pixel is 50.5, cut to 50, so x = 10 + 50. North is up while y grows
    // downwards, so y = 10 - 25.
    EXPECT_EQ(spec.point, QPoint(60, -15));
    EXPECT_EQ(spec.size, 6);
    EXPECT_EQ(spec.label, u"7*");

    // Faster than the threshold: on the outline; an unusable calibration: on the outline too.
    car.Telemetry.Speed = 80;
    EXPECT_FALSE(decide().gpsPlaced);
    car.Telemetry.Speed = 0;
    gps.LatitudeScale = 1000;
    spec = decide();
    EXPECT_FALSE(spec.gpsPlaced);
    // Tells an unusable calibration apart from a plain decision for the outline; the car is still
    // drawn, at its estimated 40 m.
    EXPECT_TRUE(spec.gpsSkipped);
    EXPECT_EQ(spec.point, QPoint(40, 10));

    // The GPS pass skips a car with no position.
    input.gpsPass = true;
    // Latitude and longitude both at zero mean that the car has no position.
    car.Telemetry.GPSLatitude = car.Telemetry.GPSLongitude = 0;
    EXPECT_FALSE(decide().drawn);
}

TEST_F(CarMarkerDeciderTest, SideBySide)
{
    // Cars 1 to 5 in track order at 50, 49, 48, 47 and 20 m with an overlap of 5 m, drawn from the back.
    checks.insert(QStringLiteral("mnuSideBySide"));
    const double at[] = {50, 49, 48, 47, 20};
    TArrayOfScoreboard order;
    // Slot 0 is a placeholder with index -1, so car i stands in slot i + 1, the value
    // TrackPosition takes below.
    order.setLength(1);
    order[0].Index = -1;
    for (int i = 0; i < 5; ++i) {
        TScoreboard slot;
        slot.Index = i;
        order.append(slot);
    }
    order.append(TScoreboard{}); // a pit-lane slot after the track
    int count = 0;
    input.trackAndPitOrder = &order;
    input.overlap = 5;
    input.sideBySideCount = &count;
    // Answers only for indexes 0 to 4. The placeholder and the pit-lane slot get no distance, so
    // no car can overlap with them.
    input.aheadDistance = [&at](int index) -> std::optional<double> {
        return index >= 0 && index < 5 ? std::optional(at[index]) : std::nullopt;
    };
    const double turn = 1.047192;
    const struct
    {
        int slot;
        int count;
        // The cases must run from slot 5 down to 1, as each count builds on the one before. The
        // car at 20 m is 27 m behind the next and gives 0; those at 47, 48 and 49 m are each 1 m
        // behind and give 1, 2 and 3; the first has nobody ahead and resets to 0. Turns go to one
        // side, then the other, then none.
        std::optional<double> angle; // about the car's own point, from the point 5 m behind it
    } cases[] = {{5, 0, std::nullopt}, {4, 1, turn}, {3, 2, -turn}, {2, 3, 0.0}, {1, 0, std::nullopt}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.slot);
        car.TrackPosition = c.slot;
        estimate.EstimatedLapDistance = at[c.slot - 1];
        const QPoint own(int(at[c.slot - 1]), 10);
        const MarkerSpec spec = decide();
        EXPECT_EQ(count, c.count);
        const QPoint expected =
            c.angle && *c.angle != 0 ? RotatePoint(QPoint(int(at[c.slot - 1]) - 5, 10), *c.angle, own) : own;
        EXPECT_EQ(spec.point, expected);
    }
}

TEST(CarMarkerRules, SlowInSection)
{
    // 30 s reference and 40 s ideal section times, threshold 1.5: slow beyond 46 s, 61 s or 91 s.
    const struct
    {
        const char *flag;
        int64_t since;
        int64_t reference;
        int64_t ideal;
        bool fresh;
        double speed;
        bool slow;
    } cases[] = {
        {"G", 46500, 30000, 40000, false, 0, true},   {"G", 45500, 30000, 40000, false, 0, false},
        {"Y", 60000, 30000, 40000, false, 0, false},  {"Y", 61500, 30000, 40000, false, 0, true},
        {"Y", 90000, 30000, 0, false, 0, false},      {"Y", 91500, 30000, 0, false, 0, true},
        {"C", 999000, 30000, 40000, false, 0, false}, {"C", 1000, 30000, 40000, true, 3, true},
        {"G", 1000, 0, 0, true, 80, false},
    };
    // Under "C" even 999 s is not slow by time, yet fresh telemetry at speed 3 is slow after one
    // second. With both times at zero there is no limit to exceed, and speed 80 is not slow.
    for (const auto &c : cases) {
        SlowSectionInput input;
        input.trackStatus = QString::fromLatin1(c.flag);
        input.sinceCrossing = c.since;
        input.referenceTime = c.reference;
        input.idealTime = c.ideal;
        input.crossed = true;
        input.telemetryFresh = c.fresh;
        input.telemetrySpeed = c.speed;
        EXPECT_EQ(SlowInSection(input), c.slow) << c.flag << " " << c.since;
    }
}

TEST(CarMarkerRules, SlowCarOnItsOutLap)
{
    // Timelines 1 and 2 start and end the pit lane; the end lies 1500 m into a 2000 m lap. The car began
    // its lap (lap 2) at 1000 ticks.
    OutLapTrack track;
    track.PitLaneStartIndex = 1;
    track.PitLaneEndIndex = 2;
    track.pitEndDistance = 1500;
    track.lapMetres = 2000;
    // The pit exit counts only if it lies past half the lap: 1500 m does on a lap of 2000 m, 800 m
    // does not. An exit on the last lap must also come after the 1000 ticks at which this lap
    // began, so 1200 counts and 800 is a flying lap.
    const struct
    {
        const char *name;
        const char *session;
        int laps;
        int64_t pitEndThisLap;
        int64_t pitEndLastLap;
        bool oval;
        bool separatePitLine;
        double pitEndDistance;
        bool slow;
    } cases[] = {
        {"practice, left the pit on this lap", "P", 2, 1500, 0, false, false, 1500, true},
        {"practice, left the pit late on the last lap", "P", 2, 0, 1200, false, false, 1500, true},
        {"practice, a flying lap", "P", 2, 0, 800, false, false, 1500, false},
        {"practice, pit end before half a lap", "P", 2, 0, 1200, false, false, 800, false},
        {"practice, first lap from a pit lane with its own line", "P", 0, 0, 0, false, true, 1500, true},
        {"practice, first lap from the start line", "P", 0, 0, 0, false, false, 1500, false},
        {"qualifying, left the pit on this lap", "Q", 2, 1500, 0, false, false, 1500, true},
        {"oval qualifying: this lap's pit exit does not count", "Q", 2, 1500, 0, true, false, 1500, false},
        {"oval qualifying, left the pit late on the last lap", "Q", 2, 0, 1200, true, false, 1500, true},
        {"race, on the lead lap", "R", 2, 1500, 1200, false, false, 1500, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TCompetitorInfo car;
        car.Laps = c.laps;
        car.CrossingLap = 2;
        car.ElapsedTime = 1000;
        // Three laps make index 2 valid for the current lap and 1 for the one before; four
        // crossings make room for the pit end at index 2.
        car.LapList.setLength(3);
        for (TLapTimes &lap : car.LapList)
            lap.Crossings.setLength(4);
        car.LapList[2].Crossings[2].ElapsedTime = c.pitEndThisLap;
        car.LapList[1].Crossings[2].ElapsedTime = c.pitEndLastLap;
        track.oval = c.oval;
        track.separatePitLine = c.separatePitLine;
        track.pitEndDistance = c.pitEndDistance;
        EXPECT_EQ(IsSlowCar(car, QString::fromLatin1(c.session), track), c.slow);
    }
}

TEST(CarMarkerRules, LeaderOnTrack)
{
    TCompetitorInfo car;
    car.Rank = 2;
    car.LiveRank = 1;
    // The last argument lets the live rank of 1 stand in for the rank of 2. Without it, or outside
    // a race, the car is not the leader.
    EXPECT_TRUE(IsLeader(car, QStringLiteral("R"), true));
    EXPECT_FALSE(IsLeader(car, QStringLiteral("R"), false));
    EXPECT_FALSE(IsLeader(car, QStringLiteral("P"), true));
}

} // namespace
