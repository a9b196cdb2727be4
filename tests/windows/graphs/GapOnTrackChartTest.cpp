#include "windows/graphs/GapOnTrackChart.h"

#include "GapChartFixture.h"
#include "feed/TwoClassRace.h"
#include "session/LapInfoTable.h"
#include "windows/graphs/LapPointRules.h"

namespace {

// A race of car 1 (60 s laps, the leader) and car 2 (150 s laps, lapped): car 2's first lap ends 30 s
// after the leader completed lap 2, its second 60 s after the leader completed lap 4.
class GapOnTrackChartTest : public GapChartFixture
{
protected:
    void SetUp() override
    {
        racer(QStringLiteral("1"), laps(5, 60000));
        TCompetitorInfo &lapped = racer(QStringLiteral("2"), laps(2, 150000));
        lapped.LapList[1].LeaderLap = 2;
        lapped.LapList[2].LeaderLap = 4;
        finishRace();
    }

    // Four timelines; lap n of car 2 crosses them with gaps 1, 2, 0 and 4 s.
    void fourLines()
    {
        for (const char *name : {"SF", "T1", "T2", "T3"}) {
            TTimeLine line;
            line.Name = QLatin1String(name);
            Track.TimeLines.append(line);
        }
        for (TLapTimes &lap : LiveCompetitors[1].LapList) {
            lap.Crossings.setLength(4);
            for (int k = 0; k < 4; ++k)
                lap.Crossings[k].GapOnTrack = k == 2 ? 0 : (k + 1) * 1000;
        }
    }
};

using Points = QList<std::pair<double, double>>;

Points points(const ChartSeries &series)
{
    Points result;
    for (const ChartPoint &point : series.points)
        result.append({point.x, point.y});
    return result;
}

} // namespace

TEST_F(GapOnTrackChartTest, GapToLeaderIsTheRoadGapAtTheLeadersLap)
{
    check("mnuGapToLeaderAnalysis");
    build(BuildGapToLeader, {"1", "2"});
    ASSERT_EQ(counter, 2);
    EXPECT_EQ(window.chart.title, QStringList{"Gap To Leader Analysis"});
    EXPECT_EQ(window.chart.leftAxis.title, "Gap To Leader (s)");
    // The leader is its own lap leader: 0 at every lap.
    EXPECT_EQ(ys(titled("1")), QList<double>(5, 0.0));
    // The lapped car sits at the race lap its lap goes with, its gap the time on the road.
    EXPECT_EQ(points(titled("2")), (Points{{2, 30}, {4, 60}}));
    EXPECT_EQ(labels(titled("2")), (QStringList{"2", "4"}));
}

TEST_F(GapOnTrackChartTest, LapWithoutALeaderRowGetsNoPoint)
{
    check("mnuGapToLeaderAnalysis");
    LiveCompetitors[1].LapList[2].LeaderLap = 40;      // past the lap order table
    LapOrderTable[2] = DynArray<TLapInfo>{TLapInfo{}}; // a row without its first car
    build(BuildGapToLeader, {"2"});
    EXPECT_TRUE(series(0).points.isEmpty());
}

TEST_F(GapOnTrackChartTest, GapOnTrackPerLapOrPerLine)
{
    fourLines();
    LiveCompetitors[1].LapList[1].GapOnTrack = 0;
    LiveCompetitors[1].LapList[2].GapOnTrack = 2500;
    check("mnuGapOnTrackAnalysis");
    build(BuildGapOnTrack, {"2"});
    // One point per lap, a gap of 0 drawn.
    EXPECT_EQ(points(series()), (Points{{2, 0}, {4, 2.5}}));
    EXPECT_EQ(window.chart.bottomAxis.increment, 1);

    check("mnuGapAtEachLine");
    build(BuildGapOnTrack, {"2"});
    // Per timeline: x from the race lap in steps of a third, the empty gap left out.
    EXPECT_EQ(points(series()), (Points{{2, 1}, {2 + 1.0 / 3, 2}, {3, 4}, {4, 1}, {4 + 1.0 / 3, 2}, {5, 4}}));
    EXPECT_EQ(labels(series()), (QStringList{"2-SF", "2-T1", "2-T3", "4-SF", "4-T1", "4-T3"}));
    EXPECT_EQ(window.chart.bottomAxis.labelAngle, 45);
    EXPECT_EQ(window.chart.bottomAxis.increment, 0);

    // Three timelines: one point per lap again.
    Track.TimeLines.setLength(3);
    build(BuildGapOnTrack, {"2"});
    EXPECT_EQ(points(series()), (Points{{2, 0}, {4, 2.5}}));
}

// A gap taken at a pit-lane line is the time since the car before passed it (the whole session for the
// first car in): a lap that ended in the pit lane shows the gap at its last line on track, or no point, and
// the per-line chart leaves pit-lane lines out.
TEST_F(GapOnTrackChartTest, APitLapShowsItsLastGapOnTrack_Issue141)
{
    fourLines();
    Track.TimeLines[3].Pit = true; // T3 as the pit-in line
    TLapTimes &pitLap = LiveCompetitors[1].LapList[2];
    pitLap.LapStatus = QStringLiteral("P");
    pitLap.GapOnTrack = 1200000;
    for (int k = 0; k < 4; ++k)
        pitLap.Crossings[k].ElapsedTime = 100000 + k * 10000;
    LiveCompetitors[1].LapList[1].GapOnTrack = 1500;
    check("mnuGapOnTrackAnalysis");
    build(BuildGapOnTrack, {"2"});
    // T1 (2 s) is the pit lap's last line on track with a gap; T3's is a pit-lane gap.
    EXPECT_EQ(points(series()), (Points{{2, 1.5}, {4, 2}}));

    for (TCrossingInfo &crossing : pitLap.Crossings)
        crossing.GapOnTrack = 0;
    build(BuildGapOnTrack, {"2"});
    EXPECT_EQ(points(series()), (Points{{2, 1.5}}));

    check("mnuGapAtEachLine");
    build(BuildGapOnTrack, {"2"});
    EXPECT_FALSE(labels(series()).contains(u"2-T3"));
    EXPECT_TRUE(labels(series()).contains(u"2-T1"));
}

TEST_F(GapOnTrackChartTest, TimeAxesPlotDayFractionsLabelledAsClockTimes)
{
    check("mnuGapOnTrackAnalysis");
    check("mnuvsTimeOfDay");
    build(BuildGapOnTrack, {"2"});
    ASSERT_EQ(series().count(), 2);
    EXPECT_DOUBLE_EQ(series().points[0].x, (StartOfDayMs + 150000) / 86400000.0);
    EXPECT_EQ(labels(series()), (QStringList{"13:02:30", "13:05:00"}));
    EXPECT_TRUE(series().xDateTime);
    EXPECT_EQ(window.chart.bottomAxis.title, "Time Of Day");
}

// The class chart measures every car against the leader of the user's class.
TEST_F(GapOnTrackChartTest, ClassLeaderIsTheFirstCarOfTheOwnClassInTheRow)
{
    ResetModelGlobals();
    LiveSessionInfo.RunType = QStringLiteral("R");
    LiveSessionInfo.TicksPerMs = 1;
    racer(QStringLiteral("1"), laps(3, 60000));
    racer(QStringLiteral("7"), laps(3, 62000)).Class = QStringLiteral("P");
    racer(QStringLiteral("8"), laps(3, 65000)).Class = QStringLiteral("P");
    for (TCompetitorInfo &car : LiveCompetitors) {
        car.ClassNr = classIndex(car.Class);
        for (qsizetype n = 1; n < car.LapList.size(); ++n)
            car.LapList[n].ClassLeaderLap = int(n);
    }
    finishRace();
    TeamCar = LiveCompetitors[2]; // car 8, class P
    // Row 3 holds an empty slot before the class P cars: no class leader there.
    const DynArray<TLapInfo> &row = LapOrderTable[3];
    LapOrderTable[3] = DynArray<TLapInfo>{TLapInfo{}, row[1], TLapInfo{}, row[2], row[3]};

    check("mnuGapToClassLeaderAnalysis");
    build(BuildGapToLeader, {"1", "8"});
    EXPECT_EQ(window.chart.title, QStringList{"Gap To Class Leader Analysis"});
    EXPECT_EQ(points(titled("1")), (Points{{1, -2}, {2, -4}}));
    EXPECT_EQ(points(titled("8")), (Points{{1, 3}, {2, 6}}));
}

TEST_F(GapOnTrackChartTest, MaxLapsShowsTheLastLapsUpToTheTop)
{
    check("mnuGapOnTrackAnalysis");
    check("mnuMaxLaps");
    window.MaxLapsToGraph = 10;
    const struct
    {
        int laps;
        double minimum, maximum;
    } cases[] = {{45, 35, 45}, {8, 0, 8}};
    for (const auto &c : cases) {
        ResetModelGlobals();
        LiveSessionInfo.RunType = QStringLiteral("R");
        racer(QStringLiteral("1"), laps(c.laps, 60000));
        build(BuildGapOnTrack, {"1"});
        EXPECT_EQ(window.chart.bottomAxis.minimum(), c.minimum) << c.laps;
        EXPECT_EQ(window.chart.bottomAxis.maximum(), c.maximum) << c.laps;
    }
}

TEST_F(GapOnTrackChartTest, PointColoursByYellowPitAndTyre)
{
    TLapTimes &lap = LiveCompetitors[1].LapList[1];
    lap.TrackStatus = QStringLiteral("Y");
    lap.LapStatus = QStringLiteral("P");
    lap.TireType = QStringLiteral("W");
    check("mnuGapOnTrackAnalysis");
    check("mnuYellowLaps");
    check("mnuPitStops");
    build(BuildGapOnTrack, {"2"});
    EXPECT_EQ(series().points[0].color, LapColor::Red);
    EXPECT_EQ(series().points[1].color, ChartPoint::SeriesColor);

    check("mnuTireType");
    build(BuildGapOnTrack, {"2"});
    EXPECT_EQ(series().points[0].color, LapColor::Aqua);
    EXPECT_FALSE(series().colorEachSegment);
}

TEST_F(GapOnTrackChartTest, OutsideARaceOnlyTheTitleShows)
{
    LiveSessionInfo.RunType = QStringLiteral("P");
    for (const auto &[item, title] :
         {std::pair{"mnuGapOnTrackAnalysis", "Gap On Track Analysis - Not available for non-Race sessions"},
          std::pair{"mnuGapToLeaderAnalysis",
                    "Gap To Leader Analysis - Not available for non-Race sessions"}}) {
        check(item);
        build(QLatin1String(item) == u"mnuGapOnTrackAnalysis" ? BuildGapOnTrack : BuildGapToLeader,
              {"1", "2"});
        EXPECT_EQ(counter, 0);
        EXPECT_EQ(window.chart.title, QStringList{QLatin1String(title)});
    }
}

// The two-class race decoded into the model, car 5 (second in GTD) the team car: each lap of car 5 is
// measured against the GTD leader, car 9, at the lap car 9 had completed by then (lap 3, at 525 s, against
// car 9's fourth lap at 480 s).
TEST_F(GapOnTrackChartTest, Issue139GapToTheClassLeaderInADecodedRace)
{
    ResetModelGlobals();
    TwoClassRace::run();
    BuildLapInfoTable(false);
    TeamCar = TwoClassRace::car("5");
    check("mnuGapToClassLeaderAnalysis");
    build(BuildGapToLeader, {"5"});
    EXPECT_EQ(points(titled("5")), (Points{{1, 55}, {2, 110}, {4, 45}}));
}
