#include "RestoreFixture.h"
#include "common/DateTimeValue.h"
#include "session/TrackLookups.h"
#include "session/TrackSettings.h"

#include <gtest/gtest.h>

namespace {

// What a restore sets again that the live session kept in the model alone: the cars as their latest
// crossings left them, their stints' figures and current drivers, the session's clock and flag from its
// flag periods, and the feed's stop times.
class RestoredSessionState : public RestoreTest
{
protected:
    void SetUp() override
    {
        RestoreTest::SetUp();
        sessionInfo(QStringLiteral("R1"), 1.0);
        LiveSessionInfo.TicksPerMs = 1;
    }
    void flagPeriod(const char *flag, double start, const RowValues &totals = {})
    {
        add(u"FlagTimes", RowValues{{QStringLiteral("SessionCode"), QStringLiteral("R1")},
                                    {QStringLiteral("TrackStatus"), flag},
                                    {QStringLiteral("ElapsedTime"), start}} +
                              totals);
    }
    void stint(const QString &number, const QString &driver, int startLap, const RowValues &extra = {})
    {
        add(u"Stints", keyed(number, RowValues{{QStringLiteral("DriverName"), driver},
                                               {QStringLiteral("StartLap"), startLap}} +
                                         extra));
    }
    // Lap `lap` of the car: a minute under `flag`, ending at `lap` minutes past 10:00.
    void timedLap(const QString &number, int lap, const char *flag, const char *driver)
    {
        const int elapsed = lap * 60000;
        this->lap(number, lap,
                  {{QStringLiteral("LapTime"), lap > 0 ? 60000 : 0},
                   {QStringLiteral("ElapsedTime"), elapsed},
                   {QStringLiteral("TOD"), 36000000 + elapsed},
                   {QStringLiteral("TrackStatus"), flag},
                   {QStringLiteral("LapStatus"), "T"},
                   {QStringLiteral("Driver"), driver}});
    }
};

// The Session row holds the car at its last completed lap; the crossings after it (the slowing-down lap and
// the pit lane after the flag) moved it on: the lap it is on, its gap, and at a control line its time and
// flag. A crossing before the last lap moves nothing back.
TEST_F(RestoredSessionState, ACarIsWhereItsLatestCrossingsLeftIt)
{
    for (const QString &number : {QStringLiteral("7"), QStringLiteral("8")}) {
        competitor(number);
        standings(number, number.toInt() - 6,
                  {{QStringLiteral("Laps"), 2},
                   {QStringLiteral("ElapsedTime"), 120000},
                   {QStringLiteral("TOD"), 36120000},
                   {QStringLiteral("TrackStatus"), "W"}});
    }
    crossing(QStringLiteral("7"), 3, QStringLiteral("SFP"),
             {{QStringLiteral("ElapsedTime"), 150000},
              {QStringLiteral("TOD"), 36150000},
              {QStringLiteral("TrackStatus"), "K"},
              {QStringLiteral("GapOnTrack"), 1200}});
    crossing(QStringLiteral("7"), 3, QStringLiteral("I1"),
             {{QStringLiteral("ElapsedTime"), 140000}, {QStringLiteral("GapOnTrack"), 900}});
    crossing(QStringLiteral("8"), 2, QStringLiteral("SF"),
             {{QStringLiteral("ElapsedTime"), 60000}, {QStringLiteral("TrackStatus"), "G"}});
    restore();

    const TCompetitorInfo &moved = car(QStringLiteral("7"));
    EXPECT_EQ(moved.CrossingLap, 3);
    EXPECT_EQ(moved.ElapsedTime, 150000);
    EXPECT_EQ(moved.TOD, 36150000);
    EXPECT_EQ(moved.TrackStatus, QStringLiteral("K"));
    EXPECT_EQ(moved.GapOnTrack, 1200) << "the gap of the latest crossing";
    EXPECT_EQ(moved.Laps, 2);
    const TCompetitorInfo &kept = car(QStringLiteral("8"));
    EXPECT_EQ(kept.CrossingLap, 3) << "the lap after its last completed one";
    EXPECT_EQ(kept.ElapsedTime, 120000);
    EXPECT_EQ(kept.TrackStatus, QStringLiteral("W"));
}

// Stints come back with the figures of their laps, the car with the driver of its latest stint, every lap
// with its own entry of the "LAP" section, and each stop with the flag the car met at the pit-in line and
// the stop time the feed measured.
TEST_F(RestoredSessionState, StintsDriversLapSectionsAndStopsTakeTheirLaps)
{
    Track.SectionList.append(trackfixtures::section(QStringLiteral("LAP"), QStringLiteral("SF"),
                                                    QStringLiteral("SF"), 1.5, QStringLiteral("L")));
    Track.SectionList.append(trackfixtures::section(QStringLiteral("STOPTIME"), QStringLiteral("PO"),
                                                    QStringLiteral("PO"), 0, QStringLiteral("P")));
    PitLaneStartIndex = FindTimeLine(QStringLiteral("SFP"), false);
    competitor(QStringLiteral("7"));
    standings(QStringLiteral("7"), 1, {{QStringLiteral("Laps"), 4}});
    const char *flags[] = {"G", "G", "Y", "G", "G"};
    for (int lap = 0; lap <= 4; ++lap)
        timedLap(QStringLiteral("7"), lap, flags[lap], lap <= 2 ? "Ann Cole" : "Bob Dee");
    stint(QStringLiteral("7"), QStringLiteral("Ann Cole"), 0,
          {{QStringLiteral("EndLap"), 2}, {QStringLiteral("EndTime"), 130000}});
    stint(QStringLiteral("7"), QStringLiteral("Bob Dee"), 3, {{QStringLiteral("StartTime"), 150000}});
    sectionTime(QStringLiteral("7"), 2, QStringLiteral("PIT"), 30000, {{QStringLiteral("TrackStatus"), "G"}});
    crossing(QStringLiteral("7"), 2, QStringLiteral("SFP"),
             {{QStringLiteral("ElapsedTime"), 125000}, {QStringLiteral("TrackStatus"), "Y"}});
    const auto stopTime = [this](const char *session, const char *number, int lap, const QVariant &ticks) {
        add(u"PitStops", {{QStringLiteral("SessionCode"), session},
                          {QStringLiteral("Number"), number},
                          {QStringLiteral("Lap"), lap},
                          {QStringLiteral("PitStopTime"), ticks}});
    };
    stopTime("R1", "7", 2, 21500);
    stopTime("Q1", "7", 3, 99000); // another session's
    stopTime("R1", "7", 4, QVariant());
    stopTime("R1", "9", 2, 99000); // no such car
    restore();

    const TCompetitorInfo &c = car(QStringLiteral("7"));
    ASSERT_EQ(c.Stints.size(), 2);
    EXPECT_EQ(c.Stints[0].GreenLaps, 1) << "lap 1; lap 2 under yellow";
    EXPECT_EQ(c.Stints[0].OtherLaps, 1);
    EXPECT_EQ(c.Stints[0].BestLap, 1);
    EXPECT_EQ(c.Stints[1].GreenLaps, 1) << "the open stint runs to the last lap; lap 3 follows a yellow lap";
    EXPECT_DOUBLE_EQ(c.Stints[1].AverageLap, 60.0);
    EXPECT_EQ(c.Driver, QStringLiteral("Bob Dee"));

    const int lapSection = FindSection(QStringLiteral("LAP"));
    const int stopSection = FindSection(QStringLiteral("STOPTIME"));
    for (int lap = 1; lap <= 4; ++lap) {
        ASSERT_GT(c.LapList[lap].Sections.size(), lapSection);
        EXPECT_EQ(c.LapList[lap].Sections[lapSection].SectionTime, 60000) << lap;
        EXPECT_EQ(c.LapList[lap].Sections[lapSection].TrackStatus, QString::fromLatin1(flags[lap])) << lap;
    }
    ASSERT_EQ(c.PitStopList.size(), 1);
    EXPECT_EQ(c.PitStopList[0].TrackStatus, QStringLiteral("Y")) << "the flag at the pit-in line";
    const auto stopTimeOf = [&](int lap) {
        const DynArray<TSectionTimes> &sections = c.LapList[lap].Sections;
        return sections.isValidIndex(stopSection) ? sections[stopSection].SectionTime : 0;
    };
    ASSERT_EQ(stopTimeOf(2), 21500);
    EXPECT_EQ(c.LapList[2].Sections[stopSection].Section, QStringLiteral("STOPTIME"));
    EXPECT_EQ(stopTimeOf(3), 0) << "only this session's stops";
    EXPECT_EQ(stopTimeOf(4), 0) << "a stop without a time";
}

// The session's clock, flag and totals are its latest flag period's: how far the session clock got, the
// flag and status the heartbeat gave, the racing flag last shown, the totals the flag messages last gave;
// the time of day is that of the session clock, from the start the laps' times of day give.
TEST_F(RestoredSessionState, TheSessionReadsItsStateFromItsFlagPeriods)
{
    competitor(QStringLiteral("7"));
    standings(QStringLiteral("7"), 1, {{QStringLiteral("Laps"), 2}, {QStringLiteral("ElapsedTime"), 120000}});
    timedLap(QStringLiteral("7"), 1, "G", "Ann Cole");
    timedLap(QStringLiteral("7"), 2, "G", "Ann Cole");
    flagPeriod("G", 0);
    flagPeriod("Y", 50000, {{QStringLiteral("GreenTime"), 50000}, {QStringLiteral("GreenLaps"), 1}});
    flagPeriod("K", 110000,
               {{QStringLiteral("GreenTime"), 50000},
                {QStringLiteral("GreenLaps"), 1},
                {QStringLiteral("YellowTime"), 60000},
                {QStringLiteral("YellowLaps"), 1},
                {QStringLiteral("NumYellows"), 1},
                {QStringLiteral("Duration"), 15.5}});
    restore();

    const TSessionInfo &s = LiveSessionInfo;
    EXPECT_EQ(s.TrackStatus, QStringLiteral("K"));
    EXPECT_EQ(s.SessionStatus, QStringLiteral("In Progress"));
    EXPECT_EQ(s.FlagStatus, QStringLiteral("Y"));
    EXPECT_DOUBLE_EQ(s.ElapsedSeconds, 125.5) << "the last period's start and duration";
    EXPECT_DOUBLE_EQ(s.FlagStartSeconds, 110.0);
    EXPECT_DOUBLE_EQ(s.GreenSeconds, 50.0);
    EXPECT_DOUBLE_EQ(s.YellowSeconds, 60.0);
    EXPECT_EQ(s.GreenLaps, 1);
    EXPECT_EQ(s.YellowLaps, 1);
    EXPECT_EQ(s.NumYellows, 1);
    EXPECT_EQ(s.StartTime, 36000000);
    EXPECT_EQ(s.TimeOfDayText, ClockTimeText((36000 + 125.5) / SecondsPerDay));

    flagPeriod("C", 130000);
    restore();
    EXPECT_EQ(LiveSessionInfo.SessionStatus, QStringLiteral("FINISHED"));
    EXPECT_DOUBLE_EQ(LiveSessionInfo.ElapsedSeconds, 130.0);
}

} // namespace
