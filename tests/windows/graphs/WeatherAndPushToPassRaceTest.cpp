#include "GraphFixture.h"
#include "common/Tokens.h"
#include "feed/CompletedLap.h"
#include "feed/LapFeedFixture.h"
#include "storage/DbConnection.h"
#include "windows/graphs/PushToPassCharts.h"
#include "windows/graphs/RefreshChart.h"

#include <map>

namespace {

// A simulator session decoded headless into a session database, charted with weather overlays or by
// push-to-pass, and compared with its `$W` and `$C` lines read on their own.
class WeatherAndPushToPassRaceTest : public LapFeedTest, public GraphHarness
{
protected:
    void decode(const QString &log)
    {
        lines = recordedRaceLines(log);
        for (const QByteArray &line : std::as_const(lines))
            process(line);
        window.sessionDatabase = [this] { return &m_db->connection(); };
    }

    QList<QList<QByteArray>> linesOf(const char *letter) const
    {
        QList<QList<QByteArray>> found;
        for (const QByteArray &line : lines) {
            if (line.startsWith(letter))
                found << line.split(FeedFieldSeparator);
        }
        return found;
    }

    QList<QByteArray> lines;
};

} // namespace

TEST_F(WeatherAndPushToPassRaceTest, TheAmbientOverlayHasAPointPerWeatherReport)
{
    decode(QStringLiteral("race.log"));
    // A report before the first heartbeat is stored without a time of day and not drawn.
    QList<QList<QByteArray>> reports;
    bool timed = false;
    for (const QByteArray &line : std::as_const(lines)) {
        timed = timed || line.startsWith("$H");
        if (timed && line.startsWith("$W"))
            reports << line.split(FeedFieldSeparator);
    }
    ASSERT_GT(reports.size(), 3);
    ASSERT_LT(reports.size(), linesOf("$W").size());
    window.menu.item(QStringLiteral("mnuWeather"))->setChecked(true);
    window.menu.item(QStringLiteral("mnuvsTimeOfDay"))->setChecked(true);
    window.menu.item(QStringLiteral("mnuAmbientTemp"))->setChecked(true);
    RefreshChart(window, RefreshSender::MenuItem);

    ASSERT_EQ(window.chart.seriesCount(), 1);
    const ChartSeries &ambient = window.chart.series(0);
    ASSERT_EQ(ambient.points.size(), reports.size());
    for (qsizetype i = 0; i < reports.size(); ++i) {
        // The report's own time (tenths of a millisecond since midnight); the row takes the feed's clock of
        // the heartbeat before it, a second at most earlier.
        const double reportDay = reports[i][4].toLongLong(nullptr, 16) / 10.0 / 86'400'000;
        EXPECT_NEAR(ambient.points[i].x, reportDay, 1.5 / 86400) << i;
        EXPECT_EQ(ambient.points[i].y, reports[i][5].toLongLong(nullptr, 16)) << i;
    }
}

TEST_F(WeatherAndPushToPassRaceTest, RemainingPushToPassIsTheCompletedLapsValue)
{
    decode(QStringLiteral("road-race.log"));
    std::map<QString, QList<QPair<double, double>>> expected;
    for (const QList<QByteArray> &f : linesOf("$C")) {
        if (f.size() <= CompletedLap::PushToPass)
            continue;
        const double remaining = f[CompletedLap::PushToPass].toLongLong(nullptr, 16);
        const int lap = f[CompletedLap::Laps].toInt(nullptr, 16);
        if (remaining > 0 && lap > 0)
            expected[QString::fromLatin1(f[CompletedLap::Number])].append({double(lap), remaining});
    }
    ASSERT_FALSE(expected.empty());
    for (const auto &[number, points] : expected)
        window.CarList << number;

    GraphBuild build{window, window.chart};
    BuildP2PRemaining(build);
    ASSERT_EQ(build.counter, qsizetype(expected.size()));
    for (int s = 0; s < build.counter; ++s) {
        const ChartSeries &series = window.chart.series(s);
        QList<QPair<double, double>> points;
        for (const ChartPoint &point : series.points)
            points.append({point.x, point.y});
        EXPECT_EQ(points, expected[series.title]) << series.title.toStdString();
    }
}
