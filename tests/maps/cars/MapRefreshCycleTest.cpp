/*
 * Calls the helper functions behind a map refresh directly, with hand-made values and no window or
 * timer: how often to refresh, what the caption says, which cars are drawn in which order, and the
 * GPS texts. The draw order tests share a fixture that builds six cars, their track order and the
 * input; a test changes these before it calls DrawSequenceOf. Order and result lists begin with a
 * filler element, so place 1 is at index 1, while the Index inside a slot counts cars from 0.
 */
#include "maps/cars/MapRefreshCycle.h"

#include <gtest/gtest.h>

namespace {

TEST(MapRefreshCycle, PeriodFollowsAFastReplay)
{
    // From a replay speed of 50 the period is speed times interval, 60 * 100 = 6000; at 49.9 the
    // interval is used as it is.
    EXPECT_EQ(RefreshPeriod(60, 100), 6000);
    EXPECT_EQ(RefreshPeriod(50, 100), 5000);
    EXPECT_EQ(RefreshPeriod(49.9, 100), 100);
    EXPECT_EQ(RefreshPeriod(1, 250), 250);
}

TEST(MapRefreshCycle, WaitsForAResizeToSettle)
{
    EXPECT_FALSE(ResizeSettled(100));
    EXPECT_FALSE(ResizeSettled(250));
    EXPECT_TRUE(ResizeSettled(300));
}

TEST(MapRefreshCycle, Caption)
{
    EXPECT_EQ(MapCaption(QStringLiteral("X"), 2.5, false), u"X (2.500 miles)");
    EXPECT_EQ(MapCaption(QStringLiteral("X"), 2.5, true), u"X (4.023 Km)");
    // A track length of 0 drops both the name and the distance from the caption.
    EXPECT_EQ(MapCaption(QStringLiteral("X"), 0, true), u"(Track Map)");
}

TEST(MapRefreshCycle, RaceDrawsThePitLaneWithTheTrack)
{
    TArrayOfScoreboard track, trackAndPit;
    // The result points at the caller's own lists, as the address checks below show, so both lists
    // must outlive it.
    const TrackLists race = TrackListsFor(QStringLiteral("R"), track, trackAndPit);
    EXPECT_EQ(race.assign, &track);
    EXPECT_EQ(race.draw, &trackAndPit);
    const TrackLists practice = TrackListsFor(QStringLiteral("P"), track, trackAndPit);
    EXPECT_EQ(practice.draw, &track);
}

// Cars 1 .. 6 in track order: 2 is the team car, 4 and 5 are followed, 3 is "IN PIT", 6 is "In Pit".
class DrawSequenceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Fills index 0, so that car 1 lands at place 1 and the last place equals the 6 passed as
        // the count.
        order.setLength(1);
        for (int i = 0; i < 6; ++i) {
            TCompetitorInfo car;
            car.CarNumber = QString::number(i + 1);
            // The two spellings matter: "IN PIT" takes car 3 out of the sequence, while car 6 with
            // "In Pit" is still drawn.
            car.Status = i == 2   ? QStringLiteral("IN PIT")
                         : i == 5 ? QStringLiteral("In Pit")
                                  : QStringLiteral("Active");
            cars.append(car);
            TScoreboard slot;
            slot.Index = i;
            order.append(slot);
        }
        input.teamCarNumber = QStringLiteral("2");
        // The team car is in the followed list too, yet it must appear once in the sequence, as
        // the last car.
        input.followedCars = QStringLiteral("2,4,5");
        input.find = [this](const QString &number) {
            for (qsizetype i = 0; i < cars.size(); ++i)
                if (cars[i].CarNumber == number)
                    return int(i);
            return -1;
        };
    }

    ArrayOfCompetitors cars;
    TArrayOfScoreboard order;
    DrawSequenceInput input;
};

TEST_F(DrawSequenceTest, TeamCarLastFollowedCarsJustBefore)
{
    // The order is walked from place 6 to place 1, so later cars paint over earlier ones. Cars 5
    // and 4 are held back until car 1 is in, then the team car closes the list: indexes 5, 0, 4,
    // 3, 1.
    input.highlightFollowCars = true;
    const DrawSequence sequence = DrawSequenceOf(order, 6, cars, input);
    EXPECT_EQ(sequence.cars, QList<int>({5, 0, 4, 3, 1}));
    EXPECT_EQ(sequence.teamCarIndex, 1);
    // Met after car 6 only (4 and 5 wait as followed cars): its Side By Side count is the one after car 6.
    EXPECT_EQ(sequence.teamCarAt, 1);
    EXPECT_EQ(sequence.caption, u"Skipping team car 4");
}

TEST_F(DrawSequenceTest, FrontOfTheOrderOnTopWithoutFollowing)
{
    // With car 1 off track, the plain walk gives cars 6, 5, 4 and then 2. Three cars are in the
    // list when the team car is met, hence teamCarAt 3.
    cars[0].OffTrack = true;
    const DrawSequence sequence = DrawSequenceOf(order, 6, cars, input);
    EXPECT_EQ(sequence.cars, QList<int>({5, 4, 3, 1}));
    EXPECT_EQ(sequence.teamCarAt, 3);
    EXPECT_TRUE(sequence.caption.isEmpty());

    // A team car off track is not drawn from the list: no post-pit window follows it either.
    cars[1].OffTrack = true;
    EXPECT_EQ(DrawSequenceOf(order, 6, cars, input).teamCarAt, -1);
}

TEST(MapRefreshCycle, SecondPostPitCar)
{
    ArrayOfCompetitors cars;
    TCompetitorInfo leader;
    leader.CarNumber = QStringLiteral("9");
    cars.append(leader);
    TArrayOfScoreboard results;
    results.setLength(1);
    ArrayOfLeaders leaders;
    // With just the filler in the results there is no first place, so the text "P1" comes back
    // unchanged.
    EXPECT_EQ(SecondPostPitCar(QStringLiteral("P1"), results, cars, 0, leaders), u"P1");
    TScoreboard first;
    first.Index = 0;
    results.append(first);
    EXPECT_EQ(SecondPostPitCar(QStringLiteral("P1"), results, cars, 0, leaders), u"9");
    // "CP1" needs a class leader and does not fall back on the overall leader, car 9.
    EXPECT_EQ(SecondPostPitCar(QStringLiteral("CP1"), results, cars, 0, leaders), u"CP1");
    TClassLeader classLeader;
    classLeader.LeaderIndex = 0;
    leaders.append(classLeader);
    EXPECT_EQ(SecondPostPitCar(QStringLiteral("CP1"), results, cars, 0, leaders), u"9");
    EXPECT_EQ(SecondPostPitCar(QStringLiteral("12"), results, cars, 0, leaders), u"12");
}

TEST(MapRefreshCycle, GpsNoticeOnceEveryThirtySeconds)
{
    // Times are in days, so the fraction .5 is noon and a second is 1 / 86400.
    const double t = 46000.5;
    EXPECT_TRUE(GpsNoticeDue(0, t));
    EXPECT_FALSE(GpsNoticeDue(t, t + 29.0 / 86400));
    EXPECT_TRUE(GpsNoticeDue(t, t + 30.0 / 86400));
    EXPECT_TRUE(GpsNoticeText(t).startsWith(u"GPS car drawing skipped this tick: no GPS calibration yet "
                                            u"(SF_Longitude=0) @ 12:00:00.000"));
}

TEST(MapRefreshCycle, GpsDebugLines)
{
    const double t = 46000.75; // 18:00
    GpsCalibration gps;
    gps.SFLatitude = 39.7951234;
    gps.SFLongitude = -86.2345678;
    gps.LatitudeScale = 111000.5;
    gps.LongitudeScale = 900;
    EXPECT_EQ(GpsSkippedText(gps, t), u"GPS drawing skipped: SF_Longitude=-86.234568 SF_Latitude=39.795123 "
                                      u"LatitudeScale=111000.500 LongitudeScale=900.000 @ 18:00:00.000");
    EXPECT_EQ(GpsOffMapText(QStringLiteral("12"), 39.8, -86.1, QPoint(-40, 612), QSize(800, 600), t),
              u"GPS position off map: 12 Lat=39.800000 Lon=-86.100000 -> screen(-40,612) map size 800x600 @ "
              u"18:00:00.000");
}

TEST(MapRefreshCycle, GpsRangeOfTheView)
{
    GpsRangeInput input;
    input.SFLatitude = 40;
    input.SFLongitude = -86;
    input.LatitudeScale = 111000;
    input.LongitudeScale = 85000;
    input.MapScale = 0.5;
    // Start/finish is at the centre of the 200 x 100 view, so the latitude range is even around
    // 40: 50 / 111000 / 0.5 = 0.000901 degrees up and down.
    input.startFinish = QPoint(100, 50);
    input.width = 200;
    input.height = 100;
    const std::optional<GpsRangeText> range = GpsRange(input);
    ASSERT_TRUE(range);
    EXPECT_EQ(range->topLeft, QString::number(40 + 50 / 111000.0 / 0.5, 'f', 6) + u", " +
                                  QString::number(-86 - 100 / 85000.0 / 0.5, 'f', 6));
    EXPECT_TRUE(range->range.startsWith(u"GPS Range  Lat: 39.999099 to 40.000901   Lon: "));
    // A latitude scale this small gives no range at all, so callers must test the optional before
    // they read it.
    input.LatitudeScale = 1000;
    EXPECT_FALSE(GpsRange(input));
}

} // namespace
