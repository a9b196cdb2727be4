/*
 * Checks the gap, tow, lap comparison and average charts against a recorded race. The fixture
 * feeds the recorded lines through the decoder, then fills the window's car list from the
 * resulting competitors and lends the window the session database. Each test builds a chart from
 * that state and works out the expected values separately, from the raw log fields or from a
 * query. Lower limits on the number of compared points keep some tests from passing when there was
 * little or nothing to compare.
 */
#include "common/Tokens.h"
#include "feed/CompletedLap.h"
#include "feed/LapFeedFixture.h"
#include "session/LapInfoTable.h"
#include "windows/graphs/AverageLapChart.h"
#include "windows/graphs/GapOnTrackChart.h"
#include "windows/graphs/GraphBuild.h"
#include "windows/graphs/GraphWindowState.h"
#include "windows/graphs/LapComparisonChart.h"
#include "windows/graphs/TowChart.h"

#include <QSqlQuery>
#include <map>

namespace {

// The simulator's oval race decoded headless into a temporary session database; each chart is checked
// against the log's `$C` lines (the last line of each car and lap) or plain SQL over the lap log.
class RaceChartsTest : public LapFeedTest
{
protected:
    using Line = QList<QByteArray>;

    // The order matters: the base class prepares what the decoder needs, the lines must be decoded
    // before the lap table is built, and the car list is read from the competitors that decoding
    // produced.
    void SetUp() override
    {
        LapFeedTest::SetUp();
        lines = recordedRaceLines();
        for (const QByteArray &line : std::as_const(lines))
            process(line);
        BuildLapInfoTable(false);
        for (const TCompetitorInfo &car : std::as_const(LiveCompetitors))
            window.CarList.append(car.Number);
        // The window gets a pointer to the fixture's own connection and does not own it.
        window.sessionDatabase = [this] { return &m_db->connection(); };
    }

    // Per car and lap, the fields of its last `$C` line.
    std::map<QString, std::map<int, Line>> lapsFromLog() const
    {
        // Keyed by lap number, so laps run in ascending order whatever the order of the lines, and
        // a later line for the same car and lap replaces the earlier one.
        std::map<QString, std::map<int, Line>> found;
        for (const QByteArray &line : lines) {
            if (!line.startsWith("$C"))
                continue;
            const Line f = line.split(FeedFieldSeparator);
            // Lines too short to reach the track status field are skipped, so that field can be
            // read from every line kept.
            if (f.size() > CompletedLap::TrackStatus)
                found[QString::fromLatin1(f[CompletedLap::Number])][hex(f[CompletedLap::Laps])] = f;
        }
        return found;
    }

    // Numbers in the feed are hexadecimal: 1E is lap 30. A field that does not parse gives 0.
    static int hex(const QByteArray &field) { return field.toInt(nullptr, 16); }
    // Times are hexadecimal counts of ten-thousandths of a second: 2710 is 10000, or 1 second.
    static double seconds(const QByteArray &field) { return double(field.toLongLong(nullptr, 16)) / 10000.0; }

    // Runs a builder with one chart type checked.
    void build(void (*builder)(GraphBuild &), const char *item)
    {
        // The menu choice comes first because builders get their options through the window.
        // Options a test checked itself beforehand, such as the zero base, are still set when the
        // builder runs.
        window.menu.setChecked(QLatin1String(item));
        GraphBuild step{window, window.chart};
        builder(step);
        window.chart.truncateSeries(step.counter);
    }

    QList<QByteArray> lines;
    GraphWindowState window;
};

} // namespace

TEST_F(RaceChartsTest, GapToLeaderOnTheLeadLapIsTheLogsTimeBehindTheLeader)
{
    // The gaps are compared as race gaps, so a recording of another run type stops the test here.
    ASSERT_EQ(LiveSessionInfo.RunType, u"R");
    const auto log = lapsFromLog();
    build(BuildGapToLeader, "mnuGapToLeaderAnalysis");
    ASSERT_EQ(window.chart.seriesCount(), window.CarList.size());
    qsizetype compared = 0;
    for (const ChartSeries &series : window.chart.allSeries()) {
        const auto ofCar = log.find(series.title);
        ASSERT_NE(ofCar, log.end()) << series.title.toStdString();
        for (const ChartPoint &point : series.points) {
            const auto line = ofCar->second.find(int(point.x));
            // Skips points whose lap has no log line, and laps on which the car was one or more
            // laps down; the time behind is compared just on the lead lap.
            if (line == ofCar->second.end() || hex(line->second[CompletedLap::LapsBehindLeader]) != 0)
                continue;
            EXPECT_NEAR(point.y, seconds(line->second[CompletedLap::TimeBehindLeader]), 1e-9)
                << series.title.toStdString() << " lap " << point.x;
            ++compared;
        }
    }
    // Without this floor the test would pass even if the loop above had skipped each point.
    EXPECT_GE(compared, 20);
}

TEST_F(RaceChartsTest, TowChartHasOnePointPerGreenTimedLap)
{
    const auto log = lapsFromLog();
    build(BuildTowAnalysis, "mnuTowAnalysis");
    qsizetype points = 0;
    for (const ChartSeries &series : window.chart.allSeries()) {
        qsizetype green = 0;
        // The condition adds 1 for a lap that counts and 0 otherwise. Lap 0, laps with a status
        // other than T, laps not under green and laps without a time are left out.
        for (const auto &[lap, f] : log.at(series.title))
            green += lap >= 1 && f[CompletedLap::LapStatus] == "T" && f[CompletedLap::TrackStatus] == "G" &&
                     seconds(f[CompletedLap::LapTime]) > 0;
        // Compares just the number of points per car, not their values.
        EXPECT_EQ(series.count(), green) << series.title.toStdString();
        points += series.count();
    }
    EXPECT_GE(points, 10); // the short race runs mostly under caution
}

TEST_F(RaceChartsTest, ZeroBaseBestLapEndsAtTheLogsFastTime)
{
    const auto log = lapsFromLog();
    // Both options must be set before the build: the chart compares with the best lap and starts
    // from a base of zero, so its values are lap times rather than differences.
    window.menu.setChecked(QStringLiteral("mnuBaseLapZero"));
    window.menu.setChecked(QStringLiteral("mnuCompareBestLap"));
    build(BuildLapDiffAnalysis, "mnuLapDiffAnalysis");
    ASSERT_EQ(window.chart.seriesCount(), window.CarList.size())
        << window.chart.title.join('|').toStdString();
    qsizetype compared = 0;
    for (const ChartSeries &series : window.chart.allSeries()) {
        // The map is sorted by lap, so its last entry is the car's highest lap, whose fast time is
        // the best lap at the end of the run.
        const Line &last = log.at(series.title).rbegin()->second;
        ASSERT_FALSE(series.points.isEmpty()) << series.title.toStdString();
        EXPECT_NEAR(series.points.last().y, seconds(last[CompletedLap::FastTime]), 1e-9)
            << series.title.toStdString();
        ++compared;
    }
    EXPECT_EQ(compared, window.CarList.size());
}

TEST_F(RaceChartsTest, LapByLapAveragesAreRunningStintMeansOfTheLog)
{
    const auto log = lapsFromLog();
    build(BuildAverageLaptimes, "mnuAverageLaptimes");
    qsizetype compared = 0;
    for (const ChartSeries &series : window.chart.allSeries()) {
        const std::map<int, Line> &laps = log.at(series.title);
        // A lap that is not in the log counts as not being a pit lap.
        const auto pit = [&laps](int lap) {
            const auto line = laps.find(lap);
            return line != laps.end() && line->second[CompletedLap::LapStatus] == "P";
        };
        std::map<int, double> expected;
        double sum = 0;
        int count = 0;
        for (const auto &[lap, f] : laps) {
            const qint64 ticks = f[CompletedLap::LapTime].toLongLong(nullptr, 16);
            // Laps without a time and laps of 359.9999 seconds or more get no point and do not
            // enter the mean.
            if (lap < 1 || ticks <= 0 || ticks >= 3599999)
                continue;
            // The mean restarts on both laps after a pit lap. If lap 5 is a pit lap, it still ends
            // the old stint, laps 6 and 7 each stand alone, and lap 8 is averaged with lap 7.
            if (lap > 1 && (pit(lap - 1) || pit(lap - 2)))
                sum = count = 0;
            sum += seconds(f[CompletedLap::LapTime]);
            // The count goes up before the division, so times of 40 and 42 seconds give 40 and
            // then 41.
            expected[lap] = sum / ++count;
        }
        // Equal sizes here, together with the lookup by lap below, show that the chart neither
        // misses a lap nor adds one.
        ASSERT_EQ(std::size_t(series.count()), expected.size()) << series.title.toStdString();
        for (const ChartPoint &point : series.points) {
            EXPECT_NEAR(point.y, expected.at(int(point.x)), 1e-9)
                << series.title.toStdString() << " " << point.x;
            ++compared;
        }
    }
    EXPECT_GE(compared, 20);
}

TEST_F(RaceChartsTest, ByDriverAveragesEqualPlainSqlOverTheLapLog)
{
    window.menu.setChecked(QStringLiteral("mnuByDriver"));
    // Three cars are enough here, and the query below runs once for each.
    window.CarList = window.CarList.mid(0, 3);
    build(BuildAverageLaptimes, "mnuAverageLaptimes");

    QList<std::pair<QString, QList<double>>> expected;
    QSqlQuery query(m_db->connection().database());
    for (const QString &number : std::as_const(window.CarList)) {
        // Sorting by driver before lap keeps a driver's rows together, so a driver who returns to
        // the car later continues the same mean instead of starting a second series.
        ASSERT_TRUE(
            query.prepare(QStringLiteral("SELECT Driver, LapTime FROM SessionLog WHERE Number = ? AND "
                                         "Driver <> '' AND LapTime > 0 ORDER BY Number, Driver, Laps")));
        query.addBindValue(number);
        ASSERT_TRUE(query.exec());
        double sum = 0;
        while (query.next()) {
            const QString title = number + u'-' + query.value(0).toString();
            // A change of title starts a new series and a new sum. The car number is part of the
            // title, so the same driver in two cars gives two series.
            if (expected.isEmpty() || expected.last().first != title) {
                expected.append({title, {}});
                sum = 0;
            }
            sum += query.value(1).toDouble() / 10000.0;
            // The size is read before the new value is appended, hence the 1: the first lap is
            // divided by 1, the second by 2.
            expected.last().second.append(sum / double(expected.last().second.size() + 1));
        }
    }
    ASSERT_FALSE(expected.isEmpty());
    ASSERT_EQ(window.chart.seriesCount(), expected.size());
    // Series are compared by position, so the chart must list cars in window order and drivers in
    // the order of the query.
    for (qsizetype s = 0; s < expected.size(); ++s) {
        const ChartSeries &series = window.chart.series(int(s));
        EXPECT_EQ(series.title, expected[s].first);
        ASSERT_EQ(series.count(), expected[s].second.size()) << series.title.toStdString();
        for (int i = 0; i < series.count(); ++i)
            EXPECT_NEAR(series.points[i].y, expected[s].second[i], 1e-9) << series.title.toStdString();
    }
}
