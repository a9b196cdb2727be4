#include "common/Tokens.h"
#include "feed/CompletedLap.h"
#include "feed/LapFeedFixture.h"
#include "session/DisplayView.h"
#include "session/TrackLookups.h"
#include "windows/graphs/GraphBuild.h"
#include "windows/graphs/GraphMenuActions.h"
#include "windows/graphs/GraphWindowState.h"
#include "windows/graphs/LapTimeChart.h"
#include "windows/graphs/SectionChart.h"

#include <QSqlQuery>
#include <map>

namespace {

// Points of a chart series or of a log, by series title: (lap, seconds) in the series' order.
using Points = QList<std::pair<double, double>>;
using Charted = std::map<QString, Points>;

// The simulator's road race decoded headless into a session database, charted by lap time, driver and
// section, each compared with what the feed or the lap log says read on its own.
class LapChartRaceTest : public LapFeedTest
{
protected:
    void SetUp() override
    {
        LapFeedTest::SetUp();
        lines = recordedRaceLines(QStringLiteral("road-race.log"));
        for (const QByteArray &line : std::as_const(lines))
            process(line);
        for (const TCompetitorInfo &car : std::as_const(LiveCompetitors))
            window.CarList.append(car.Number);
        window.sessionDatabase = [this] { return &m_db->connection(); };
    }

    Charted chart(void (*builder)(GraphBuild &))
    {
        GraphBuild build{window, window.chart};
        builder(build);
        Charted result;
        for (int s = 0; s < build.counter; ++s) {
            Points &points = result[window.chart.series(s).title];
            for (const ChartPoint &point : window.chart.series(s).points)
                points.append({point.x, point.y});
        }
        return result;
    }

    // Per car, by lap (the lap field plus an offset), the ticks field of the lines of one letter that `keep`
    // keeps; the last line of a lap wins.
    template <class Keep>
    std::map<QString, std::map<int, qint64>> fromLog(const char *letter, int numberField, int lapField,
                                                     int lapOffset, int ticksField, Keep keep) const
    {
        std::map<QString, std::map<int, qint64>> found;
        for (const QByteArray &line : lines) {
            if (!line.startsWith(letter))
                continue;
            const QList<QByteArray> f = line.split(FeedFieldSeparator);
            if (!keep(f))
                continue;
            const int lap = f[lapField].toInt(nullptr, 16) + lapOffset;
            found[QString::fromLatin1(f[numberField])][lap] = f[ticksField].toLongLong(nullptr, 16);
        }
        return found;
    }

    // The completed, timed laps of the model with their values from the log; cars without laps are empty.
    Charted expected(const std::map<QString, std::map<int, qint64>> &log) const
    {
        Charted result;
        for (const TCompetitorInfo &car : std::as_const(LiveCompetitors)) {
            Points &points = result[car.Number];
            const auto ofCar = log.find(car.Number);
            for (int lap = 1; lap <= car.Laps && lap < car.LapList.size(); ++lap) {
                if (car.LapList[lap].LapTime <= 0 || ofCar == log.end())
                    continue;
                const auto value = ofCar->second.find(lap);
                if (value != ofCar->second.end())
                    points.append({double(lap), value->second / 1000.0 / 10});
            }
        }
        return result;
    }

    QList<QByteArray> lines;
    GraphWindowState window;
};

} // namespace

TEST_F(LapChartRaceTest, LapTimesAreTheCompletedLapsOfTheFeed)
{
    const auto laps = fromLog("$C", CompletedLap::Number, CompletedLap::Laps, 0, CompletedLap::LapTime,
                              [](const QList<QByteArray> &) { return true; });
    const Charted charted = chart(BuildLapTimeAnalysis);
    ASSERT_GE(charted.size(), 4u);
    EXPECT_EQ(charted, expected(laps));
    qsizetype points = 0;
    for (const auto &[title, ofCar] : charted)
        points += ofCar.size();
    EXPECT_GE(points, 20);
}

TEST_F(LapChartRaceTest, DriverSeriesAreTheLapLogRows)
{
    window.menu.setChecked(QStringLiteral("mnuByDriver"));
    Charted logged;
    QSqlQuery *query =
        m_db->connection().statement(DbConnection::CallerStatement, u"SessionLog", [](const QString &table) {
            return QStringLiteral(
                       "SELECT Number, Driver, Laps, LapTime FROM %1 WHERE Driver <> '' AND LapTime > 0 "
                       "ORDER BY Number, Driver, Laps DESC, IDX")
                .arg(table);
        });
    ASSERT_TRUE(query && query->exec());
    while (query->next()) {
        logged[query->value(0).toString() + u'-' + query->value(1).toString()].append(
            {query->value(2).toDouble(), query->value(3).toLongLong() / 1000.0 / 10});
    }
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(chart(BuildLapTimeAnalysis), logged);
}

TEST_F(LapChartRaceTest, SectionTimesAreTheSectionLinesOfTheFeed)
{
    enum { Number = 4, Section = 6, SectionTime = 8, Laps = 9 };
    AddSectionItems(window, 1);
    ASSERT_GE(FindSectionByAlias(QStringLiteral("S2")), 0);
    window.menu.setChecked(SectionItemName(QStringLiteral("S2")));
    window.menu.setChecked(QStringLiteral("mnuSectionAnalysis"));
    const auto times = fromLog("$S", Number, Laps, 1, SectionTime,
                               [](const QList<QByteArray> &f) { return f[Section] == "S2"; });
    const Charted charted = chart(BuildSectionAnalysis);
    EXPECT_EQ(charted, expected(times));
    EXPECT_FALSE(charted.begin()->second.isEmpty());
}
