/*
 * Checks WalkTelemetryRing, which goes back from the newest sample of a ring and gives chart
 * points by lap distance or by time of day. ring() builds the log, distanceMode() and timeMode()
 * the settings, and walk() returns the x values of the speed channel. Distance results come newest
 * first and time results oldest first, so the order of each expected list is part of the check.
 */
#include "windows/telemetry/LiveTraces.h"

#include "TelemetryChartFixture.h"
#include "common/DateTimeValue.h"

namespace {

// A round lap length, so that a shift by whole laps can be read straight off the expected values.
constexpr double Lap = 1000;

// A ring of samples given oldest first, filled without wrapping (or wrapped so the write position is
// `write`), one second apart from 10:00:00.
ArrayOfTelemetryData ring(std::initializer_list<double> distances, int size = 0, int write = -1)
{
    ArrayOfTelemetryData log;
    log.Number = QStringLiteral("3");
    const int count = int(distances.size());
    log.Samples.setLength(std::max(size, count));
    const int start = write < 0 ? 0 : write - count;
    int i = 0;
    for (const double distance : distances) {
        // The start is negative when the samples wrap, so the size is added before the modulo.
        // Four samples in a ring of 4 with write position 2 start at -2 and land at indices 2, 3,
        // 0 and 1.
        const qsizetype at = (start + i + log.Samples.size()) % log.Samples.size();
        log.Samples[at].Distance = distance;
        log.Samples[at].SampleTimeOfDay = 36'000'000 + 1000.0 * i;
        log.Samples[at].Speed = distance;
        ++i;
    }
    // Count is the next write position. Without wrapping that equals the number of samples.
    log.Count = write < 0 ? count : write;
    return log;
}

QList<double> liveXs(const QList<ChartPoint> &points)
{
    QList<double> values;
    for (const ChartPoint &point : points)
        values << point.x;
    return values;
}

LiveTraceSettings distanceMode(int laps)
{
    LiveTraceSettings settings;
    settings.mode = LiveTraceMode::LapDistance;
    settings.laps = laps;
    settings.lapMetres = Lap;
    return settings;
}

LiveTraceSettings timeMode(double duration)
{
    // The mode is left at its default, which the tests using this helper need to be time of day.
    LiveTraceSettings settings;
    settings.displayDuration = duration;
    return settings;
}

class LiveTracesTest : public TelemetryChartFixture
{
protected:
    QList<double> walk(const ArrayOfTelemetryData &log, const LiveTraceSettings &settings)
    {
        return liveXs(WalkTelemetryRing(log, channel("mnuSpeed"), settings, clock));
    }

    // Two seconds after the first sample of ring(), so a fourth sample lies one second ahead of
    // the clock.
    ManualClock clock{QDateTime(QDate(2026, 5, 24), QTime(10, 0, 2))};
};

} // namespace

TEST_F(LiveTracesTest, LapDistanceWalksBackOverTheLastLaps)
{
    struct Case
    {
        const char *name;
        ArrayOfTelemetryData log;
        LiveTraceSettings settings;
        QList<double> x;
    };
    // Going back, a distance larger than the one before it means the start line was crossed. The
    // newest lap is shifted by one lap less than the number asked for: with two laps, 300 becomes
    // 1300 and the 900 before the line stays 900. With one lap that 900 becomes -100.
    const QList<Case> cases{
        {"newest lap from 0 to the car, the rest of the lap before below 0",
         ring({700, 900, 100, 300}),
         distanceMode(1),
         {300, 100, 900 - Lap, 700 - Lap}},
        {"two laps", ring({500, 900, 100, 300}), distanceMode(2), {1300, 1100, 900, 500}},
        {"no laps", ring({100, 300}), distanceMode(0), {}},
        {"newest without a position", ring({100, 0}), distanceMode(2), {}},
        {"equal distances go on in the first stretch",
         ring({100, 100, 300}),
         distanceMode(1),
         {300, 100, 100}},
        {"a full ring never plots its write position",
         ring({100, 200, 300, 400}, 4, 2),
         distanceMode(1),
         {400, 300, 200}},
        {"equal distances end the wrapped stretch",
         ring({100, 200, 200, 300}, 4, 1),
         distanceMode(1),
         {300, 200}},
        {"a write position beyond the ring walks what is there",
         [] {
             // The count lies past the two samples held, so the walk has to begin at the last
             // sample instead of indexing from the count.
             ArrayOfTelemetryData log = ring({100, 200});
             log.Count = 7;
             return log;
         }(),
         distanceMode(1),
         {200, 100}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(walk(c.log, c.settings), c.x) << c.name;
}

TEST_F(LiveTracesTest, QualifyingOnAnOvalStartsTheOldestLapAtZero)
{
    // Going back from 700, the rises from 300 to 600 and from 200 to 800 are the two crossings.
    // With three laps asked for, the normal shift is also 2 x 1000, so the qualifying flag changes
    // nothing yet.
    const ArrayOfTelemetryData log = ring({800, 200, 600, 300, 700});
    LiveTraceSettings settings = distanceMode(3);
    EXPECT_EQ(walk(log, settings), QList<double>({2700, 2300, 1600, 1200, 800}));
    settings.qualifyingOval = true;
    EXPECT_EQ(walk(log, settings), QList<double>({2700, 2300, 1600, 1200, 800}));
    // Two crossings counted: the lap two back starts at 0, the newest at 2 x L.
    settings.laps = 2;
    EXPECT_EQ(walk(log, settings), QList<double>({2700, 2300, 1600, 1200, 800}));
    settings.qualifyingOval = false;
    // Without the flag the shift follows the laps asked for, here 1 x 1000, which puts the oldest
    // sample at 800 - 1000 = -200.
    EXPECT_EQ(walk(log, settings), QList<double>({1700, 1300, 600, 200, 800 - Lap}));
}

TEST_F(LiveTracesTest, TimeOfDayKeepsTheLastDurationInTimeOrder)
{
    const auto at = [](int second) { return (36'000'000 + 1000.0 * second) / MsPerDay; };
    const ArrayOfTelemetryData log = ring({100, 200, 300, 400});
    struct Case
    {
        const char *name;
        LiveTraceSettings settings;
        QList<double> x;
    };
    // Durations are in milliseconds but the range ends are in seconds of the day: 36'000 is
    // 10:00:00 and 36'003 is 10:00:03, the times of the first and last samples.
    LiveTraceSettings filtered = timeMode(10'000);
    filtered.todFilter = true; // the clock stands at 10:00:02
    LiveTraceSettings ranged = timeMode(10'000);
    ranged.timeRangeStart = 36'000;
    ranged.timeRangeEnd = 36'003;
    // A sample is kept while its age against the newest is below the duration. With 2000 the
    // sample 1000 ms old stays and the one 2000 ms old ends the walk; with 1 the newest, aged 0,
    // still passes; with 0 nothing does.
    const QList<Case> cases{
        {"all within the duration", timeMode(10'000), {at(0), at(1), at(2), at(3)}},
        {"the duration ends the walk", timeMode(2000), {at(2), at(3)}},
        {"no duration", timeMode(0), {}},
        {"any duration keeps the newest", timeMode(1), {at(3)}},
        {"samples a second ahead of the clock skipped", filtered, {at(0), at(1), at(2)}},
        {"range ends exclusive", ranged, {at(1), at(2)}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(walk(log, c.settings), c.x) << c.name;
    // The two samples sit at indices 2 and 3, but a write position of 0 counts as nothing written.
    EXPECT_TRUE(walk(ring({100, 200}, 4, 0), timeMode(10'000)).isEmpty());
}

TEST_F(LiveTracesTest, ChannelsScaleTheirValues)
{
    ArrayOfTelemetryData log = ring({100});
    // Refers into the log, which the lambda captures by reference, so these values are what the
    // walk reads. Calling first() needs a point, and the single sample gives one for any positive
    // duration.
    TTelemetryData &sample = log.Samples[0];
    sample.Gear = 3;
    sample.FLP = 2.5;
    sample.Steering = -1;
    const auto value = [&](const char *item) {
        return WalkTelemetryRing(log, channel(item), timeMode(1000), clock).first().y;
    };
    // Gear and FLP are drawn at ten times their value, 2.5 giving 25, and a steering of -1 lands
    // on 0.
    EXPECT_EQ(value("mnuGear"), 30);
    EXPECT_EQ(value("mnuFLP"), 25);
    EXPECT_EQ(value("mnuSteering"), 0);
    EXPECT_EQ(channel("mnuRPM").axis, SeriesAxis::Right);
}
