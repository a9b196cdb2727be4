/*
 * Runs display passes against the global model and records the notices they send, to check which
 * parts of the display are told to refresh. The fixture resets the model and its settings before
 * and after each test and collects the notices through the changed signal. A pass turns marks such
 * as NewLapData into one combined notice and clears the marks it served, while a refresher called
 * alone sends its own. StatusTick is tested without a pass, on the live cars and an input buffer.
 */
#include "mainwindow/DisplayPass.h"

#include "common/DateTimeValue.h"
#include "input/InputBuffer.h"
#include "mainwindow/StatusTick.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"

#include <gtest/gtest.h>

namespace {

class DisplayPassTest : public ::testing::Test
{
protected:
    DisplayPassTest()
    {
        ResetModelGlobals();
        ResetModelSettings();
        // A connection without a context object calls the lambda directly, so a notice is in the
        // list as soon as the pass returns.
        QObject::connect(&m_notice, &DisplayNotice::changed,
                         [this](DisplayChanges changes) { m_notices.append(changes); });
    }
    ~DisplayPassTest() override
    {
        ResetModelGlobals();
        ResetModelSettings();
    }

    static TCompetitorInfo car(const QString &number)
    {
        TCompetitorInfo c;
        c.Number = c.CarNumber = number;
        return c;
    }

    DisplayNotice m_notice;
    // Built from m_notice, which therefore has to be declared before it.
    DisplayPass m_pass{m_notice};
    QList<DisplayChanges> m_notices;
};

} // namespace

TEST_F(DisplayPassTest, OnePassSendsOneNoticeAndClearsTheMarksItServed)
{
    // The work of a pass comes from three places: these global marks, the pass's own note of new
    // Excel laps, and the options given to run.
    NewLapData = NewFastLap = NewSectionData = true;
    m_pass.noteExcelNewLaps();
    EXPECT_TRUE(m_pass.run({.timeCardsWaiting = true}));
    ASSERT_EQ(m_notices.size(), 1);
    EXPECT_EQ(m_notices[0], DisplayChange::Caption | DisplayChange::SessionStatus |
                                DisplayChange::Scoreboard | DisplayChange::LiveSections |
                                DisplayChange::PitStops | DisplayChange::TimeCards |
                                DisplayChange::ChartWindows | DisplayChange::BestLapWindows |
                                DisplayChange::ExcelLaps | DisplayChange::SplitWindows);
    EXPECT_FALSE(NewLapData || NewFastLap || NewSectionData);
    EXPECT_FALSE(m_pass.DisplayBusy);

    // Nothing new: the main window's grids only.
    m_pass.run({});
    // The Excel laps are gone too: the first pass used up their note.
    EXPECT_EQ(m_notices[1], DisplayChange::Caption | DisplayChange::SessionStatus |
                                DisplayChange::Scoreboard | DisplayChange::LiveSections |
                                DisplayChange::PitStops);
}

TEST_F(DisplayPassTest, BusyMarkSkipsOnePassAndReplayGateKeepsTheMarks)
{
    // A pass that finds the mark set sends nothing but clears it, so a mark left behind costs one
    // pass and not all later ones.
    m_pass.DisplayBusy = true;
    EXPECT_FALSE(m_pass.run({}));
    EXPECT_FALSE(m_pass.DisplayBusy);
    EXPECT_TRUE(m_notices.isEmpty());
    EXPECT_TRUE(m_pass.run({}));

    NewLapData = true;
    m_pass.run({.replayGate = true});
    EXPECT_EQ(m_notices.last(), DisplayChange::Caption | DisplayChange::SessionStatus);
    EXPECT_TRUE(NewLapData); // shown once the replay slows down
}

TEST_F(DisplayPassTest, RefresherOutsideAPassSendsItsOwnNotice)
{
    LiveCompetitors.append(car(QStringLiteral("7")));
    NewSectionData = true;
    m_pass.RefreshSplitWindows();
    m_pass.RefreshEventDrivenWindows();
    EXPECT_EQ(m_notices,
              (QList<DisplayChanges>{DisplayChange::SplitWindows, DisplayChange::EventDrivenWindows}));
    EXPECT_FALSE(NewSectionData);
}

TEST_F(DisplayPassTest, EventDrivenWindowsReadTheLastCarOnTheLeadLapFoundBeforeTheirNotice)
{
    LiveSessionInfo.LastCarOnLeadLap = 5; // from before: no track order now, so no such car
    QList<qint32> seen;
    // The value is read inside the handler, since a check after the call could not tell whether it
    // was updated before or after the notice.
    QObject::connect(&m_notice, &DisplayNotice::changed,
                     [&seen](DisplayChanges) { seen << LiveSessionInfo.LastCarOnLeadLap; });
    m_pass.RefreshEventDrivenWindows();
    EXPECT_EQ(seen, QList<qint32>{-1});
}

TEST_F(DisplayPassTest, StatusTickFollowsTheTeamCarExpiresTelemetryAndCapsTheBuffer)
{
    const double now = NowDateTimeValue();
    TCompetitorInfo fresh = car(QStringLiteral("12"));
    fresh.Telemetry.SampleFlag = true;
    // Times are in days, so 29 and 31 seconds are divided by 86400; they lie on either side of the
    // expiry, and only the older sample loses its flag.
    fresh.Telemetry.ArrivalTime = now - 29.0 / 86400;
    TCompetitorInfo stale = car(QStringLiteral("5"));
    stale.Telemetry.SampleFlag = true;
    stale.Telemetry.ArrivalTime = now - 31.0 / 86400;
    LiveCompetitors.append(fresh);
    LiveCompetitors.append(stale);
    // Car 5 is named first and wins, although car 12 stands before it in the live list; the blanks
    // around the number do not matter.
    FollowedCars = QStringLiteral(" 5 ,12");
    InputBuffer buffer;
    buffer.append(QByteArray(InputBufferCap, 'x'));

    StatusTick(buffer, now);
    EXPECT_EQ(TeamCarIndex, 1);
    EXPECT_EQ(TeamCar.Number, QStringLiteral("5"));
    EXPECT_TRUE(LiveCompetitors[0].Telemetry.SampleFlag);
    EXPECT_FALSE(LiveCompetitors[1].Telemetry.SampleFlag);
    EXPECT_EQ(buffer.size(), InputBufferCap); // at the cap, kept

    // One byte above the cap empties the whole buffer instead of trimming it to the cap.
    buffer.append("y");
    FollowedCars = QStringLiteral("99");
    StatusTick(buffer, now);
    EXPECT_EQ(buffer.size(), 0);
    EXPECT_EQ(TeamCarIndex, -1);
    EXPECT_TRUE(TeamCar.Number.isEmpty());
}
