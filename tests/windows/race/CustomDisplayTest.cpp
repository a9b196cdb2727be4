/*
 * Checks the label, caption and colours that ComputeDisplay returns for each clock type under
 * test, along with the helpers for stage colours, weather text and font size. Each test fills a
 * Session, which gathers its fields into DisplayInputs and passes them on together with a window
 * state that lasts from one call to the next. The inputs hold two session records, display and
 * live, and a clock may read either, so a test has to set the right one. ComputeDisplay also
 * writes to the state, so repeated calls and their order matter in the countdown and pit timer
 * tests.
 */
#include "windows/race/CustomDisplay.h"

#include "ui/grid/TextMetrics.h"

#include <gtest/gtest.h>

namespace {

// A small session for the displays: its lists are filled by each test.
struct Session
{
    TSessionInfo display;
    TSessionInfo live;
    ArrayOfCompetitors cars;
    // Entry 0 is a placeholder with no number and index -1, so the leader is at index 1.
    TArrayOfScoreboard order{TScoreboard{QString(), -1, 0}};
    TArrayOfScoreboard bestOrder{TScoreboard{QString(), -1, 0}};
    TCompetitorInfo teamCar;
    int teamCarIndex = -1;
    ArrayOfFlagInfo flags;
    TTrackData track;
    int64_t leaderAverage = 0;
    double fuelFlowRate = 0.0;
    qint32 pitStopTime = 0;
    CustomWindowState state;

    Session()
    {
        // One tick per ms, so tick values in the tests read as milliseconds unless a test sets
        // another rate.
        display.TicksPerMs = 1;
        live.TicksPerMs = 1;
        state.BackColor = clWhite;
    }

    // Adds the car to the list and to the running order, in the order of the calls. The reference
    // points into the list and a later append may move the cars, so use it before adding the next
    // one.
    TCompetitorInfo &addCar(const char *number, int laps = 0)
    {
        TCompetitorInfo car;
        car.Number = QString::fromLatin1(number);
        car.Laps = laps;
        cars.append(car);
        // The car is already appended here, so its index is the size less one.
        order.append(TScoreboard{car.Number, qint32(cars.size() - 1), laps});
        return cars.last();
    }

    // Built anew for each compute, so a test can change a field between two calls and see the
    // effect.
    DisplayInputs inputs() const
    {
        return DisplayInputs{display, live,  cars,          order,        bestOrder,   teamCar, teamCarIndex,
                             flags,   track, leaderAverage, fuelFlowRate, pitStopTime, 3,       0.0};
    }

    DisplayResult compute(ClockType type) { return ComputeDisplay(type, inputs(), state); }
    // The "<kept>" text marks a result without a label, where the window keeps its old text. It
    // must differ from an empty label, which clears the window and which some clocks return.
    QString label(ClockType type) { return compute(type).label.value_or(QStringLiteral("<kept>")); }
};

// 21:00:00 as the display copy's time of day, and that time as a fraction of a day.
constexpr double NinePm = 21.0 / 24;

} // namespace

TEST(CustomDisplayTest, FlagColouredClocksKeepTheirColoursWithoutAKnownFlag)
{
    Session s;
    s.display.ElapsedText = QStringLiteral("1:02:03.456");
    for (const char *status : {"X", ""}) {
        s.display.TrackStatus = QString::fromLatin1(status);
        const DisplayResult result = s.compute(ClockType::ElapsedTime);
        EXPECT_EQ(result.label, u"1:02:03") << status;
        EXPECT_FALSE(result.background) << status;
    }
    s.display.TrackStatus = QStringLiteral("R");
    EXPECT_EQ(s.compute(ClockType::ElapsedTime).background, clRed);
    EXPECT_EQ(s.compute(ClockType::ElapsedTime).font, clWhite);

    // Before the session's time origin is known the session time is 0.
    EXPECT_EQ(s.label(ClockType::SessionTime), u"0");
    // Dates are day numbers with the time as a fraction: 75 / 86400 of a day after the start is 75
    // s, shown as 1:15.
    s.display.StartDateTime = 46000.5;
    s.display.TimeOfDay = 46000.5 + 75.0 / 86400;
    EXPECT_EQ(s.label(ClockType::SessionTime), u"1:15");
}

TEST(CustomDisplayTest, TimeToGoFallsToTheLapsFormWithoutADuration)
{
    Session s;
    s.display.TimeToGoText = QStringLiteral("0:12:34.5");
    EXPECT_EQ(s.label(ClockType::TimeToGo), u"0:12:34"); // no duration, no race laps: the time text

    // The race length is read from the live record, while the laps to go come from the display
    // copy. With a length in laps and no duration the clock changes to laps and brings its own
    // caption.
    s.live.TotalLaps = 30;
    s.display.RunType = QStringLiteral("R");
    s.display.TrackStatus = QStringLiteral("G");
    s.display.LapsToGo = 12;
    const DisplayResult laps = s.compute(ClockType::TimeToGo);
    EXPECT_EQ(laps.label, u"12L");
    EXPECT_EQ(laps.caption, u"Laps To Go");

    // A duration takes precedence over the laps, so the clock is back to the time text with its
    // fraction cut off.
    s.display.SessionLengthSeconds = 3600;
    EXPECT_EQ(s.label(ClockType::TimeToGo), u"0:12:34");
}

// The total holds the finished periods, and the running one is added only to the clock of its own
// flag: 60 + (1000.7 - 977) = 83.7 s, cut to 1:23. Under green the yellow clock stays at 1:00. The
// yellow laps are shown only in a race.
TEST(CustomDisplayTest, FlagTimesCountTheRunningPeriod)
{
    Session s;
    s.display.YellowSeconds = 60;
    s.display.YellowLaps = 3;
    s.display.TrackStatus = QStringLiteral("Y");
    s.display.ElapsedSeconds = 1000.7;
    s.display.FlagStartSeconds = 977;
    EXPECT_EQ(s.label(ClockType::YellowTime), u"1:23");
    s.display.RunType = QStringLiteral("R");
    EXPECT_EQ(s.label(ClockType::YellowTime), u"1:23 / 3 L");
    s.display.TrackStatus = QStringLiteral("G");
    EXPECT_EQ(s.label(ClockType::YellowTime), u"1:00 / 3 L");
}

TEST(CustomDisplayTest, CountdownsCountToTheTargetThenPastIt)
{
    Session s;
    // The time of day is read from its text, and the leading asterisk must not stop that.
    s.display.TimeOfDayText = QStringLiteral("*21:00:00");
    s.state.TargetTime = NinePm + 90.0 / 86400;
    EXPECT_EQ(s.label(ClockType::CountdownTo), u"1:30");
    s.state.TargetTime = NinePm - 5.0 / 86400;
    EXPECT_EQ(s.label(ClockType::CountdownTo), u"-5");
    // A target with a date two days on shows only the part within a day.
    s.display.StartDateTime = 46000;
    // The difference is two days and 60 s; the whole days are dropped and 1:00 is left.
    s.state.TargetTime = 46002 + NinePm + 60.0 / 86400;
    EXPECT_EQ(s.label(ClockType::CountDownFrom), u"1:00");

    // No target: the label keeps its text and its colour.
    s.state.TargetTime = 0;
    const DisplayResult none = s.compute(ClockType::CountdownTo);
    EXPECT_FALSE(none.label);
    EXPECT_FALSE(none.background);
}

// A target given as session time can become a time of day only when the session's start is known.
// Until then the clock shows the reference itself, 5,400,000 ms or 1:30:00, and the second call
// shows that reading it does not use it up.
TEST(CustomDisplayTest, AnElapsedTargetWaitsForTheTimeOrigin)
{
    Session s;
    s.display.TimeOfDayText = QStringLiteral("21:00:00");
    s.state.ReferenceTime = 5400000; // 1:30:00 of session time
    EXPECT_EQ(s.label(ClockType::CountdownTo), u"1:30:00");
    EXPECT_EQ(s.label(ClockType::CountdownTo), u"1:30:00");

    s.live.StartDateTime = 46000 + 20.0 / 24; // the session started at 20:00
    // This call does the conversion and returns no label: 20:00 plus 1:30 gives a target of 21:30,
    // and the reference becomes -1 so that it is not converted again.
    EXPECT_FALSE(s.compute(ClockType::CountdownTo).label);
    EXPECT_DOUBLE_EQ(s.state.TargetTime, 46000 + 21.5 / 24);
    EXPECT_EQ(s.state.ReferenceTime, -1);
    // The conversion used the live start, while the countdown works with the display copy. With
    // both set, 21:30 less 21:00 leaves 30:00.
    s.display.StartDateTime = s.live.StartDateTime;
    EXPECT_EQ(s.label(ClockType::CountdownTo), u"30:00");
}

TEST(CustomDisplayTest, StagesColourTheCountdown)
{
    // The stages run from the lowest limit up, and the lowest one that is still above the value
    // gives the colour: 30 is below both limits and is red, 200 is only below 300 and is yellow. A
    // value equal to the limit has not reached the stage, so 300 keeps the window colour, and
    // times past the target stay red.
    const QList<TStages> stages = {{60, clRed}, {300, clYellow}};
    const TColor window = clAqua;
    const struct
    {
        double value;
        TColor colour;
    } cases[] = {{400, window}, {200, clYellow}, {30, clRed}, {-5, clRed}, {300, window}};
    for (const auto &c : cases)
        EXPECT_EQ(StageColour(stages, c.value, window), c.colour) << c.value;

    Session s;
    s.display.TimeOfDayText = QStringLiteral("21:00:00");
    s.state.Stages = stages;
    s.state.BackColor = window;
    s.state.TargetTime = NinePm + 200.0 / 86400;
    EXPECT_EQ(s.compute(ClockType::CountdownTo).background, clYellow);
}

TEST(CustomDisplayTest, PenaltyRunsOnRedThenShowsTheOverrunOnLime)
{
    Session s;
    s.display.TimeOfDayText = QStringLiteral("21:00:00");
    // 239.6 s is cut to 3:59, not rounded to 4:00.
    s.state.TargetTime = NinePm + 239.6 / 86400;
    DisplayResult running = s.compute(ClockType::PenaltyClock);
    EXPECT_EQ(running.label, u"3:59");
    EXPECT_EQ(running.background, clRed);

    s.state.TargetTime = NinePm - 65.0 / 86400;
    const DisplayResult expired = s.compute(ClockType::PenaltyClock);
    EXPECT_EQ(expired.label, u"-1:05");
    EXPECT_EQ(expired.background, clLime);
}

// At 10 ticks per ms a second is 10,000 ticks. Green so far is 600 + (2000 - 1900) = 700 s, and
// the start point is 400 s, so 300 s or 5:00 have been counted.
TEST(CustomDisplayTest, GuaranteedGreenCountsFromItsStartPoint)
{
    Session s;
    s.display.TicksPerMs = 10;
    s.display.GreenSeconds = 600;
    s.display.TrackStatus = QStringLiteral("G");
    s.display.ElapsedSeconds = 2000;
    s.display.FlagStartSeconds = 1900; // green so far: 700 s
    s.state.ReferenceTime = 400 * 10000;
    EXPECT_EQ(s.label(ClockType::GuaranteedGreenTime), u"5:00");
    // With an amount set the clock counts down: 600 - 300 = 300 s left, which only happens to
    // match the 5:00 counted up before.
    s.state.GuaranteedGreenAmount = 600 * 10000;
    EXPECT_EQ(s.label(ClockType::GuaranteedGreenTime), u"5:00");
    // The 300 s counted are 60 s more than the 240 s guaranteed, and the plus sign marks the time
    // beyond them.
    s.state.GuaranteedGreenAmount = 240 * 10000;
    EXPECT_EQ(s.label(ClockType::GuaranteedGreenTime), u"+1:00");
}

TEST(CustomDisplayTest, FlagPeriodDisplays)
{
    Session s;
    s.flags.append(TFlagInfo{});
    s.flags[0].TrackStatus = QStringLiteral("Y");
    s.flags[0].ElapsedTime = 1000;
    // A single period is the running one, so there is no previous flag to show.
    EXPECT_EQ(s.label(ClockType::PreviousFlagTime), u"N/A");
    s.flags.append(TFlagInfo{});
    s.flags[1].TrackStatus = QStringLiteral("G");
    // The next period begins 89 s after the yellow one, and the clock shows 1:30 because it counts
    // one second more than the difference. The colour is that of the finished period, not of the
    // running green.
    s.flags[1].ElapsedTime = 1000 + 89000;
    const DisplayResult previous = s.compute(ClockType::PreviousFlagTime);
    EXPECT_EQ(previous.label, u"1:30");
    EXPECT_EQ(previous.background, clYellow);

    // The caption keeps the old flag's time when the colour changes, only then.
    s.state.text = QStringLiteral("4:10");
    // The window still has the yellow text and colour while the flag is already green; that
    // difference is how the clock notices the change and saves 4:10 in the caption.
    s.state.background = clYellow;
    s.display.TrackStatus = QStringLiteral("G");
    s.display.ElapsedSeconds = 100;
    s.display.FlagStartSeconds = 95;
    const DisplayResult change = s.compute(ClockType::CurrentFlagTime);
    EXPECT_EQ(change.label, u"5");
    EXPECT_EQ(change.caption, u"Previous Flag Time: 4:10");
    // Lime is the colour of the green flag, so nothing changes and the caption is left as it is.
    s.state.background = clLime;
    EXPECT_FALSE(s.compute(ClockType::CurrentFlagTime).caption);
}

// A session without weather data gives an empty text instead of a row of zeros. The metric flag
// converts the stored values, for example (77 - 32) x 5 / 9 = 25°C and 10 mph = 16.1 kph; the wind
// direction stays the same.
TEST(CustomDisplayTest, WeatherInEitherUnits)
{
    TSessionInfo session;
    EXPECT_EQ(WeatherText(session), u"");
    session.AmbTemp = 77;
    session.Pressure = 29.92;
    session.WindSpeed = 10;
    session.WindDirection = QStringLiteral("NW");
    EXPECT_EQ(WeatherText(session), u"Ambient: 77°F Pressure: 29.92 Wind: 10mph NW");
    session.Metric = true;
    EXPECT_EQ(WeatherText(session), u"Ambient: 25°C Pressure: 101.30kpa Wind: 16.1kph NW");
}

TEST(CustomDisplayTest, FontFitIsOnePointBelowTheSmallerSize)
{
    // "X" is twice the point size high, every character the point size wide.
    const MetricsAtSize metrics = [](int points) {
        return std::make_unique<FixedTextMetrics>(points, 2 * points);
    };
    // Height: 2 x 30 reaches 60 at 30; width: 8 characters x 20 reach 160 at 20.
    EXPECT_EQ(FitFontSize(metrics, QSize(160, 60), QStringLiteral("00:00:00"), true), 19);
    // Eight characters would reach a width of 1000 only at 125 points, so the height decides with
    // 30. The last argument takes off the one point: 29 with it, 30 without.
    EXPECT_EQ(FitFontSize(metrics, QSize(1000, 60), QStringLiteral("00:00:00"), true), 29);
    EXPECT_EQ(FitFontSize(metrics, QSize(1000, 60), QStringLiteral("00:00:00"), false), 30);
    EXPECT_EQ(FitSample(ClockType::LapTimer, {}), u"0:00");
    EXPECT_EQ(FitSample(ClockType::Weather, {}), u"XXXXXXXXXXXXXXXXXXXX");
}

TEST(CustomDisplayTest, RaceLapsToGoByFlag)
{
    Session s;
    s.display.RunType = QStringLiteral("R");
    s.display.TotalLaps = 50;
    s.display.LapsToGo = 12;
    s.display.LeaderLapsToGo = 20;
    s.display.SessionLengthSeconds = 5400;
    s.display.StartTime = 12 * 3600000;
    TCompetitorInfo &leader = s.addCar("7", 38);
    leader.ElapsedTime = 1000 * 1000;

    // No leader average yet: laps and the duration.
    s.display.TrackStatus = QStringLiteral("G");
    EXPECT_EQ(s.label(ClockType::LapsToGo), u"12L = 1:30:00.000");
    s.display.TrackStatus = QStringLiteral("U");
    // Before the start the race's total of 50 laps is shown in place of the 12 laps to go.
    const DisplayResult before = s.compute(ClockType::LapsToGo);
    EXPECT_EQ(before.label, u"50L = 1:30:00.000");
    EXPECT_EQ(before.LapsToGo, 50);

    // 12 x 94.261 s = 1131.132 s on top of the leader's 1000 s gives 2131.132 s, or 35:31.132. The
    // caption adds the start at 12:00 to give the time of day, and shows the average cut to 1:34.
    s.leaderAverage = 94261; // 12 laps from 1000 s: 2131.132 s
    s.display.TrackStatus = QStringLiteral("G");
    const DisplayResult green = s.compute(ClockType::LapsToGo);
    EXPECT_EQ(green.label, u"12L = 35:31.132");
    EXPECT_EQ(green.caption, u"End Of Race: 12:35:31.132 using 1:34");
    // A window without borders has no title to carry the caption, so none is returned.
    s.state.hideBorders = true;
    EXPECT_FALSE(s.compute(ClockType::LapsToGo).caption);

    // Yellow is the colour left over from the running race; the chequered label has to go back to
    // the window's own white.
    s.state.background = clYellow;
    s.state.BackColor = clWhite;
    const DisplayResult chequered = [&] {
        s.display.TrackStatus = QStringLiteral("K");
        return s.compute(ClockType::LapsToGo);
    }();
    EXPECT_EQ(chequered.label, u"CHECKERED");
    EXPECT_EQ(chequered.background, clWhite);
    s.display.TrackStatus = QStringLiteral("C");
    EXPECT_EQ(s.label(ClockType::LapsToGo), u"");
}

// The out lap takes 50 s of the 300 s left, and the remaining 250 s hold 2.5 laps of 100 s. A lap
// that is started counts, so the result is 3, and the time shown is 50 + 3 x 100 = 350 s, or 5:50.
TEST(CustomDisplayTest, PracticeLapsToGoFitsLapsAfterAnOutLap)
{
    Session s;
    s.display.RunType = QStringLiteral("P");
    s.display.TrackStatus = QStringLiteral("G");
    s.display.TimeToGoSeconds = 300;
    s.track.OutLapIndex = 1;
    s.teamCar.Number = QStringLiteral("7");
    s.teamCar.FastTime = 100000;
    // OutLapIndex is 1, so the out lap needs two sections for that index to exist.
    s.teamCar.LastOutLap.Sections.setLength(2);
    s.teamCar.LastOutLap.Sections[1].SectionTime = 50000; // (300 - 50) / 100 = 2.5: 3 laps
    const DisplayResult practice = s.compute(ClockType::LapsToGo);
    EXPECT_EQ(practice.label, u"3L = 5:50.000");
    EXPECT_EQ(practice.caption, u"Laps Possible with time remaining");
    EXPECT_EQ(practice.LapsToGo, 3);

    s.teamCar.Number.clear();
    EXPECT_EQ(s.label(ClockType::LapsToGo), u"N/A");
}

TEST(CustomDisplayTest, TeamLapsToGoSaysWhenItUsesTheOverride)
{
    Session s;
    s.display.RunType = QStringLiteral("R");
    s.display.TrackStatus = QStringLiteral("G");
    s.addCar("7", 10);
    s.teamCar.Number = QStringLiteral("7");
    s.teamCar.CarLapsToGo = 2;
    s.teamCar.ElapsedTime = 600000;
    s.teamCar.AverageLapTime = 90000;
    // 600 s driven plus 2 laps of 90 s is 780 s, or 13:00. The override of 100 s in the next step
    // replaces the average and gives 800 s, or 13:20, and the caption says so.
    EXPECT_EQ(s.compute(ClockType::TeamLapsToGo).caption, u"Team End Of Race: 13:00.000 using 1:30");
    s.teamCar.CustomAverageLapTime = 100000;
    const DisplayResult overridden = s.compute(ClockType::TeamLapsToGo);
    EXPECT_EQ(overridden.label, u"2L = 13:20.000");
    EXPECT_EQ(overridden.caption, u"Team End Of Race: 13:20.000 using OVERRIDE 1:40");
}

TEST(CustomDisplayTest, CurrentAndTotalLaps)
{
    Session s;
    s.display.RunType = QStringLiteral("R");
    s.addCar("7", 48);
    s.display.TotalLaps = 50;
    s.display.LeaderLap = 45;
    s.display.TrackStatus = QStringLiteral("G");
    EXPECT_EQ(s.label(ClockType::CurrentTotalLaps), u"45 / 50");
    // Once the session is over, both numbers come from the 48 laps of the first car in the order,
    // and the lap and total fields of the display copy are no longer used.
    s.display.TrackStatus = QStringLiteral("C");
    const DisplayResult after = s.compute(ClockType::CurrentTotalLaps);
    EXPECT_EQ(after.label, u"48 / 48");
    EXPECT_EQ(after.LeaderLap, 48);
}

TEST(CustomDisplayTest, MostImprovedKeepsTheFirstOfEqualGains)
{
    Session s;
    s.display.RunType = QStringLiteral("R");
    EXPECT_EQ(s.label(ClockType::MostImproved), u"");
    const struct
    {
        const char *number;
        int start, rank;
    } cars[] = {{"1", 1, 3}, {"2", 6, 2}, {"3", 5, 1}};
    // The gain is the start position minus the rank: -2 for car 1, and 4 for both car 2 and car 3.
    // Car 2 is shown because it comes first in the list, although car 3 has the better rank.
    for (const auto &c : cars) {
        TCompetitorInfo &car = s.addCar(c.number);
        car.StartPosition = c.start;
        car.Rank = c.rank;
    }
    const DisplayResult result = s.compute(ClockType::MostImproved);
    EXPECT_EQ(result.label, u"#2 (+4, P2)");
    EXPECT_EQ(result.caption, u"Most Improved: #2 (+4, P2)");
}

TEST(CustomDisplayTest, FuelingAddsTheFuelUsedAndThePitTime)
{
    Session s;
    s.display.RunType = QStringLiteral("R");
    s.teamCar.Number = QStringLiteral("7");
    s.teamCar.Laps = 2;
    s.teamCar.TankCapacity = 18.5;
    EXPECT_EQ(s.label(ClockType::Fueling), u"N/A"); // no record of lap 2 yet
    // Laps are records indexed by lap number, so lap 2 needs a list of three; with a shorter list
    // the clock shows N/A.
    s.teamCar.LapList.setLength(3);
    s.teamCar.LapList[2].StintFuel = 10;
    s.fuelFlowRate = 2;
    s.pitStopTime = 8000;
    // 10 gal at a flow of 2 take 5 s, and the pit stop time of 8000 ms is added to that.
    EXPECT_EQ(s.label(ClockType::Fueling), u"ADD: 10.0 gal (5.0s + 8.0s = 13.0s)");
    s.live.Metric = true;
    // A flow of zero must give a fueling time of 0.0 s and not a division by zero. The 10 gal are
    // shown as 37.9 L.
    s.fuelFlowRate = 0;
    EXPECT_EQ(s.label(ClockType::Fueling), u"ADD: 37.9 L (0.0s + 8.0s = 8.0s)");
}

TEST(CustomDisplayTest, PitTimersFollowTheCarIntoThePitLane)
{
    Session s;
    s.live.StartTime = 1000;
    s.live.ElapsedSeconds = 100;
    s.teamCar.Number = QStringLiteral("7");
    TCompetitorInfo &car = s.addCar("7");
    car.Status = QStringLiteral("Active");
    s.state.MinPitStopTime = 30000;
    s.state.BoxToOutTime = 5000;
    // The car is not in the pit lane, so there is no time to show, but this first call already
    // stores its number in the state, and later calls find the car by it.
    EXPECT_EQ(s.label(ClockType::PitTimer), u"N/A");
    EXPECT_EQ(s.state.FollowCar, u"7");

    // The car the timer was set on enters the pit lane at 90 s: its record is read again at each tick.
    car.Status = QStringLiteral("In Pit");
    car.PitStopList.setLength(1);
    // Stop times share the clock of the session's StartTime, so the 1000 has to be added. The car
    // came in at 90 s and it is now 100 s, which gives 10.
    car.PitStopList[0].StartTime = 1000 + 90000;
    EXPECT_EQ(s.label(ClockType::PitTimer), u"10");
    // The car may leave 30 s after it came in and needs 5 s from the box to the exit, so the
    // launch is at 90 + 30 - 5 = 115 s. At 100 s there are 15 s left. With 1.2 s left the window
    // is still white, with 0.5 s it is lime, and it stays lime past zero.
    const struct
    {
        double elapsed;
        QString label;
        TColor background;
    } launch[] = {{100, QStringLiteral("15"), clWhite},
                  {113.8, QStringLiteral("1"), clWhite},
                  {114.5, QStringLiteral("0"), clLime},
                  {120, QStringLiteral("-5"), clLime}};
    for (const auto &c : launch) {
        s.live.ElapsedSeconds = c.elapsed;
        const DisplayResult result = s.compute(ClockType::PitLaunchTimer);
        EXPECT_EQ(result.label, c.label) << c.elapsed;
        EXPECT_EQ(result.background, c.background) << c.elapsed;
    }
    // With a crossing time the limit is half a second.
    s.live.StartDateTime = 46000;
    // The stamp is the same 90 s after the start, so the launch stays at 115 s and only the colour
    // limit changes: 0.6 s left is white, 0.4 s is lime.
    s.cars[0].PitStopList[0].StartStamp = 46000 + 90.0 / 86400;
    s.live.ElapsedSeconds = 114.4;
    EXPECT_EQ(s.compute(ClockType::PitLaunchTimer).background, clWhite);
    s.live.ElapsedSeconds = 114.6;
    EXPECT_EQ(s.compute(ClockType::PitLaunchTimer).background, clLime);
}

TEST(CustomDisplayTest, TrackCarAndBioMetricNeedTheirCars)
{
    Session s;
    const DisplayResult none = s.compute(ClockType::TrackCar);
    EXPECT_EQ(none.caption, u"Team Car Not Selected.");
    EXPECT_EQ(none.label, u"N/A");
    EXPECT_EQ(s.label(ClockType::BioMetric), u"N/A");
    // With no team car the index is -1, and the displays must neither read the list at that index
    // nor add a car to it.
    EXPECT_TRUE(s.cars.isEmpty());

    TCompetitorInfo &car = s.addCar("37");
    car.Telemetry.HeartRate = 151;
    // The track has no sections, so the index is out of range and the caption leaves the name
    // empty.
    car.Telemetry.CurrentSection = 5; // no such section: no name
    car.Telemetry.LastLine = QStringLiteral("SF");
    // The team car gets only the number, so the heart rate of 151 has to come from the record in
    // the list, found through teamCarIndex.
    s.teamCar.Number = car.Number;
    s.teamCarIndex = 0;
    EXPECT_EQ(s.compute(ClockType::TrackCar).caption, u"Car #37 Current Section: LastLine:SF");
    EXPECT_EQ(s.label(ClockType::BioMetric), u"HR:151.0 RR:0.0 SkinTemp:0.0");
}
