/*
 * Replays a recorded race through the main window and checks that a live time card keeps up with
 * it. Lines go into the live input buffer, the input pass decodes them into the model, and
 * UpdateDisplays carries the new laps to the open cards. The expected row counts come from the
 * recorded lines themselves and not from the model, so a lap lost anywhere on the way shows up.
 * The position in the recording is kept between calls, which lets the test open its card in
 * mid-race and then go on.
 */
#include "feed/CompletedLap.h"
#include "feed/TTimeGear.h"
#include "input/InputBuffer.h"
#include "input/InputPass.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TfrmMain.h"
#include "platform/ScriptedDialogs.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "support/RecordedFeed.h"
#include "windows/laps/TfrmTimeCard.h"

#include <QAction>
#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// The simulator's road race replayed into an offscreen main window, its input pass and display pass as the
// program runs them.
class TimeCardReplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetModelGlobals();
        // Comes before the checks below, which need the input pass and the time gear to exist.
        main.show();
        ASSERT_NE(main.inputPass(), nullptr);
        ASSERT_NE(TimeGear, nullptr);
        // Set before a line is fed, because it decides the unit in which the lap times are read.
        TimeGear->OptionBoxes.setChecked(FeedOption::TenthMs, true);
        lines = RecordedFeedLines(SimulatorLog(QStringLiteral("road-race.log")));
        ASSERT_GT(lines.size(), 100);
    }
    void TearDown() override
    {
        for (const QPointer<QWidget> &window : main.windowList(WindowRegistration::ListKind::TimeCards))
            delete window.data();
        // The buffer and the model are globals: bytes or cars left here would turn up in the next
        // test.
        LiveInputBuffer.clear();
        ResetModelGlobals();
    }

    // Feeds the lines up to `end` (exclusive), one input pass and one display pass per 50 lines.
    void replayTo(qsizetype end)
    {
        for (; next < end && next < lines.size(); ++next) {
            LiveInputBuffer.append(QByteArray(lines[next] + "\r\n"));
            if (next % 50 == 49) {
                main.inputPass()->tick();
                main.UpdateDisplays();
            }
        }
        main.inputPass()->tick();
        main.UpdateDisplays();
    }
    // The laps the `$C` lines fed so far completed for the car (lap 1 on, a repeated line once).
    int lapsOf(const QString &number) const
    {
        QSet<int> laps;
        for (qsizetype i = 0; i < next; ++i) {
            if (!lines[i].startsWith("$C"))
                continue;
            const QList<QByteArray> f = lines[i].split('\xa6');
            // The lap number is hexadecimal: "0A" is lap 10. Lap 0, the start line, is left out as
            // the card has no row for it.
            const int lap = f[CompletedLap::Laps].toInt(nullptr, 16);
            if (QString::fromLatin1(f[CompletedLap::Number]) == number && lap >= 1)
                laps.insert(lap);
        }
        return int(laps.size());
    }
    TfrmTimeCard *lastCard()
    {
        const auto &cards = main.windowList(WindowRegistration::ListKind::TimeCards);
        return cards.isEmpty() ? nullptr : qobject_cast<TfrmTimeCard *>(cards.last().data());
    }

    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    DialogsScope scope{dialogs};
    TfrmMain main;
    QList<QByteArray> lines;
    qsizetype next = 0;
};

TEST_F(TimeCardReplayTest, TheTeamCarsCardFollowsTheRaceThroughTheDisplayPass)
{
    replayTo(lines.size() / 3);
    ASSERT_GT(LiveCompetitors.size(), 2);
    // Possible only now, since the cars come into the model with the lines replayed so far.
    TeamCar = LiveCompetitors[0];
    const QString team = TeamCar.Number;
    const QString other = LiveCompetitors[1].Number;
    ASSERT_GT(lapsOf(team), 0);

    dialogs.queueInput(team);
    main.menuItem(QStringLiteral("mnuTimeCard"))->trigger();
    EXPECT_EQ(dialogs.questions().value(0).defaultText, team) << "F6 offers the team car";
    TfrmTimeCard *card = lastCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->tableModel().rowCount(), lapsOf(team));
    card->item(QStringLiteral("mnuLiveUpdate"))->trigger();
    // Without this the rebuild would still be waiting in the event queue when the replay goes on.
    QCoreApplication::processEvents(); // the queued rebuild of the option change

    const int before = lapsOf(team);
    replayTo(lines.size());
    ASSERT_GT(lapsOf(team), before);
    EXPECT_EQ(card->tableModel().rowCount(), lapsOf(team)) << "a row per replayed lap";
    // The card has taken the team car's laps alone; another car's new laps are not dropped just
    // because a display pass ran.
    EXPECT_TRUE(main.inputPass()->newLapCars.contains(other)) << "a car no card shows stays pending";
}

} // namespace
