/*
 * Fills the global model with cars, calls UpdateTrackStatusLists and checks the lists it makes:
 * cars on track, cars in the pit lane, and both joined together. Entries start at slot 1, so a
 * list of size 1 is empty, and each entry points to its car by index. The update also writes back
 * to the cars, for example their track position and crossing lap. Table tests reset the model for
 * every case, since the lists and cars are global. The last test compares the track order with one
 * worked out directly from the car records.
 */
#include "session/TrackStatusLists.h"

#include "OrderTestModel.h"
#include "RecordInsertion.h"
#include "session/TrackSettings.h"

namespace {

class TrackStatusListsTest : public OrderTestModel
{
protected:
    void SetUp() override
    {
        OrderTestModel::SetUp();
        // Runs after the base class set-up and gives each test the same four-line track; table
        // tests call it again for each case.
        resetModel();
    }

    // A practice session on a track of four timelines T0 to T3.
    static void resetModel()
    {
        ResetModelGlobals();
        LiveSessionInfo.RunType = QStringLiteral("P");
        Track.TimeLines.setLength(4);
        for (qint32 i = 0; i < 4; ++i) {
            Track.TimeLines[i].Name = QStringLiteral("T%1").arg(i);
            // Each line names itself as its track line, which marks it as a line on the track and
            // not in the pit lane.
            Track.TimeLines[i].TrackLine = Track.TimeLines[i].Name;
        }
    }

    // A car on track at timeline `line`, having crossed it at session time `crossed`.
    static TCompetitorInfo &trackCar(const char *number, qint32 line, qint32 crossed)
    {
        // Finish with the returned reference before adding another car, as the tests do, since a
        // growing list may move its elements.
        TCompetitorInfo &car = addCar(QString::fromLatin1(number));
        car.Telemetry.LastTimeLineIndex = line;
        // Both line indexes start out equal; a test that needs them to differ changes one
        // afterwards.
        car.Telemetry.TrackTimeLineIndex = line;
        car.Telemetry.LastCrossingTime = crossed;
        car.Telemetry.LastLine = Track.TimeLines[line].Name;
        return car;
    }

    static TCompetitorInfo &pitCar(const char *number, qint32 line = 0)
    {
        TCompetitorInfo &car = trackCar(number, line, 0);
        car.Status = QStringLiteral("IN PIT");
        // The pit status alone is not enough: the last line must also be one that keeps the car in
        // the pit lane, and PI does.
        car.Telemetry.LastLine = QStringLiteral("PI");
        return car;
    }

    static void raceWithLeaderOnLap(qint32 laps, const char *flag)
    {
        LiveSessionInfo.RunType = QStringLiteral("R");
        LiveSessionInfo.TrackStatus = QString::fromLatin1(flag);
        // Slot 0 is not used, so one leader needs a length of 2. The leader is the car at index 0,
        // which the caller still has to add, and Value is the number of laps.
        ResultsOrder.setLength(2);
        ResultsOrder[1].Index = 0;
        ResultsOrder[1].Value = laps;
    }

    static void checkPositions()
    {
        // Positions count on from the track cars into the pit lane cars, so each car's position
        // equals its slot in the joined list.
        for (qsizetype slot = 1; slot < TrackAndPitOrder.size(); ++slot)
            EXPECT_EQ(LiveCompetitors[TrackAndPitOrder[slot].Index].TrackPosition, slot);
    }
};

} // namespace

TEST_F(TrackStatusListsTest, CarsAreOnTrackInThePitLaneOrInNoList)
{
    struct Case
    {
        const char *number;
        const char *status;
        const char *lastLine;
        const char *expected; // T, P or -
    };
    // "Active" must match exactly, while the pit status is accepted in other case too. A car with
    // pit status is still on track when its last line is PO, PT1, PSS2 or a track line; with SFP,
    // PI or no line it is in the pit lane. The number PPS is left out in the pit lane but not on
    // track, and a car without a number is in no list.
    const Case cases[] = {
        {"1", "Active", "", "T"},     {"1", "active", "T1", "-"},   {"1", "Off-Track", "T1", "-"},
        {"1", "IN PIT", "PO", "T"},   {"1", "in Pit", "T3", "T"},   {"1", "IN PIT", "PT1", "T"},
        {"1", "IN PIT", "PSS2", "T"}, {"1", "IN PIT", "SFP", "P"},  {"1", "IN PIT", "PI", "P"},
        {"1", "IN PIT", "", "P"},     {"PPS", "IN PIT", "PI", "-"}, {"PPS", "IN PIT", "T2", "T"},
        {"", "Active", "T1", "-"},
    };
    for (const Case &c : cases) {
        resetModel();
        TCompetitorInfo &car = addCar(QString::fromLatin1(c.number));
        car.Status = QString::fromLatin1(c.status);
        car.Telemetry.LastLine = QString::fromLatin1(c.lastLine);
        // An old position that the update must replace: 1 for a car in a list and 0 for one in
        // none.
        car.TrackPosition = 9;
        UpdateTrackStatusLists(false, liveView());
        const QString where = TrackOrder.size() > 1     ? QStringLiteral("T")
                              : PitLaneOrder.size() > 1 ? QStringLiteral("P")
                                                        : QStringLiteral("-");
        EXPECT_EQ(where, QLatin1String(c.expected)) << c.number << " " << c.status << " " << c.lastLine;
        EXPECT_EQ(LiveCompetitors[0].TrackPosition, where == u"-" ? 0 : 1);
    }
}

TEST_F(TrackStatusListsTest, TrackOrderByLineThenCrossingTimeThenRank)
{
    trackCar("1", 1, 100);
    trackCar("2", 3, 900);
    trackCar("3", 1, 50); // crossed line 1 before car 1
    trackCar("4", 0, 0).Rank = 2;
    trackCar("5", 0, 0).Rank = 1; // no crossing times: the better rank
    TCompetitorInfo &corrected = trackCar("6", 2, 10);
    corrected.Telemetry.TrackTimeLineIndex = 0; // its last line is a track line: taken as it is
    // Its line index 3 equals that of the front car on track, yet a pit car comes after all track
    // cars in the joined list.
    pitCar("7").Telemetry.LastTimeLineIndex = 3;

    UpdateTrackStatusLists(false, liveView());

    EXPECT_EQ(numbersOf(TrackOrder), listOf({"2", "6", "3", "1", "5", "4"}));
    // Value holds the line index by which the car was placed.
    EXPECT_EQ(TrackOrder[1].Value, 3);
    EXPECT_EQ(numbersOf(TrackAndPitOrder), listOf({"2", "6", "3", "1", "5", "4", "7"}));
    checkPositions();
}

TEST_F(TrackStatusListsTest, RaceListStartsWithTheLeaderOnTheRoad)
{
    struct Case
    {
        const char *name;
        qint32 leaderLaps;
        const char *flag;
        std::initializer_list<const char *> expected;
    };
    // The road order 1, 2, 3, 4 is turned so that the leader comes first, and the pit car stays
    // last. Cars 2 and 3 are both on lap 6, but car 2 is further round, so it leads by crossing
    // lap and gives 2, 3, 4, 1. By rank car 3 leads, which gives 3, 4, 1, 2.
    const Case cases[] = {
        {"leader found by crossing lap", 3, "G", {"2", "3", "4", "1", "9"}},
        {"under U by rank", 3, "U", {"3", "4", "1", "2", "9"}},
        {"before the leader's first lap by rank", 0, "G", {"3", "4", "1", "2", "9"}},
    };
    for (const Case &c : cases) {
        resetModel();
        raceWithLeaderOnLap(c.leaderLaps, c.flag);
        // Road order 1, 2, 3, 4: car 2 leads on lap 6, car 3 leads the running order.
        TCompetitorInfo &first = trackCar("1", 3, 100);
        first.CrossingLap = 5;
        first.Laps = 4;
        first.Rank = 4;
        TCompetitorInfo &leader = trackCar("2", 2, 100);
        leader.CrossingLap = 6;
        leader.Laps = 5;
        leader.Rank = 2;
        leader.Telemetry.LastTimeLineIndex = 2;
        TCompetitorInfo &ranked = trackCar("3", 1, 100);
        ranked.CrossingLap = 6;
        ranked.Laps = 5;
        ranked.Rank = 1;
        TCompetitorInfo &lapped = trackCar("4", 0, 100);
        lapped.CrossingLap = 5;
        lapped.Laps = 4;
        lapped.Rank = 3;
        pitCar("9").CrossingLap = 5;

        UpdateTrackStatusLists(false, liveView());

        EXPECT_EQ(numbersOf(TrackAndPitOrder), listOf(c.expected)) << c.name;
        checkPositions();
        if (c.leaderLaps > 0 && QLatin1String(c.flag) == u"G") {
            // Index 3 is car 4 on crossing lap 5, against 6 for the leader, so it is one lap
            // behind.
            EXPECT_EQ(LiveCompetitors[3].LapsBLeader, 1) << c.name; // behind car 2 on the road
            EXPECT_EQ(LiveCompetitors[0].LapsBLeader, 0) << c.name; // ahead of it: not touched
            // In this case the Value of a pit lane entry is the car's crossing lap and not a line
            // index.
            EXPECT_EQ(PitLaneOrder[1].Value, 5);
        }
    }
}

TEST_F(TrackStatusListsTest, Issue9WithoutALeaderOnTheRoadTheTrackOrderIsKept)
{
    raceWithLeaderOnLap(0, "U");
    trackCar("1", 3, 100).Rank = 2;
    trackCar("2", 1, 100).Rank = 3;
    // The best rank belongs to a car in the pit lane. It is not among the track cars, so there is
    // no place from which to turn the list.
    pitCar("3").Rank = 1;

    UpdateTrackStatusLists(false, liveView());

    EXPECT_EQ(numbersOf(TrackAndPitOrder), listOf({"1", "2", "3"}));
    checkPositions();
}

TEST_F(TrackStatusListsTest, PitLaneOrder)
{
    PitLaneStartIndex = 2;
    pitCar("1", 1);
    pitCar("2", 3);
    pitCar("3", 2).Telemetry.ArrivalTime = 10;
    pitCar("4", 2).Telemetry.ArrivalTime = 5;
    UpdateTrackStatusLists(false, liveView());
    EXPECT_EQ(numbersOf(PitLaneOrder), listOf({"2", "4", "3", "1"}));

    // Merged: by pit-in time, cars without one after in the order met.
    const qint64 pitIn[] = {0, 5000, 3000, 0};
    // Only cars 2 and 3 get a stop, at 5000 and 3000, so car 3 goes first. Cars 1 and 4 have no
    // stop list at all and follow in model order.
    for (qsizetype i = 0; i < 4; ++i) {
        if (pitIn[i] > 0) {
            LiveCompetitors[i].PitStopList.setLength(1);
            LiveCompetitors[i].PitStopList[0].StartTime = pitIn[i];
        }
    }
    UpdateTrackStatusLists(true, liveView());
    EXPECT_EQ(numbersOf(PitLaneOrder), listOf({"3", "2", "1", "4"}));
    // No car is on track, so the joined list is the pit lane list alone.
    EXPECT_EQ(numbersOf(TrackAndPitOrder), listOf({"3", "2", "1", "4"}));
}

TEST_F(TrackStatusListsTest, CrossingLapOfTrackCarsWithoutALap)
{
    struct Case
    {
        const char *name;
        bool oval;
        const char *runType;
        const char *flag;
        qint64 elapsed;
        qint32 crossingLap;
        qint32 expected;
    };
    // In oval qualifying the flag decides: green gives lap 1 even without a time, and yellow sets
    // lap 1 back to 0 despite a time of 500. Otherwise an elapsed time raises lap 0 to 1. Without
    // a time a lap of 3 stays and -2 is raised to 0.
    const Case cases[] = {
        {"oval qualifying, green", true, "Q", "G", -1, 0, 1},
        {"oval qualifying, yellow", true, "Q", "Y", 500, 1, 0},
        {"with a time", false, "P", "G", 500, 0, 1},
        {"no time keeps a lap already set", false, "P", "G", -1, 3, 3},
        {"no time, below 1", false, "P", "G", -1, -2, 0},
    };
    for (const Case &c : cases) {
        resetModel();
        Track.Oval = c.oval;
        LiveSessionInfo.RunType = QString::fromLatin1(c.runType);
        LiveSessionInfo.TrackStatus = QString::fromLatin1(c.flag);
        TCompetitorInfo &car = addCar(QStringLiteral("1"));
        car.ElapsedTime = c.elapsed;
        car.CrossingLap = c.crossingLap;
        UpdateTrackStatusLists(false, liveView());
        EXPECT_EQ(LiveCompetitors[0].CrossingLap, c.expected) << c.name;
    }
}

TEST_F(TrackStatusListsTest, EmptyViewKeepsTheListsAndTeamCarIsRefreshed)
{
    // There are no cars yet, so the update has nothing to list and must leave this length of 3 as
    // it is.
    TrackOrder.setLength(3);
    UpdateTrackStatusLists(false, liveView());
    EXPECT_EQ(TrackOrder.size(), 3);

    trackCar("1", 1, 100);
    trackCar("2", 2, 100).Laps = 8;
    TeamCarIndex = 1;
    UpdateTrackStatusLists(false, liveView());
    EXPECT_EQ(TeamCar.Number, QStringLiteral("2"));
    EXPECT_EQ(TeamCar.TrackPosition, 1);
}

// Cars drawn from small pools: equal lines, equal, missing and (every other round) negative crossing times,
// equal ranks, cars in no list; then, as at the next crossings, a car or two moves on while the track order
// still holds the list before, and once a stale list. The track order is that of the rule read from the
// records every time.
TEST_F(TrackStatusListsTest, TrackOrderEqualsTheRuleReadFromTheRecords)
{
    // 0 and 100 appear twice, which makes ties frequent. The negative time is last so that a
    // smaller pool can leave it out.
    const qint32 crossings[] = {0, 0, 100, 100, 250, -30};
    const char *const statuses[] = {"Active", "Active", "Active", "active"};
    // The rule is not a plain sort order. With times -30 and 0, the first car is ahead by time,
    // but the second is also ahead by rank if its rank is better, since both times count as
    // missing. The result can then depend on the order in which cars are placed, so the expected
    // list is built by placing them from the records and not by sorting.
    const auto expectedOrder = [] {
        return PlaceOnRecords(
            LiveCompetitors, [](const TCompetitorInfo &c) { return c.Status == u"Active"; },
            [](const TCompetitorInfo &a, const TCompetitorInfo &b) {
                const qint32 lineA = a.Telemetry.TrackTimeLineIndex;
                const qint32 lineB = b.Telemetry.TrackTimeLineIndex;
                const qint64 keyA = a.Telemetry.LastCrossingTime;
                const qint64 keyB = b.Telemetry.LastCrossingTime;
                const bool ahead = lineA != lineB
                                       ? lineA > lineB
                                       : keyA < keyB || (keyA <= 0 && keyB <= 0 && a.Rank < b.Rank);
                return ahead ? Placing::Ahead : Placing::Stop;
            });
    };
    PoolDraw draw(14);
    for (int round = 0; round < 400; ++round) {
        resetModel();
        // Even rounds draw from all but the last crossing time and so have no negative ones; odd
        // rounds use the whole pool.
        const int pool = round % 2 == 0 ? int(std::size(crossings)) - 1 : int(std::size(crossings));
        const int count = draw.between(0, 14);
        for (int i = 0; i < count; ++i) {
            // The temporary byte array lives until the call has returned, so the pointer to its
            // text is valid inside trackCar.
            TCompetitorInfo &car = trackCar(QByteArray::number(i + 1).constData(), draw.between(0, 3),
                                            crossings[draw.between(0, pool - 1)]);
            car.Status = QString::fromLatin1(draw(statuses));
            car.Rank = draw.between(0, 5);
        }
        for (int step = 0; step < 4; ++step) {
            // With no cars there is no index to draw from, so the moves are skipped.
            if (step > 0 && count > 0) {
                for (int moved = draw.between(1, 2); moved > 0; --moved) {
                    TTelemetryData &sample = LiveCompetitors[draw.between(0, count - 1)].Telemetry;
                    // Both indexes get the same new line, as in trackCar. LastLine is not changed
                    // and still names the old one.
                    sample.LastTimeLineIndex = sample.TrackTimeLineIndex = draw.between(0, 3);
                    sample.LastCrossingTime = crossings[draw.between(0, pool - 1)];
                }
            }
            // (An empty view keeps the lists as they are.)
            if (step == 3 && count > 0) {
                // Index 40 belongs to no car, as there are at most 14, and it appears twice. An
                // update that starts from the previous order has to notice this and still arrive
                // at the order of the records.
                TrackOrder.setLength(3);
                TrackOrder[1].Index = 40;
                TrackOrder[2].Index = TrackOrder[1].Index;
            }
            UpdateTrackStatusLists(false, liveView());
            // Stops at the first difference, because later steps build on the list of this one;
            // the round and step tell where it happened.
            ASSERT_EQ(SlotsOf(TrackOrder), expectedOrder()) << "round " << round << ", step " << step;
            checkPositions();
        }
    }
}
