/*
 * Decodes a recorded race, draws the telemetry chart for one car and compares the points with
 * values read straight from the feed text. decode() comes first, because it fills the lines and
 * the car number that the other helpers use. A test then ticks its axis and lap options, calls
 * build(), and sets the series against loggedSamples() or lapSamples(). The expected samples come
 * from the raw lines; only the fastest lap's number and the track length are taken from the
 * decoded model.
 */
#include "common/Units.h"
#include "feed/CompletedLap.h"
#include "feed/LapFeedFixture.h"
#include "windows/graphs/GraphFixture.h"
#include "windows/telemetry/TelemetryChart.h"

#include <cmath>

namespace {

// One `$P` line of the logged car: lap distance, speed and time of day.
struct LoggedSample
{
    // In metres: the live test divides it by the track length times MetresPerMile to count laps.
    double distance = 0;
    double speed = 0;
    // In milliseconds since midnight, while the chart's time axis holds fractions of a day.
    double timeOfDay = 0;
};

// A simulator session decoded headless, charted as "Telemetry" for the car that sends telemetry, and
// compared with the car's `$P` and `$C` lines read on their own.
class TelemetryChartRaceTest : public LapFeedTest, public GraphHarness
{
protected:
    void decode(const QString &log)
    {
        LogTelemetry = true;
        gear.MaxTelemSize = 36000;
        lines = recordedRaceLines(log);
        for (const QByteArray &line : std::as_const(lines)) {
            process(line);
            // The first `$P` line picks the car; once number is set, later cars no longer change
            // it.
            if (line.startsWith("$P") && number.isEmpty())
                number = QString::fromLatin1(fields(line)[1]);
        }
        ASSERT_FALSE(number.isEmpty());
        window.CarList = {number};
        window.menu.item(QStringLiteral("mnuTelemetry"))->setChecked(true);
        window.menu.item(QStringLiteral("mnuSpeed"))->setChecked(true);
    }

    // Field 0 is the line's tag, so the car number of a `$P` line is field 1.
    static QList<QByteArray> fields(const QByteArray &line) { return line.split('\xa6'); }

    bool ofCar(const QList<QByteArray> &f) const
    {
        // The size is tested first, so that callers may read fields 1 to 4 of a line that passes;
        // a shorter line counts as another car's.
        return f.size() > 5 && QString::fromLatin1(f[1]) == number;
    }

    QList<LoggedSample> loggedSamples() const
    {
        QList<LoggedSample> samples;
        for (const QByteArray &line : lines) {
            const QList<QByteArray> f = fields(line);
            // The line has time, distance, speed in fields 2, 3, 4, but LoggedSample takes
            // distance, speed, time, hence the order 3, 4, 2.
            if (line.startsWith("$P") && ofCar(f))
                samples.append({f[3].toDouble(), f[4].toDouble(), f[2].toDouble()});
        }
        return samples;
    }

    // The samples of lap `lap`: those that came while the car drove it, up to the `$C` line that closes it,
    // without the ones after the last fall of distance. A lap starts where the one before it ended: with
    // that lap's last sample at distance 0.
    QList<LoggedSample> lapSamples(int lap) const
    {
        QList<LoggedSample> current;
        for (const QByteArray &line : lines) {
            const QList<QByteArray> f = fields(line);
            if (line.startsWith("$P") && ofCar(f)) {
                current.append({f[3].toDouble(), f[4].toDouble(), f[2].toDouble()});
                continue;
            }
            if (!line.startsWith("$C") || f.size() <= CompletedLap::Laps ||
                QString::fromLatin1(f[CompletedLap::Number]) != number)
                continue;
            // A fall equal to the size means that none was found. The search runs backwards and
            // stops at the latest one: for distances 0, 900, 1600, 5, 12 it stops at index 3, so
            // the lap keeps 0, 900, 1600. The samples at 5 and 12 are then dropped by clear() and
            // do not open the next lap either.
            qsizetype fall = current.size();
            for (qsizetype i = current.size() - 1; i > 0 && fall == current.size(); --i) {
                if (current[i].distance < current[i - 1].distance)
                    fall = i;
            }
            const QList<LoggedSample> closed = current.mid(0, fall);
            current.clear();
            if (!closed.isEmpty())
                current.append({0, closed.last().speed, closed.last().timeOfDay});
            // The lap count is hexadecimal: "1A" is lap 26. The test comes after the reset, so
            // each earlier lap has already seeded the one after it.
            if (f[CompletedLap::Laps].toInt(nullptr, 16) == lap)
                return closed;
        }
        // No `$C` line closed that lap; the caller's check on the size then fails.
        return {};
    }

    void build()
    {
        // The counter ends at the number of series slots used, and truncating to it removes what
        // an earlier build left behind, which matters to the test that builds twice on one chart.
        GraphBuild build{window, window.chart};
        BuildTelemetry(build);
        window.chart.truncateSeries(build.counter);
    }

    QList<QByteArray> lines;
    QString number;
};

} // namespace

TEST_F(TelemetryChartRaceTest, TheBestLapTraceIsTheLapsSamples)
{
    decode(QStringLiteral("road-race.log"));
    window.menu.item(QStringLiteral("mnuvsLapDistance"))->setChecked(true);
    window.menu.item(QStringLiteral("mnuCompareBestLap"))->setChecked(true);
    window.TelemLaps = 1;
    build();

    const TCompetitorInfo &car = LiveCompetitors[FindCompetitor(number)];
    QList<LoggedSample> expected = lapSamples(car.FastLap);
    ASSERT_GT(expected.size(), 3);
    // lapSamples() cuts only at the last fall, so a lap without the opening sample at 0 may still
    // hold an earlier one. Distances 50, 900, 20, 700 are cut here at 20, which leaves two
    // samples.
    for (qsizetype i = 1; i < expected.size(); ++i) {
        if (expected[i].distance < expected[0].distance) {
            expected.resize(i);
            break;
        }
    }
    // One car with one channel ticked gives one series.
    ASSERT_EQ(window.chart.seriesCount(), 1);
    const ChartSeries &trace = window.chart.series(0);
    EXPECT_EQ(trace.title, number + QStringLiteral("-Speed L ") + QString::number(car.FastLap));
    ASSERT_EQ(trace.points.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_DOUBLE_EQ(trace.points[i].x, expected[i].distance) << i;
        EXPECT_DOUBLE_EQ(trace.points[i].y, expected[i].speed) << i;
    }
}

TEST_F(TelemetryChartRaceTest, TheLiveTraceIsTheLastSamplesOfTheLog)
{
    decode(QStringLiteral("race.log"));
    window.menu.item(QStringLiteral("mnuvsTimeOfDay"))->setChecked(true);
    window.DisplayDuration = 60'000;
    build();

    const QList<LoggedSample> logged = loggedSamples();
    ASSERT_GT(logged.size(), 10);
    const double newest = logged.last().timeOfDay;
    QList<LoggedSample> expected;
    // The limit is strict: a sample exactly 60,000 ms older than the newest is left out, as is one
    // without a time of day.
    for (const LoggedSample &sample : logged) {
        if (sample.timeOfDay > 0 && newest - sample.timeOfDay < window.DisplayDuration)
            expected.append(sample);
    }
    // Makes sure that the display duration really cut something off; otherwise a chart that
    // ignores it would pass.
    ASSERT_LT(expected.size(), logged.size());
    ASSERT_EQ(window.chart.seriesCount(), 1);
    const ChartSeries &trace = window.chart.series(0);
    ASSERT_EQ(trace.points.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // The axis counts days, so 10:00:00 is 36,000,000 / 86,400,000 = 0.41667. Scaling back to
        // milliseconds leaves a rounding error, hence the tolerance.
        EXPECT_NEAR(trace.points[i].x * 86'400'000, expected[i].timeOfDay, 1e-3) << i;
        EXPECT_DOUBLE_EQ(trace.points[i].y, expected[i].speed) << i;
    }

    // Against lap distance every point is a logged sample, whole laps apart from its own distance.
    window.menu.item(QStringLiteral("mnuvsLapDistance"))->setChecked(true);
    build();
    const double lap = Track.TrackLength * MetresPerMile;
    ASSERT_GT(lap, 0);
    const QList<ChartPoint> &points = window.chart.series(0).points;
    ASSERT_GT(points.size(), 3);
    for (const ChartPoint &point : points) {
        const bool logs = std::any_of(logged.begin(), logged.end(), [&](const LoggedSample &sample) {
            // On a 4,000 m lap, a point at 8,500 matches a sample at 500, as they lie exactly 2
            // laps apart; a point at 8,600 gives 2.025 and does not.
            const double laps = (point.x - sample.distance) / lap;
            return sample.speed == point.y && std::abs(laps - std::round(laps)) < 1e-9;
        });
        EXPECT_TRUE(logs) << point.x << " " << point.y;
    }
}
