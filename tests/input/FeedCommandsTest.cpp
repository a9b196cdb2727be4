/*
 * Drives the connect, new-logfile, comment and session-filter commands against a temporary ini
 * file, scripted dialog answers and a feed server on this machine. The fixture wires one raw log,
 * one input buffer and one closing object into the commands, and the tests read the outcome from
 * the ini file, the log, the buffer or the recorded questions. The model lives in globals, so it
 * is reset before and after a test. Answers have to be queued before the command that asks for
 * them.
 */
#include "input/FeedCommands.h"

#include "InputTestSupport.h"
#include "common/DateTimeValue.h"
#include "feed/TTimeGear.h"
#include "input/CloseSession.h"
#include "input/FeedLineTap.h"
#include "input/InputBuffer.h"
#include "input/InputThread.h"
#include "input/RawLog.h"
#include "platform/Announcements.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class FeedCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetModelGlobals();
        SessionFilter.clear();
        LiveSessionInfo.EventName = QStringLiteral("Indy");
        LiveSessionInfo.TrackName = QStringLiteral("Speedway");
        LiveSessionInfo.RunName = QStringLiteral("Race");
        LiveSessionInfo.SessionCode = QStringLiteral("R1");
        // The new-logfile test gets its stamp from this time: 14:03:07 on 24 May 2026 becomes
        // "(2026-05-24_140307)".
        LiveSessionInfo.TimeOfDay = ToDateTimeValue(QDateTime(QDate(2026, 5, 24), QTime(14, 3, 7)));
        commands.inputCycleMs = 20;
        closing.hooks().saveDefaultLapFile = {};
    }
    void TearDown() override { ResetModelGlobals(); }

    void writeSettings(const QString &address, const QString &port)
    {
        IniFile settings(base + u".ini");
        settings.writeString(QStringLiteral("Primary"), QStringLiteral("Addr"), address);
        settings.writeString(QStringLiteral("Primary"), QStringLiteral("Port"), port);
        // The quiet-feed watchdog counts 20 ms cycles here; on a busy machine its default of ten would
        // close the connection while a test waits.
        settings.writeInteger(QStringLiteral("Application"), QStringLiteral("Idletimeout"), 1000);
    }

    // ASSERT_* returns from this helper only, so after a failure here the calling test still runs
    // on.
    void connectToLocalFeed()
    {
        ASSERT_TRUE(feed.listen());
        writeSettings(QStringLiteral("127.0.0.1"), QString::number(feed.server.serverPort()));
        commands.ConnectToTimingScoring(true, false);
        ASSERT_NE(commands.inputThread(), nullptr);
        // The client can count as connected before the server has taken the connection up. Tests
        // index feed.clients[0], so both ends are awaited.
        ASSERT_TRUE(waitUntil([this] {
            return commands.inputThread()->connectionState().connected && !feed.clients.isEmpty();
        }));
    }

    // Members are built in this order and destroyed in reverse: the paths need the folder first,
    // and the commands work on the log, buffer and closing object, so they come last and go first.
    QTemporaryDir dir;
    QString base = dir.filePath(QStringLiteral("Pellumo"));
    ScriptedDialogs dialogs;
    DialogsScope scope{dialogs};
    LocalFeedServer feed;
    RawLog log{QStringLiteral("Pellumo"), QStringLiteral("0.1.0"), dir.path() + u'/', dir.path() + u'/'};
    InputBuffer buffer;
    Announcements announcements;
    CloseSession closing{log, announcements, base, dir.path() + u'/'};
    FeedCommands commands{log, buffer, closing, base};
};

TEST_F(FeedCommandsTest, ConnectingWithoutAKnownPortAsksForTheServerAndSavesIt)
{
    // Port "0" counts as unknown, so both prompts appear. The stored address is offered as the
    // default of the first one.
    writeSettings(QStringLiteral("10.1.1.1"), QStringLiteral("0"));
    dialogs.queueInput(QStringLiteral("127.0.0.1"));
    dialogs.queueInput(QStringLiteral("50099"));
    int relayStarts = 0;
    commands.toggleRelayServer = [&relayStarts] { ++relayStarts; };
    commands.ConnectToTimingScoring(true, false);
    EXPECT_EQ(dialogs.texts(), (QStringList{"Please enter the Timing and Scoring IP Address.",
                                            "Please enter the Timing and Scoring Port Number"}));
    EXPECT_EQ(dialogs.questions()[0].defaultText, QStringLiteral("10.1.1.1"));
    EXPECT_EQ(relayStarts, 1);
    const IniFile settings(base + u".ini");
    EXPECT_EQ(settings.readString(QStringLiteral("Primary"), QStringLiteral("Port")),
              QStringLiteral("50099"));
    EXPECT_EQ(settings.readString(QStringLiteral("Secondary"), QStringLiteral("Addr")),
              QStringLiteral("10.1.1.1"));
    EXPECT_EQ(commands.inputThread()->connectionState().endpoint.port, QStringLiteral("50099"));
}

TEST_F(FeedCommandsTest, UncheckingDisconnectsAndEmptiesTheInputBuffer)
{
    QList<QByteArray> tapped;
    setFeedLineTap([&tapped](const QByteArray &line) { tapped.append(line); });
    connectToLocalFeed();
    EXPECT_TRUE(dialogs.texts().isEmpty());
    // Six bytes are sent but only four reach the buffer: "$B" has no CR LF yet, so it is not a
    // whole line.
    feed.clients[0]->write("$A\r\n$B");
    ASSERT_TRUE(waitUntil([this] { return buffer.size() == 4; }));
    // Each whole line also goes to the relay, on the GUI thread.
    EXPECT_TRUE(waitUntil([&tapped] { return tapped == QList<QByteArray>{"$A\r\n"}; }));
    // The tap is global while its lambda refers to the local list, so it is taken out before the
    // list goes.
    setFeedLineTap({});
    commands.ConnectToTimingScoring(true, true); // already connected: nothing is asked
    EXPECT_TRUE(dialogs.texts().isEmpty());
    commands.ConnectToTimingScoring(false, true);
    EXPECT_EQ(buffer.size(), 0);
    EXPECT_EQ(commands.inputThread(), nullptr);
    EXPECT_TRUE(waitUntil([this] { return feed.clients[0]->state() == QAbstractSocket::UnconnectedState; }));
}

TEST_F(FeedCommandsTest, TheDayLogsFollowTheRawLogIntoTheFallbackFolder)
{
    // A plain file stands where the log folder should be, so no folder can be made there and the
    // raw log has to fall back.
    QFile blocker(dir.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    log.setLogFolder(blocker.fileName() + u'/');
    connectToLocalFeed();
    ASSERT_TRUE(waitUntil([this] { return LogPath == dir.path() + u"/Logfiles/"; }));
    EXPECT_TRUE(log.fileName().startsWith(LogPath));
}

TEST_F(FeedCommandsTest, EveryNewLogfileStampsTheRunNameAgain)
{
    connectToLocalFeed();
    commands.NewLogfile(LiveSessionInfo);
    commands.NewLogfile(LiveSessionInfo);
    // The stamp is written into the model's own run name, so the second call stamps a name that
    // already carries one.
    EXPECT_EQ(LiveSessionInfo.RunName, QStringLiteral("Race(2026-05-24_140307)(2026-05-24_140307)"));
    EXPECT_TRUE(log.isOpen());
    // The parts are event, track, run name, code and date. The date is today's from the clock, not
    // the session's.
    EXPECT_TRUE(log.fileName().endsWith(u"Indy(Speedway)-Race(2026-05-24_140307)(2026-05-24_140307)_(R1)_" +
                                        QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
                                        u".log"));

    dialogs.queueInput(QStringLiteral("yellow on lap 3"));
    commands.InsertMessage();
    EXPECT_TRUE(FileBytes(log.fileName()).contains("\r\n*** Comment - yellow on lap 3 @"));
}

TEST_F(FeedCommandsTest, AStarredFilterIsKeptOnlyWhenTheUserSaysSo)
{
    struct Case
    {
        QString typed;
        Dialogs::Button answer;
        QString stored; // empty: no key
        QString caption;
        int questions;
    };
    // Only the typed filter with a star brings a second question. Yes stores "R*" in upper case,
    // while No, a filter without a star and an empty one leave no key in the file.
    const Case cases[] = {
        {"r*", Dialogs::Button::Yes, "R*", "Filter Session (R*)", 2},
        {"r*", Dialogs::Button::No, {}, "Filter Session (R*)", 2},
        {"q1", Dialogs::Button::Yes, {}, "Filter Session (Q1)", 1},
        {{}, Dialogs::Button::Yes, {}, "Filter Session (disabled)", 1},
    };
    for (const Case &c : cases) {
        // Each case starts with a stored "OLD", so an empty value read back shows that the key was
        // removed and not merely left unwritten.
        IniFile(base + u".ini")
            .writeString(QStringLiteral("TimeGear"), QStringLiteral("SessionFilter"), "OLD");
        dialogs.clear();
        dialogs.queueInput(c.typed);
        dialogs.queueButton(c.answer);
        EXPECT_EQ(commands.SetSessionCode(true), c.caption);
        EXPECT_EQ(dialogs.questions().size(), c.questions) << c.typed.toStdString();
        const IniFile settings(base + u".ini");
        EXPECT_EQ(settings.readString(QStringLiteral("TimeGear"), QStringLiteral("SessionFilter")), c.stored)
            << c.typed.toStdString();
        EXPECT_EQ(SessionFilter, c.typed.toUpper().toLatin1());
    }
}

TEST(FeedCommands, HideAllCarsTwiceLeavesEveryCarInThePit)
{
    ArrayOfCompetitors cars;
    for (const char *status : {"Active", "IN PIT", "Off-Track"}) {
        TCompetitorInfo car;
        car.Status = QString::fromLatin1(status);
        cars.append(car);
    }
    // The call is not idempotent: "Active" first becomes "(Active)", and a second call turns that
    // into "(Pit)". The other two are "(Pit)" after the first call.
    FeedCommands::HideAllCars(cars);
    EXPECT_EQ(cars[0].Status, QStringLiteral("(Active)"));
    EXPECT_EQ(cars[1].Status, QStringLiteral("(Pit)"));
    EXPECT_EQ(cars[2].Status, QStringLiteral("(Pit)"));
    FeedCommands::HideAllCars(cars);
    EXPECT_EQ(cars[0].Status, QStringLiteral("(Pit)"));
}

} // namespace
