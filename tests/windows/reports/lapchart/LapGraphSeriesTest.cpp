/*
 * Checks the lap graph from the log table to the chart. LapGraphData::refresh turns SessionLog
 * rows into one list of (lap, position) points per car, and those lists become either a
 * tab-separated table or a ChartDoc. Cars are added before the refresh that reads their laps, and
 * later refreshes append to what was read. Most log cases insert their own rows, so each lap is
 * known; the last one fills the table by running a recorded race through the decoder.
 */
#include "windows/reports/lapchart/LapGraphSeries.h"

#include "feed/CompletedLap.h"
#include "feed/LapFeedFixture.h"
#include "storage/DbTable.h"
#include "support/QueryPlanWatch.h"
#include "support/RecordedFeed.h"
#include "windows/reports/lapchart/LapGraphDoc.h"

#include <map>

namespace {

class LapGraphSeriesTest : public LapFeedTest
{
protected:
    // Inserts straight into the table, past the decoder. Both ranks are given so that a test can
    // tell which of the two columns a series was read from.
    void log(const char *session, const char *car, int lap, int rank, int classRank)
    {
        DbTable table = m_db->connection().table(u"SessionLog");
        table.insert(table.row()
                         .set(u"SessionCode", QString::fromLatin1(session))
                         .set(u"Number", QString::fromLatin1(car))
                         .set(u"Laps", lap)
                         .set(u"Rank", rank)
                         .set(u"ClassRank", classRank));
    }
    // Lap becomes x and position y, in the order listed. The order counts, because the lists are
    // compared element by element.
    static QList<QPointF> points(std::initializer_list<std::pair<int, int>> laps)
    {
        QList<QPointF> all;
        for (const auto &[lap, rank] : laps)
            all << QPointF(lap, rank);
        return all;
    }

    LapGraphData data;
};

TEST_F(LapGraphSeriesTest, ReadsTheLiveSessionsPositionsOfEachCar)
{
    log(LiveCode, "5", 1, 2, 1);
    // Position 0 gives no point: the expected series goes from lap 1 straight to lap 3.
    log(LiveCode, "5", 2, 0, 0);
    log(LiveCode, "5", 3, 1, 1);
    // Same car, later lap, other session: if the session were not part of the query, a point (4,
    // 3) would follow.
    log("OTHER", "5", 4, 3, 2);
    // The quote in the number would break a statement that had the number pasted into its text.
    log(LiveCode, "5\"-1", 1, 9, 9);
    // The blanks are trimmed before the number is kept, which is why the next add of a bare 5 is
    // refused, even though it asks for class positions.
    ASSERT_TRUE(data.add(QStringLiteral(" 5 "), false));
    EXPECT_FALSE(data.add(QStringLiteral("5"), true)) << "a car already charted";
    ASSERT_TRUE(data.add(QStringLiteral("5\"-1"), true));
    QString error;
    ASSERT_TRUE(data.refresh(m_db->connection(), QString::fromLatin1(LiveCode), &error))
        << error.toStdString();
    ASSERT_EQ(data.series().size(), 2);
    EXPECT_EQ(data.series()[0].points, points({{1, 2}, {3, 1}}));
    EXPECT_EQ(data.series()[1].points, points({{1, 9}})) << "a number of any characters is a bound value";
}

TEST_F(LapGraphSeriesTest, ClassPositionsForASeriesAddedWhileOtherClassesAreExcluded)
{
    log(LiveCode, "5", 1, 4, 2);
    // The overall position is 3 but the class position is 0. The lap is left out, so the zero test
    // applies to the column being charted.
    log(LiveCode, "5", 2, 3, 0);
    data.add(QStringLiteral("5"), true);
    ASSERT_TRUE(data.refresh(m_db->connection(), QString::fromLatin1(LiveCode)));
    EXPECT_EQ(data.series()[0].points, points({{1, 2}}));
}

TEST_F(LapGraphSeriesTest, ReadingLapByLapEqualsReadingAtOnce)
{
    data.add(QStringLiteral("5"), false);
    // The position runs from 6 down to 1, one refresh per lap. Each refresh has to append exactly
    // one point and repeat none of the earlier ones.
    for (int lap = 1; lap <= 6; ++lap) {
        log(LiveCode, "5", lap, 7 - lap, 1);
        ASSERT_TRUE(data.refresh(m_db->connection(), QString::fromLatin1(LiveCode)));
    }
    // This one has read nothing yet, so its single refresh takes all six laps together.
    LapGraphData whole;
    whole.add(QStringLiteral("5"), false);
    ASSERT_TRUE(whole.refresh(m_db->connection(), QString::fromLatin1(LiveCode)));
    EXPECT_EQ(data.series()[0].points, whole.series()[0].points);
    // Without the count, two equally short or empty lists would also compare equal.
    EXPECT_EQ(whole.series()[0].points.size(), 6);
}

// A refresh reads only the car's laps past the last one it read, by the lap log's index on the car and its
// laps: neither the whole log nor all of the car's laps, however long the race.
TEST_F(LapGraphSeriesTest, ARefreshSeeksTheCarsNewLapsByIndex_Issue143)
{
    log(LiveCode, "5", 1, 2, 1);
    data.add(QStringLiteral("5"), false);
    QueryPlanWatch watch(m_db->connection());
    ASSERT_TRUE(data.refresh(m_db->connection(), QString::fromLatin1(LiveCode)));
    const QStringList plan = watch.plan(watch.statementWith(QStringLiteral("SELECT Laps, Rank")));
    ASSERT_FALSE(plan.isEmpty());
    // The plan text names the columns the index search uses. With Number alone the search would
    // step through all of the car's laps and discard the old ones; the bound on Laps starts it
    // after the last lap read.
    EXPECT_TRUE(plan.join(u' ').contains(u"(Number=? AND Laps>?)")) << plan.join(u'\n').toStdString();
    EXPECT_EQ(watch.scansOf({QStringLiteral("SessionLog")}).join(u'\n').toStdString(), "");
}

TEST(LapGraphCarTokens, BlanksSeparateCarsAndTwoSeparatorsInARowEndTheList)
{
    EXPECT_EQ(LapGraphCarTokens(QStringLiteral("5 12 27")), (QStringList{"5", "12", "27"}));
    // The comma and the blank after it are two separators with an empty token between them. That
    // empty token ends the list, so 12 is never reached.
    EXPECT_EQ(LapGraphCarTokens(QStringLiteral("5, 12")), QStringList{"5"});
    EXPECT_EQ(LapGraphCarTokens(QStringLiteral("  ")), QStringList{});
}

TEST(LapGraphTableText, LapColumnFromTheFirstToTheLastLapWithBlanksForShortSeries)
{
    QList<LapGraphSeries> series(2);
    series[0].points = {QPointF(0, 3), QPointF(1, 2), QPointF(2, 1)};
    // One lap against three: laps 1 and 2 must still get a cell for this series, filled with a
    // single blank, so that the columns stay aligned.
    series[1].points = {QPointF(0, 1)};
    // The final 1 is the number of decimals, hence 3.0. A series without a name still gets its
    // quoted, empty heading, and each row ends with a tab and a carriage return.
    EXPECT_EQ(LapGraphTableText(series, {QStringLiteral("Car 5"), QString()}, 1),
              QStringLiteral("#\t\"Car 5\"\t\"\"\t\r0\t3.0\t1.0\t\r1\t2.0\t \t\r2\t1.0\t \t\r"));
}

TEST(LapGraphDoc, PositionOneAtTheTopInTheCarsColourOrTheCharts)
{
    QList<LapGraphSeries> series(2);
    // No competitor has this number, so no car colour is found and the default for series index 0
    // applies. The second series stays empty and is still counted in the chart.
    series[0].number = QStringLiteral("no such car");
    series[0].points = {QPointF(1, 1), QPointF(2, 3)};
    const ChartDoc doc = LapGraphDoc(series, {}, clWhite);
    EXPECT_EQ(doc.title, QStringList{"Lap Chart"});
    EXPECT_EQ(doc.bottomAxis.title, u"Lap");
    EXPECT_EQ(doc.leftAxis.title, u"Position");
    ASSERT_EQ(doc.seriesCount(), 2);
    EXPECT_EQ(doc.series(0).width, 3);
    EXPECT_EQ(doc.series(0).color, DefaultSeriesColor(0));
    EXPECT_LT(doc.series(0).points[1].y, doc.series(0).points[0].y) << "position 3 below position 1";
    EXPECT_EQ(doc.leftAxis.customLabels.first().text, u"1");
}

// A graph brought up to its series' new laps is the graph built from them whole, its series keeping every
// point they had; a graph of other series is left as it was.
TEST(LapGraphDoc, NewLapsAreAddedToTheSeriesAsABuildOfThemWholeHasThem_Issue164)
{
    QList<LapGraphSeries> series(2);
    series[0].points = {QPointF(1, 1), QPointF(2, 3)};
    series[1].points = {QPointF(1, 2)};
    ChartDoc graph = LapGraphDoc(series, {}, clWhite);
    // Taken before the points are added and compared at the end. An unchanged value shows that the
    // series was extended in place and not replaced.
    const quint64 run = graph.series(0).keptRun();
    series[0].points << QPointF(3, 2);
    // Position 25 lies far below the 3 the graph was built with, so the position axis and its
    // labels have to be worked out again as well.
    for (int lap = 2; lap <= 30; ++lap)
        series[1].points << QPointF(lap, 25);

    ASSERT_TRUE(AddLapGraphPoints(graph, series));
    const ChartDoc whole = LapGraphDoc(series, {}, clWhite);
    for (int k = 0; k < 2; ++k) {
        QList<QPointF> added, built;
        for (const ChartPoint &point : graph.series(k).points)
            added << QPointF(point.x, point.y);
        for (const ChartPoint &point : whole.series(k).points)
            built << QPointF(point.x, point.y);
        EXPECT_EQ(added, built) << k;
        EXPECT_EQ(graph.series(k).keptCount(), graph.series(k).count()) << k;
    }
    EXPECT_EQ(graph.series(0).keptRun(), run);
    EXPECT_EQ(graph.leftAxis.customLabels, whole.leftAxis.customLabels);

    // One series against the graph's two: the graph cannot be continued from this list.
    EXPECT_FALSE(AddLapGraphPoints(graph, series.mid(0, 1)));
    // Five points against the 30 already drawn is no continuation either. The refusal must come
    // before anything is changed, so the graph still has 30.
    series[1].points.resize(5);
    EXPECT_FALSE(AddLapGraphPoints(graph, series));
    EXPECT_EQ(graph.series(1).count(), 30);
}

// The demo race through the real decoder: each car's series equals the positions its `$C` lines gave,
// lap by lap.
TEST_F(LapGraphSeriesTest, EverySeriesFollowsItsCarsReportedPositions)
{
    const QList<QByteArray> lines = RecordedFeedLines(DemoRaceLog());
    gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
    // Built from the raw lines, independently of the database. The maps sort by key, so laps come
    // out ascending, and a lap reported twice keeps the later position.
    std::map<QString, std::map<int, int>> reported; // car → lap → position
    for (const QByteArray &line : lines) {
        process(line);
        if (!line.startsWith("$C"))
            continue;
        // Fields are split at the byte A6 and the numbers are hexadecimal, so a lap sent as 1A is
        // lap 26.
        const QList<QByteArray> f = line.split('\xa6');
        const int rank = f[CompletedLap::Rank].toInt(nullptr, 16);
        // Positions of 0 or from MaxRank up yield no point, so they are left out of the
        // expectation too.
        if (rank > 0 && rank < CompletedLap::MaxRank)
            reported[QString::fromLatin1(f[CompletedLap::Number])][f[CompletedLap::Laps].toInt(nullptr, 16)] =
                rank;
    }
    // An empty map would let the comparison loop below pass without comparing anything.
    ASSERT_EQ(reported.size(), 8u);
    for (const auto &[car, laps] : reported)
        data.add(car, false);
    ASSERT_TRUE(data.refresh(m_db->connection(), LiveSessionInfo.SessionCode));
    for (const LapGraphSeries &series : data.series()) {
        QList<QPointF> expected;
        for (const auto &[lap, rank] : reported[series.number])
            expected << QPointF(lap, rank);
        EXPECT_EQ(series.points, expected) << "car " << series.number.toStdString();
    }
}

} // namespace
