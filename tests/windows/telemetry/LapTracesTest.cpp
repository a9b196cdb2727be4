/*
 * Turns lists of recorded samples into chart points and chart series and checks both. The point
 * tests call LapTracePoints directly, while the series tests go through trace(), which runs
 * BuildLapTrace on window.chart. The fixture's counter carries the next free series slot from one
 * trace to the next, so successive calls fill successive series. Setting it back to 0 starts a
 * further build over the series already there.
 */
#include "windows/telemetry/LapTraces.h"

#include "TelemetryChartFixture.h"
#include "windows/graphs/LapPointRules.h"

namespace {

class LapTracesTest : public TelemetryChartFixture
{
protected:
    // One trace of a fresh build, as the chart's build calls it.
    void trace(const char *number, const char *item, const TTelemetryList *samples, const QString &prefix)
    {
        // A GraphBuild lives for one call, so the slot counter is copied in before the trace and
        // read back after it. Without this, each trace would start again at slot 0.
        GraphBuild build{window, window.chart};
        build.counter = counter;
        BuildLapTrace(build, FindChartedCar(QLatin1String(number)), channel(item), samples, prefix);
        counter = build.counter;
    }

    int counter = 0;
};

QList<double> xs(const QList<ChartPoint> &points)
{
    QList<double> values;
    for (const ChartPoint &point : points)
        values << point.x;
    return values;
}

} // namespace

TEST_F(LapTracesTest, PointsFollowTheLapOrItsTime)
{
    struct Case
    {
        const char *name;
        QList<double> distances;
        LapTraceSettings settings;
        QList<double> x;
    };
    // Each further copy of the lap is shifted by the lap length: 10 + 1609.344 = 1619.344. In the
    // second case the fall from 200 to 50 stops the copy, so the later 300 is left out too. Time
    // of day is a fraction of a day, 36'000'000 ms being 10:00:00, and the lap count of 2 adds no
    // copies there.
    const QList<Case> cases{
        {"two copies a mile apart",
         {10, 20, 30},
         {true, 2, 1609.344},
         {10, 20, 30, 1619.344, 1629.344, 1639.344}},
        {"a fall of distance ends each copy", {100, 200, 50, 300}, {true, 2, 1000}, {100, 200, 1100, 1200}},
        {"no laps: one copy", {10, 20}, {true, 0, 1000}, {10, 20}},
        {"time of day",
         {10, 20, 30},
         {false, 2, 1000},
         {36'000'000 / 86'400'000.0, 36'000'500 / 86'400'000.0, 36'001'000 / 86'400'000.0}},
    };
    for (const Case &c : cases) {
        const TelemetryListRef samples = samplesAt(c.distances);
        // The doubles are compared exactly, without a tolerance, so the expected times are written
        // as the same division rather than as rounded decimals.
        EXPECT_EQ(xs(LapTracePoints(*samples, channel("mnuSpeed"), c.settings)), c.x) << c.name;
    }
}

TEST_F(LapTracesTest, ChannelsScaleTheirValues)
{
    const TelemetryListRef samples = samplesAt({10});
    samples->front()->Gear = 3;
    samples->front()->Steering = -1;
    // Gear is drawn at ten times its value, 3 giving 30, and a steering of -1 lands on 0. Only y
    // is read, so default settings will do.
    EXPECT_EQ(LapTracePoints(*samples, channel("mnuGear"), {}).first().y, 30);
    EXPECT_EQ(LapTracePoints(*samples, channel("mnuSteering"), {}).first().y, 0);
    EXPECT_EQ(LapTracePoints(*samples, channel("mnuSpeed"), {}).first().y, 1);
}

TEST_F(LapTracesTest, ListsWithoutPointsUseTheirSlotButNoListDoesNot)
{
    addLapCar(QStringLiteral("5"), 1, 1, samplesAt({10}));
    // A null list returns before a slot is claimed: no series appears and the counter stays at 0.
    trace("5", "mnuSpeed", nullptr, QStringLiteral("L 1"));
    EXPECT_EQ(counter, 0);
    EXPECT_EQ(window.chart.seriesCount(), 0);

    // A list of 99999 samples is treated like an empty one: the trace takes its slot and title but
    // gets no points.
    TTelemetryList huge;
    for (int i = 0; i < 99999; ++i)
        huge.push_back(std::make_unique<TTelemetryObj>());
    trace("5", "mnuSpeed", &huge, QStringLiteral("L 1"));
    // The temporary list lives until the end of this statement, so the raw pointer is valid for
    // the whole call.
    trace("5", "mnuRPM", samplesAt({}).get(), QStringLiteral("L 1"));
    EXPECT_EQ(counter, 2);
    EXPECT_EQ(seriesTitles(), QStringList({"5-Speed L 1", "5-RPM L 1"}));
    EXPECT_TRUE(series(0).points.isEmpty());
    EXPECT_TRUE(series(1).points.isEmpty());
}

TEST_F(LapTracesTest, SlotsAreRetitledRestyledAndPutOnTheirAxis)
{
    check("mnuChartDriverName");
    check("mnuChartMake");
    const TelemetryListRef samples = samplesAt({10, 20});
    TCompetitorInfo &twelve = addCar(QStringLiteral("12"));
    twelve.LastName = QStringLiteral("Okafor");
    twelve.Engine = QStringLiteral("Vantor");
    addCar(QStringLiteral("14"));

    trace("12", "mnuSpeed", samples.get(), QStringLiteral("BL"));
    trace("12", "mnuRPM", samples.get(), QStringLiteral("BL"));
    // The two checked menu items append the last name and the engine, each after a hyphen. Car 14
    // has neither, so its title further down ends in two bare hyphens.
    EXPECT_EQ(seriesTitles(), QStringList({"12-Speed BL-Okafor-Vantor", "12-RPM BL-Okafor-Vantor"}));
    EXPECT_EQ(series(0).color, window.BaseLapColor);
    EXPECT_EQ(series(1).axis, SeriesAxis::Right);

    // The next build: the base trace keeps the base colour; slots of other traces are taken over.
    counter = 0;
    trace("12", "mnuSpeed", samples.get(), QStringLiteral("BL"));
    trace("14", "mnuSpeed", samples.get(), QStringLiteral("L 3"));
    EXPECT_EQ(series(0).color, window.BaseLapColor);
    EXPECT_EQ(seriesTitles(), QStringList({"12-Speed BL-Okafor-Vantor", "14-Speed L 3--"}));
    // Slot 1 held the RPM trace on the right axis, so a reused slot must have its axis set again
    // and not just its title.
    EXPECT_EQ(series(1).axis, SeriesAxis::Left);
    EXPECT_NE(series(1).color, window.BaseLapColor);
    // Two samples for each of the TelemLaps copies.
    EXPECT_EQ(series(1).points.size(), window.TelemLaps * 2);
}
