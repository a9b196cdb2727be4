#include "common/Tokens.h"
#include "feed/CompletedLap.h"
#include "feed/LapFeedFixture.h"
#include "session/LapInfoTable.h"
#include "windows/graphs/GapAnalysis.h"
#include "windows/graphs/GraphBuild.h"
#include "windows/graphs/GraphWindowState.h"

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
            if (f.size() <= CompletedLap::Elapsed)
                continue;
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
        const auto ofCar = elapsed.find(series.title);
        ASSERT_NE(ofCar, elapsed.end()) << series.title.toStdString();
        for (const ChartPoint &point : series.points) {
            const int lap = int(point.x);
            ASSERT_TRUE(ofCar->second.count(lap)) << series.title.toStdString() << " lap " << lap;
            const double expected = double(ofCar->second.at(lap) - firstAtLap.at(lap)) / 10000.0;
            EXPECT_NEAR(point.y, expected, 1e-9) << series.title.toStdString() << " lap " << lap;
            ++compared;
        }
    }
    EXPECT_GE(compared, 100);
}
