/*
 * Charts gaps from a recorded race, decoded line by line through the feed fixture. SetUp fills
 * LiveCompetitors from the lines, then builds the lap table and lists every car for the chart. The
 * first test works out the gaps again from the raw lines, so the decoded model and the chart are
 * checked against a separate reading of the same race. The second refreshes the average lap chart
 * with its extra lines and projections and saves a picture of it.
 */
#include "common/Tokens.h"
#include "feed/CompletedLap.h"
#include "feed/LapFeedFixture.h"
#include "session/LapInfoTable.h"
#include "support/Screenshot.h"
#include "ui/widgets/QtChartView.h"
#include "windows/graphs/GapAnalysis.h"
#include "windows/graphs/GraphBuild.h"
#include "windows/graphs/GraphWindowState.h"
#include "windows/graphs/RefreshChart.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// The simulator's oval race with its cautions, decoded headless and charted against the lap leader.
class GapAnalysisRaceTest : public LapFeedTest
{
protected:
    void SetUp() override
    {
        LapFeedTest::SetUp();
        lines = recordedRaceLines();
        for (const QByteArray &line : std::as_const(lines))
            process(line);
        // Runs after the last line, because the table has to cover the laps of the whole race.
        BuildLapInfoTable(false);
        for (const TCompetitorInfo &car : std::as_const(LiveCompetitors))
            window.CarList.append(car.Number);
    }

    // Per car and lap, the elapsed ticks of its last `$C` line for that lap.
    std::map<QString, std::map<int, qint64>> elapsedFromLog() const
    {
        std::map<QString, std::map<int, qint64>> found;
        for (const QByteArray &line : lines) {
            if (!line.startsWith("$C"))
                continue;
            const QList<QByteArray> f = line.split(FeedFieldSeparator);
            // A line too short to hold the elapsed field is skipped before that field is indexed.
            if (f.size() <= CompletedLap::Elapsed)
                continue;
            // Lap and elapsed time are hexadecimal, so a lap of 1A is 26. Assigning, not
            // inserting, lets a later line for the same lap replace the earlier one.
            found[QString::fromLatin1(f[CompletedLap::Number])][f[CompletedLap::Laps].toInt(nullptr, 16)] =
                f[CompletedLap::Elapsed].toLongLong(nullptr, 16);
        }
        return found;
    }

    QList<QByteArray> lines;
    GraphWindowState window;
};

} // namespace

TEST_F(GapAnalysisRaceTest, LapLeaderGapIsTheElapsedTimeBehindTheCarThatEndedTheLapFirst)
{
    ASSERT_EQ(LiveSessionInfo.RunType, u"R");
    const auto elapsed = elapsedFromLog();
    // The smallest elapsed time per lap over all cars. The car that sets it may change from lap to
    // lap, which is what measuring against the lap leader means.
    std::map<int, qint64> firstAtLap;
    for (const auto &[number, ofCar] : elapsed) {
        for (const auto &[lap, ticks] : ofCar) {
            const auto known = firstAtLap.find(lap);
            if (known == firstAtLap.end() || ticks < known->second)
                firstAtLap[lap] = ticks;
        }
    }
    window.menu.setChecked(QStringLiteral("mnuvsLapLeader"));
    GraphBuild build{window, window.chart};
    BuildGapAnalysis(build);
    ASSERT_EQ(build.counter, window.CarList.size());

    qsizetype compared = 0;
    for (int s = 0; s < build.counter; ++s) {
        const ChartSeries &series = window.chart.series(s);
        // Series are titled with the car number, which is also the key of the log's map.
        const auto ofCar = elapsed.find(series.title);
        ASSERT_NE(ofCar, elapsed.end()) << series.title.toStdString();
        for (const ChartPoint &point : series.points) {
            const int lap = int(point.x);
            ASSERT_TRUE(ofCar->second.count(lap)) << series.title.toStdString() << " lap " << lap;
            // Elapsed times count ten-thousandths of a second: a car 25,000 ticks behind has a gap
            // of 2.5 s.
            const double expected = double(ofCar->second.at(lap) - firstAtLap.at(lap)) / 10000.0;
            EXPECT_NEAR(point.y, expected, 1e-9) << series.title.toStdString() << " lap " << lap;
            ++compared;
        }
    }
    // Without this, a chart whose series held no points would pass the loop above unchecked.
    EXPECT_GE(compared, 20);
}

TEST_F(GapAnalysisRaceTest, AverageLapChartCarriesCautionLapLinesAndProjectionsToThePresent)
{
    for (const char *item : {"mnuSelectAllCars", "mnuGapAnalysis", "mnuvsAverageLap", "mnuCautionOffset",
                             "mnuExtrapolateLaps", "mnuLapStatus"})
        window.menu.setChecked(QLatin1String(item));
    window.VirtualCars = {QStringLiteral("L")};
    window.ExtrapolateLaps = 5;
    // The log ends with the field in the pits; projected are the cars on track, as while the race runs.
    for (TCompetitorInfo &car : LiveCompetitors)
        car.Status = QStringLiteral("Active");
    // Takes the whole refresh path, where the first test calls the builder alone, so the menu
    // items checked above decide what is drawn.
    RefreshChart(window, RefreshSender::MenuItem);

    ASSERT_EQ(window.chart.title.size(), 2);
    EXPECT_EQ(window.chart.title[0], u"Gap Analysis vs. Average Lap");
    EXPECT_TRUE(window.chart.title[1].startsWith(u"(Car ")) << window.chart.title[1].toStdString();
    bool lapLine = false;
    // Projected laps are drawn in the series colour lightened by 50 percent, which is how they are
    // told from driven ones here.
    qsizetype lighter = 0;
    for (const ChartSeries &series : window.chart.allSeries()) {
        lapLine = lapLine || (series.title == u"1-Lap" && series.count() >= 3);
        for (const ChartPoint &point : series.points)
            lighter += point.color == LightenColorByPercent(series.color, 50) ? 1 : 0;
    }
    EXPECT_TRUE(lapLine);
    EXPECT_GE(lighter, 5) << "the running cars' projected laps";
    EXPECT_TRUE(std::any_of(window.chart.bands.begin(), window.chart.bands.end(), [](const ChartBand &band) {
        return band.pixelWidth > 0;
    })) << "the present marked";

    QtChartView view;
    view.resize(1000, 600);
    view.show();
    view.setDoc(window.chart);
    EXPECT_TRUE(SaveScreenshot(view, "gap-analysis.png"));
}
