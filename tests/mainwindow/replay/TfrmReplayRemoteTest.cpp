/*
 * Drives the replay remote window without a user: scripted dialog answers, direct calls of its
 * handlers and changes to its controls take the place of input. The effects are read from the
 * shared ReplayState and display lists as well as from the window's own controls.
 */
#include "mainwindow/replay/TfrmReplayRemote.h"

#include "platform/ScriptedDialogs.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"

#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The live race stands at 100 s, so a position on the bar reads as a percentage of the race.
class TfrmReplayRemoteTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetModelGlobals();
        LiveSessionInfo.TicksPerMs = 1;
        LiveSessionInfo.ElapsedSeconds = 100;
        TCompetitorInfo car;
        car.Number = car.CarNumber = QStringLiteral("7");
        LiveCompetitors.append(car);
    }
    void TearDown() override
    {
        // The flag is cleared before the view is selected again, so that the display lists return
        // to the live model before it is reset.
        ReplayState.Active = false;
        SelectDisplayView();
        ResetModelGlobals();
    }
    void goTo(const QString &text)
    {
        // The answer has to be queued first, because the call below asks for the time at once.
        dialogs.queueInput(text);
        window.SetReplayElapsedTime(TfrmReplayRemote::Source::GoTo);
    }

    ScriptedDialogs dialogs;
    DialogsScope scope{dialogs};
    TfrmReplayRemote window;
};

TEST_F(TfrmReplayRemoteTest, GoToShowsTheTypedMomentAndATimeThatDoesNotFitReturnsToLive)
{
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Replay Remote (\u03b2eta)"));
    // Unreadable text counts as moment 0 and still opens the replay; only a time too large for the
    // tick range is refused.
    goTo(QStringLiteral("abc"));
    EXPECT_TRUE(ReplayState.Active);
    EXPECT_EQ(ReplayState.SessionInfo.ElapsedSeconds, 0);
    EXPECT_EQ(window.pnlTime->text(), QStringLiteral("0"));

    goTo(QStringLiteral("0:50"));
    EXPECT_EQ(ReplayState.SessionInfo.ElapsedSeconds, 50);
    EXPECT_EQ(window.tbrPosition->value(), window.tbrPosition->maximum() / 2);

    goTo(QStringLiteral("600:00:00"));
    EXPECT_FALSE(ReplayState.Active);
    EXPECT_TRUE(DisplayCompetitors.refersTo(LiveCompetitors));
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Invalid Time:600:00:00"));
}

TEST_F(TfrmReplayRemoteTest, SteppingBackPastTheStartReturnsToLive)
{
    goTo(QStringLiteral("0.05"));
    window.tbrSpeed->setValue(5);
    EXPECT_EQ(window.edtSpeed->text(), QStringLiteral("5"));
    window.SetReplayElapsedTime(TfrmReplayRemote::Source::Timer);
    // One timer step at speed 5 adds 5 times 100 ms: 0.05 + 0.5 = 0.55 s.
    EXPECT_DOUBLE_EQ(ReplayState.SessionInfo.ElapsedSeconds, 0.55);

    // Text that is no number, zero or empty leaves the speed bar at its last value.
    for (const char *ignored : {"abc", "0", ""})
        window.edtSpeed->setText(QString::fromLatin1(ignored));
    EXPECT_EQ(window.tbrSpeed->value(), 5);
    window.edtSpeed->setText(QStringLiteral("-10"));
    EXPECT_EQ(window.tbrSpeed->value(), -10);
    // At speed -10 a step goes back 1 s, from 0.55 s to -0.45 s. That lies before the start, so
    // the replay ends.
    window.SetReplayElapsedTime(TfrmReplayRemote::Source::Timer);
    EXPECT_FALSE(ReplayState.Active);

    // Without the user at the bar, a position change chooses nothing.
    window.tbrPosition->setValue(10);
    EXPECT_FALSE(ReplayState.Active);
}

TEST_F(TfrmReplayRemoteTest, PlayStartsTheStepsAndLiveEndsThem)
{
    window.btnPlayClick();
    EXPECT_TRUE(window.replayTimer.enabled());
    EXPECT_EQ(window.btnPlay->text(), QStringLiteral("||"));
    goTo(QStringLiteral("1:00"));
    int refreshes = 0;
    // The callback refers to a local counter, so the window must not call it once the test body
    // has ended.
    window.refreshWindows = [&refreshes] { ++refreshes; };
    window.UpdateStatus();
    EXPECT_EQ(refreshes, 1);
    window.btnLiveClick();
    EXPECT_FALSE(window.replayTimer.enabled());
    EXPECT_EQ(window.btnPlay->text(), QStringLiteral(">"));
    EXPECT_FALSE(ReplayState.Active);
    // Back on live, a status update no longer refreshes the other windows, so the count stays at
    // 1.
    window.UpdateStatus();
    EXPECT_EQ(refreshes, 1);
}

} // namespace
