/*
 * Checks what a refresh of the telemetry chart leaves in the window: series, titles, axes, points
 * and caption. A test ticks menu items, adds cars to the live list and calls refresh(), which
 * hands the car numbers to the window and redraws as a menu click would. The cars take their
 * series slots in list order, one per ticked channel even when there is nothing to draw, and a
 * base lap that has samples comes before them. Time comes from a clock the test controls, so the
 * caption does not depend on the machine's speed.
 */
#include "TelemetryChartFixture.h"
#include "session/DisplayView.h"
#include "session/TelemetryLog.h"
#include "windows/graphs/RefreshChart.h"

namespace {

class TelemetryChartTest : public TelemetryChartFixture
{
protected:
    TelemetryChartTest()
    {
        check("mnuCustomCarList");
        // The window holds a pointer, so a test can swap in another clock before it refreshes.
        window.clock = &clock;
    }

    void refresh(QStringList cars)
    {
        window.CarList = std::move(cars);
        RefreshChart(window, RefreshSender::MenuItem);
    }

    ManualClock clock;
};

// A clock that moves on by a fixed step whenever it is read.
class SteppingClock : public Clock
{
public:
    explicit SteppingClock(qint64 stepMs)
        : m_step(stepMs)
    {
    }
    QDateTime now() const override
    {
        // The time moves before it is returned, so the first reading is already one step past
        // 10:00 and two successive readings lie exactly one step apart. now() is const, which is
        // why m_now is mutable.
        m_now = m_now.addMSecs(m_step);
        return m_now;
    }

private:
    qint64 m_step;
    mutable QDateTime m_now{QDate(2026, 5, 24), QTime(10, 0)};
};

} // namespace

TEST_F(TelemetryChartTest, ChannelsNameTheAxesAndTheTitle)
{
    // The ticked channels, then the axis titles and the second title line they must give.
    struct Case
    {
        QList<const char *> channels;
        QString left, right, channelLine;
    };
    // "kept" is the title put on the right axis before each refresh. It survives when no ticked
    // channel uses that axis, while the left title is emptied in the same situation. The names
    // follow the channel table and not the order in the case: Speed, Brake, Gear reads "Speed Gear
    // Brake".
    const QList<Case> cases{
        {{}, {}, QStringLiteral("kept"), QStringLiteral("()")},
        {{"mnuRPM"}, {}, QStringLiteral(" RPM"), QStringLiteral("(RPM)")},
        {{"mnuSpeed", "mnuRPM"},
         QStringLiteral(" Speed"),
         QStringLiteral(" Speed RPM"),
         QStringLiteral("(Speed RPM)")},
        {{"mnuSpeed", "mnuBrake", "mnuGear"},
         QStringLiteral(" Speed Gear Brake"),
         QStringLiteral("kept"),
         QStringLiteral("(Speed Gear Brake)")},
    };
    addLapCar(QStringLiteral("7"), 3, 2, samplesAt({10, 20}));
    for (const Case &c : cases) {
        // Sets every channel on or off, so that no tick from the case before remains.
        for (const TelemetryChannel &each : TelemetryChannels())
            check(each.item, c.channels.contains(QLatin1String(each.item)));
        // A stray point series for the refresh to deal with: the count and kind checks below fail
        // if it stays as it is, even in the case with no channels.
        window.chart.addSeries(SeriesKind::Point);
        window.chart.rightAxis.title = QStringLiteral("kept");
        refresh({QStringLiteral("7")});
        EXPECT_EQ(window.chart.leftAxis.title, c.left) << c.channelLine.toStdString();
        EXPECT_EQ(window.chart.rightAxis.title, c.right) << c.channelLine.toStdString();
        EXPECT_EQ(window.chart.title, QStringList({QStringLiteral("Telemetry"), c.channelLine}));
        EXPECT_EQ(window.chart.seriesCount(), c.channels.size()) << c.channelLine.toStdString();
        for (const ChartSeries &each : window.chart.allSeries())
            EXPECT_EQ(each.kind, SeriesKind::FastLine);
    }
}

TEST_F(TelemetryChartTest, BestLapsAreDrawnOverTheBaseLapOfTheFirstCar)
{
    check("mnuvsLapDistance");
    check("mnuBaseLapBestLap");
    check("mnuCompareBestLap");
    check("mnuSpeed");
    // With one lap shown, a trace has as many points as its lap has samples, here 3 and 2.
    window.TelemLaps = 1;
    // Car 1 is put in first place, so its best lap is the base lap named "P1" in the title.
    setLeader(addLapCar(QStringLiteral("1"), 4, 3, samplesAt({10, 20, 30})));
    addLapCar(QStringLiteral("2"), 4, 2, samplesAt({15, 25}));
    addLapCar(QStringLiteral("3"), 4, 2, samplesAt({}));  // a best lap without samples
    addLapCar(QStringLiteral("4"), 2, 5, samplesAt({5})); // a fastest lap beyond the lap list

    refresh({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});

    // The base trace comes first and is marked "BL". Car 1 is then drawn again as a compared car
    // with its lap number, while cars 3 and 4 have no best lap to show and so no "L" part.
    EXPECT_EQ(seriesTitles(),
              QStringList({"1-Speed BL", "1-Speed L 3", "2-Speed L 2", "3-Speed", "4-Speed"}));
    EXPECT_EQ(window.chart.title.first(), QStringLiteral("Telemetry Best Lap  vs P1 Best Lap"));
    EXPECT_EQ(series(0).color, window.BaseLapColor);
    EXPECT_NE(series(1).color, window.BaseLapColor);
    EXPECT_EQ(series(1).points.size(), 3);
    EXPECT_EQ(series(2).points.size(), 2);
    // Cars without a recorded best lap get their live traces: no log here, so empty, slot used.
    EXPECT_TRUE(series(3).points.isEmpty());
    // The axis is lap distance, so x is a plain number even for an empty live trace.
    EXPECT_FALSE(series(3).xDateTime);
    EXPECT_EQ(window.caption, QStringLiteral("Telemetry Graph"));
}

TEST_F(TelemetryChartTest, ABaseLapWithoutSamplesOrCarDrawsNoBaseTrace)
{
    check("mnuvsLapDistance");
    check("mnuCompareBestLap");
    check("mnuSpeed");
    setLeader(addLapCar(QStringLiteral("1"), 4, 3, samplesAt({})));
    addLapCar(QStringLiteral("2"), 4, 2, samplesAt({15, 25}));

    // The leader has a best lap but no samples for it: the title still names the base lap, yet no
    // slot is used for it.
    check("mnuBaseLapBestLap");
    refresh({QStringLiteral("2")});
    EXPECT_EQ(window.chart.title.first(), QStringLiteral("Telemetry Best Lap  vs P1 Best Lap"));
    EXPECT_EQ(seriesTitles(), QStringList({"2-Speed L 2"}));

    check("mnuBaseLapSpecificLap");
    window.BaseLapCarNumber = QStringLiteral("99");
    window.BaseLapNumber = 1;
    const qsizetype cars = LiveCompetitors.size();
    refresh({QStringLiteral("2")});
    // Looking up an unknown base car must not add it to the list, unlike an unknown car in
    // CarList.
    EXPECT_EQ(LiveCompetitors.size(), cars);
    EXPECT_EQ(seriesTitles(), QStringList({"2-Speed L 2"}));
    EXPECT_EQ(window.chart.title.first(), QStringLiteral("Telemetry Best Lap "));

    window.BaseLapCarNumber = QStringLiteral("2");
    window.BaseLapNumber = 2;
    refresh({QStringLiteral("2")});
    // The base lap and the compared best lap are the same lap here, so the title appears twice,
    // base first.
    EXPECT_EQ(seriesTitles(), QStringList({"2-Speed L 2", "2-Speed L 2"}));
    EXPECT_EQ(window.chart.title.first(), QStringLiteral("Telemetry Best Lap  vs Car 2 Lap 2"));

    // Out of range lap numbers give no base lap.
    window.BaseLapNumber = 9;
    refresh({QStringLiteral("2")});
    EXPECT_EQ(seriesTitles(), QStringList({"2-Speed L 2"}));
}

// The live list starts empty; the refresh itself creates car 42 and gives it one empty series per
// channel.
TEST_F(TelemetryChartTest, ACarNotInTheListIsAddedAndDrawsEmpty)
{
    check("mnuSpeed");
    check("mnuRPM");
    refresh({QStringLiteral("42")});
    ASSERT_EQ(LiveCompetitors.size(), 1);
    EXPECT_EQ(LiveCompetitors[0].Number, QStringLiteral("42"));
    EXPECT_EQ(seriesTitles(), QStringList({"42-Speed", "42-RPM"}));
    EXPECT_EQ(series(1).axis, SeriesAxis::Right);
}

TEST_F(TelemetryChartTest, TheLapDistanceAxisSpansTheLapsShown)
{
    check("mnuvsLapDistance");
    check("mnuCompareBestLap");
    check("mnuSpeed");
    addLapCar(QStringLiteral("2"), 4, 2, samplesAt({15, 25}));

    // The axis is set from the lap count before a zero count is raised to 1, so the first refresh
    // ends at 0 and the second at one lap of one mile, 1 x 1609.344 m.
    window.TelemLaps = 0;
    refresh({QStringLiteral("2")});
    EXPECT_EQ(window.chart.bottomAxis.maximum(), 0);
    EXPECT_EQ(window.TelemLaps, 1);
    refresh({QStringLiteral("2")});
    EXPECT_DOUBLE_EQ(window.chart.bottomAxis.maximum(), 1609.344);
    EXPECT_FALSE(window.chart.bottomAxis.automatic());

    // Three laps of two samples give six points. Each copy of the lap is shifted by the track
    // length, which is 0 here, so points 0 and 2, the first sample of two successive copies, share
    // one x.
    Track.TrackLength = 0;
    window.TelemLaps = 3;
    refresh({QStringLiteral("2")});
    EXPECT_EQ(window.chart.bottomAxis.minimum(), 0);
    EXPECT_EQ(window.chart.bottomAxis.maximum(), 0);
    ASSERT_EQ(series(0).points.size(), 6);
    EXPECT_EQ(series(0).points[0].x, series(0).points[2].x);
}

TEST_F(TelemetryChartTest, ElapsedTimeDrawsTimeOfDayUnderALapDistanceTitle)
{
    check("mnuvsElapsedTime");
    check("mnuCompareBestLap");
    check("mnuSpeed");
    addLapCar(QStringLiteral("2"), 4, 2, samplesAt({15, 25}));
    refresh({QStringLiteral("2")});
    EXPECT_EQ(window.chart.bottomAxis.title, QStringLiteral("Lap Distance"));
    EXPECT_TRUE(window.chart.bottomAxis.automatic());
    EXPECT_EQ(window.chart.bottomAxis.labelAngle, 0);
    ASSERT_EQ(series(0).points.size(), 2);
    EXPECT_TRUE(series(0).xDateTime);
    // samplesAt() starts at 36,000,000 ms, which is 10 of the day's 24 hours.
    EXPECT_DOUBLE_EQ(series(0).points[0].x, 10.0 / 24);

    check("mnuvsTimeOfDay");
    refresh({QStringLiteral("2")});
    EXPECT_EQ(window.chart.bottomAxis.title, QStringLiteral("Time Of Day"));
    EXPECT_EQ(window.chart.bottomAxis.dateTimeFormat, QStringLiteral("h:mm:ss"));
    EXPECT_EQ(window.chart.bottomAxis.labelAngle, 45);
}

TEST_F(TelemetryChartTest, ASlowBuildReportsItsTimeInTheCaption)
{
    check("mnuSpeed");
    addCar(QStringLiteral("2"));
    SteppingClock slow(153);
    window.clock = &slow;
    refresh({QStringLiteral("2")});
    // The build spans one step of the clock: 153 ms is long enough to be reported, and the 100 ms
    // below is not, which also removes the earlier time from the caption.
    EXPECT_EQ(window.caption, QStringLiteral("Telemetry Graph - 0.153 s"));
    SteppingClock quick(100);
    window.clock = &quick;
    refresh({QStringLiteral("2")});
    EXPECT_EQ(window.caption, QStringLiteral("Telemetry Graph"));
}

TEST_F(TelemetryChartTest, ACarWithoutALoggedRingKeepsTheSlotsOfTheCarsAfterIt)
{
    check("mnuvsTimeOfDay");
    check("mnuSpeed");
    check("mnuRPM");
    addCar(QStringLiteral("1"));
    addCar(QStringLiteral("2"));
    TTelemetryData sample;
    sample.SampleTimeOfDay = 36'000'000;
    sample.Speed = 150;
    sample.RPM = 9000;
    // Only car 2, at index 1 of the live list, gets a sample; car 1 has nothing logged.
    LogTelemetrySample(1, QStringLiteral("2"), sample, 10);
    refresh({QStringLiteral("1"), QStringLiteral("2")});
    EXPECT_EQ(seriesTitles(), QStringList({"1-Speed", "1-RPM", "2-Speed", "2-RPM"}));
    EXPECT_TRUE(series(0).points.isEmpty());
    // Car 1 keeps slots 0 and 1 although it draws nothing, so the RPM of car 2 is in slot 3.
    ASSERT_EQ(series(3).points.size(), 1);
    EXPECT_EQ(series(3).points[0].y, 9000);
    EXPECT_EQ(series(3).axis, SeriesAxis::Right);
}

TEST_F(TelemetryChartTest, ACarTheReplayedListDoesNotHoldDrawsEmptyInItsSlot)
{
    check("mnuvsTimeOfDay");
    check("mnuSpeed");
    addCar(QStringLiteral("1"));
    addCar(QStringLiteral("2"));
    TTelemetryData sample;
    sample.SampleTimeOfDay = 36'000'000;
    // Both cars get a logged sample, so the empty trace of car 1 can come only from the replayed
    // list and not from a missing log.
    sample.Speed = 150;
    for (const char *number : {"1", "2"})
        LogTelemetrySample(-1, QLatin1String(number), sample, 10);
    // Replay viewing shows an earlier moment that knew car 2 only.
    ReplayState.Competitors.setLength(1);
    // Car 2 stands at index 0 here but at index 1 in the live list, so a mix-up of the two lists
    // would show.
    ReplayState.Competitors[0] = LiveCompetitors[1];
    DisplayCompetitors.referTo(ReplayState.Competitors);
    refresh({QStringLiteral("1"), QStringLiteral("2")});
    // The shared display list is pointed back at the live cars before the replay list is emptied
    // and before any check, so that later tests do not start in replay.
    DisplayCompetitors.referTo(LiveCompetitors);
    ReplayState.Competitors.setLength(0);

    EXPECT_EQ(seriesTitles(), QStringList({"1-Speed", "2-Speed"}));
    EXPECT_TRUE(series(0).points.isEmpty());
    EXPECT_EQ(series(1).points.size(), 1);
}
