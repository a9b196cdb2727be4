/*
 * Checks the extra lines that virtual cars add to a gap chart. Tests fill the race with racer and
 * close it with finishRace, then set up a chart against the current leader. Entries in the
 * window's VirtualCars list are made by clicking the menu item and answering its prompts, or
 * written directly, and the drawing turns them into series beside the real cars. Laps projected
 * past the end of a car's run and the number of lap lines are covered as well.
 */
#include "windows/graphs/VirtualCars.h"

#include "GapChartFixture.h"
#include "common/Colors.h"
#include "windows/graphs/GapCommands.h"

namespace {

class VirtualCarsTest : public GapChartFixture
{
protected:
    // A window charting the gap analysis of the cars against the current leader, refreshed by its commands.
    void chartAgainstLeader(const QStringList &cars)
    {
        window.CarList = cars;
        check("mnuCustomCarList");
        check("mnuGapAnalysis");
        check("mnuvsCurrentLeader");
    }

    // Titles come in series order, so comparing them also checks that a car's virtual lines follow
    // the real cars.
    QStringList titles() const
    {
        QStringList found;
        for (const ChartSeries &s : window.chart.allSeries())
            found.append(s.title);
        return found;
    }
};

} // namespace

TEST_F(VirtualCarsTest, AddVirtualCarAddsATimeOffsetCarOrLapLinesAndRemovesThem)
{
    const struct
    {
        const char *name;
        // A highlighted series title can supply the car: "12-Smith" and "12-1 Lap" both give 12
        // and skip the first prompt. "1-Lap" belongs to the leader lines, so the command stops
        // without asking anything.
        QString highlighted;
        QList<std::optional<QString>> answers;
        QStringList before;
        // In these entries "12G2.5" is car 12 moved by 2.5 s, "12L" its lap lines and "L" the
        // lines behind the leader. Answering 0 or nothing removes both kinds for car 12 and leaves
        // "7G1" and "L" alone.
        QStringList after;
        int questions;
    } cases[] = {
        {"an offset", {}, {"12", "2.5"}, {}, {"12G2.5"}, 2},
        {"lap lines", {}, {"12", "L"}, {"12G2.5"}, {"12G2.5", "12L"}, 2},
        {"0 clears the car's own", {}, {"12", "0"}, {"12G2.5", "12L", "7G1", "L"}, {"7G1", "L"}, 2},
        {"blank clears too", {}, {"12", ""}, {"12G-1"}, {}, 2},
        {"not a number", {}, {"12", "soon"}, {}, {}, 2},
        {"the highlighted car's series", "12-Smith", {"1"}, {}, {"12G1"}, 1},
        {"a highlighted lap line of a car", "12-1 Lap", {"L"}, {}, {"12L"}, 1},
        {"a lap-behind-leader line names no car", "1-Lap", {}, {"L"}, {"L"}, 0},
        {"no car given", {}, {std::nullopt}, {}, {}, 1},
    };
    racer(QStringLiteral("12"), laps(3, 60000));
    finishRace();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The dialogs are shared by all rows and their questions add up, so each row counts from
        // where the last one ended.
        const qsizetype asked = dialogs.questions().size();
        chartAgainstLeader({QStringLiteral("12")});
        window.HighlightedSeries = c.highlighted;
        window.VirtualCars = c.before;
        for (const std::optional<QString> &answer : c.answers)
            dialogs.queueInput(answer);
        click("mnuAddVirtualCar");
        EXPECT_EQ(window.VirtualCars, c.after);
        EXPECT_EQ(dialogs.questions().size() - asked, c.questions);
        EXPECT_EQ(dialogs.pendingReplies(), 0);
    }
}

TEST_F(VirtualCarsTest, TimeOffsetCarRunsItsSecondsBehindItsCarInTheCarsColour)
{
    racer(QStringLiteral("12"), {60000, 61000, 62000});
    // Car 7 is faster on every lap, 177 s in all against 183 s, so car 12 has a gap of its own for
    // the offset to be added to. Car 7 is not listed and gets no series.
    racer(QStringLiteral("7"), laps(3, 59000));
    finishRace();
    chartAgainstLeader({QStringLiteral("12")});
    dialogs.queueInput(QStringLiteral("12"));
    dialogs.queueInput(QStringLiteral("2.5"));
    click("mnuAddVirtualCar");
    ASSERT_EQ(titles(), (QStringList{"12", "12-2.5s"}));
    const ChartSeries &car = series(0);
    const ChartSeries &shifted = series(1);
    EXPECT_EQ(shifted.color, car.color);
    ASSERT_EQ(shifted.count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(shifted.points[i].y, car.points[i].y + 2.5, 1e-9);
}

TEST_F(VirtualCarsTest, LapLinesSpanTheLargestGapDrawn)
{
    // Car 7 ends 95 s behind leader 12, which averages 40 s a lap: 95 / 40 truncates to 2 lines.
    racer(QStringLiteral("12"), laps(4, 40000));
    racer(QStringLiteral("7"), {40000, 40000, 40000, 135000});
    finishRace();
    chartAgainstLeader({QStringLiteral("12"), QStringLiteral("7")});
    window.VirtualCars = {QStringLiteral("12L")};
    gapChart(window.CarList);
    ASSERT_EQ(titles(), (QStringList{"12", "7", "12-1 Lap", "12-2 Lap"}));
    EXPECT_EQ(xs(titled("12-1 Lap")), (QList<double>{1, 2, 3}));
    EXPECT_EQ(ys(titled("12-1 Lap")), (QList<double>{40, 40, 40}));
    // A point on the second line needs two further laps of the car: four laps leave two points,
    // each 40 + 40 = 80 s. The first line needs one further lap and has three.
    EXPECT_EQ(ys(titled("12-2 Lap")), (QList<double>{80, 80}));
    EXPECT_EQ(titled("12-1 Lap").color, series(0).color);
}

TEST_F(VirtualCarsTest, LapBehindLeaderLinesFollowTheLapLeaders)
{
    QList<qint64> leaderLaps = laps(30, 60000);
    // This list counts from 0, so index 4 is lap 5, while LapList holds lap 5 at index 5.
    leaderLaps[4] = 90000; // lap 5 under yellow
    TCompetitorInfo &leader = racer(QStringLiteral("1"), leaderLaps);
    leader.LapList[5].TrackStatus = QStringLiteral("Y");
    finishRace();
    chartAgainstLeader({QStringLiteral("1")});
    window.VirtualCars = {QStringLiteral("L")};
    window.menu.item(QStringLiteral("mnuLapStatus"))->setVisible(true);
    check("mnuLapStatus");
    gapChart(window.CarList);
    const ChartSeries &line = titled(QStringLiteral("1-Lap"));
    // Each point needs the following lap, so 30 laps give 29 points.
    ASSERT_EQ(line.count(), 29);
    EXPECT_EQ(xs(line).first(), 1);
    EXPECT_EQ(xs(line).last(), 29);
    // At lap j: the leader of lap j + 1 finished it a lap's time after the reference finished lap j.
    EXPECT_EQ(line.points[3].y, 90);
    // The point at index 3 is lap 4 and takes the 90 s of lap 5; the one at index 5 is lap 6 and
    // takes the 60 s of lap 7.
    EXPECT_EQ(line.points[5].y, 60);
    EXPECT_EQ(line.color, clBlack);
    // Index 4 is lap 5. Its yellow status gives the point a colour of its own, while the next
    // point keeps the marker that stands for the series colour.
    EXPECT_EQ(line.points[4].color, clBlack) << "the leader's yellow lap";
    EXPECT_EQ(line.points[5].color, ChartPoint::SeriesColor);
    EXPECT_EQ(titled(QStringLiteral("2-Lap")).count(), 0) << "one line spans a gap of 0";
}

TEST_F(VirtualCarsTest, ExtrapolatedLapsCarryARunningCarOnAtItsRollingAverage)
{
    const struct
    {
        const char *status;
        int projected;
    } cases[] = {{"Active", 5}, {"IN PIT", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        // Each row adds car 7 afresh, so the one from the row before has to go.
        LiveCompetitors.clear();
        TCompetitorInfo &car = racer(QStringLiteral("7"), laps(20, 41000));
        car.Status = QLatin1String(c.status);
        finishRace();
        chartAgainstLeader({QStringLiteral("7")});
        // Over elapsed time the distance between two points is a lap time, which lets the
        // projected laps be measured.
        check("mnuvsElapsedTime");
        window.ExtrapolateLaps = 5;
        gapChart(window.CarList);
        ASSERT_EQ(series().count(), 20 + c.projected);
        for (int k = 20; k < 20 + c.projected; ++k) {
            const ChartPoint &point = series().points[k];
            // The x values are in days, so the difference times 86400 is in seconds. The first
            // projected point, at index 20, is measured from the last real one.
            EXPECT_NEAR((point.x - series().points[k - 1].x) * 86400, 41, 1e-6);
            EXPECT_EQ(point.color, LightenColorByPercent(series().color, 50));
            // The car is alone and so its own leader, which keeps its gap at 0 in the projected
            // laps too.
            EXPECT_EQ(point.y, 0);
        }
    }
}

TEST_F(VirtualCarsTest, ExtrapolateLapsTakesAWholeNumberAndChecksItsItemWhileAboveZero)
{
    const struct
    {
        QString answer;
        qint32 laps;
        bool checkedAfter;
    } cases[] = {{"5", 5, true}, {"text", 5, true}, {"0", 0, false}};
    // The rows run in order on one window: "text" keeps the 5 stored by the row before it, and 0
    // then clears both value and check mark.
    for (const auto &c : cases) {
        dialogs.queueInput(c.answer);
        click("mnuExtrapolateLaps");
        EXPECT_EQ(window.ExtrapolateLaps, c.laps) << c.answer.toStdString();
        EXPECT_EQ(checked("mnuExtrapolateLaps"), c.checkedAfter) << c.answer.toStdString();
    }
}

TEST_F(VirtualCarsTest, LapLineCountIsCappedAndNeedsAnAverageLap)
{
    const struct
    {
        const char *name;
        qint64 elapsedMs;
        int laps;
        // The gap is in seconds and the elapsed time in milliseconds. 400000 over 10 laps averages
        // 40 s, so 95 / 40 gives 2 lines.
        double largestGap;
        // The deeper of the two counts wins: a gap of 10 s gives no line at 40 s a lap, but a car
        // 3 laps down asks for 3.
        int depth;
        // The laps driven are the cap: 500 / 40 would be 12 lines, but 2 laps allow 2. With no
        // elapsed time there is no average to divide by, and the count is 0 even with a depth of
        // 1.
        int lines;
    } cases[] = {
        {"largest gap over the average lap", 400000, 10, 95, 1, 2},
        {"the most laps down", 400000, 10, 10, 3, 3},
        {"no more lines than laps", 80000, 2, 500, 1, 2},
        {"no average lap", 0, 10, 95, 1, 0},
    };
    for (const auto &c : cases) {
        TCompetitorInfo car;
        car.ElapsedTime = c.elapsedMs;
        car.Laps = c.laps;
        GraphBuild step{window, window.chart};
        // The highest gap and the depth are set by hand, so the count is tested without drawing a
        // chart.
        step.gap.yHighest = c.largestGap;
        step.gap.lapsDownDepth = c.depth;
        EXPECT_EQ(LapLineCount(step, car), c.lines) << c.name;
    }
}
