/*
 * Drives a main window through its menu items and hooks and checks the program-wide state behind
 * them. Tests that prompt the user install a ScriptedDialogs through a DialogsScope and queue the
 * answers before they trigger an item, so that no real dialog waits. The session itself lives in
 * globals such as LiveSessionInfo, Track and LiveCompetitors. The loading tests therefore build a
 * session there, take it as bytes or a file, reset the globals and bring it back through the
 * window.
 */
#include "mainwindow/TfrmMain.h"

#include "MainWindowDataFolder.h"
#include "input/CloseSession.h"
#include "input/GetSessionClient.h"
#include "input/RelayServer.h"
#include "input/ReplayPlayer.h"
#include "input/SnapshotCommands.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/MainWindowNeighbours.h"
#include "platform/Announcements.h"
#include "platform/ScriptedDialogs.h"
#include "session/ModelGlobals.h"
#include "storage/SessionDatabase.h"
#include "storage/SessionSnapshotFile.h"
#include "ui/grid/GridModel.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QListView>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <optional>

TEST(TfrmMain, CarriesTheProgramTitle)
{
    TfrmMain window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tarvosk Pellumo T&S Analysis Module"));
    EXPECT_EQ(window.objectName(), QStringLiteral("frmMain"));
}

TEST(TfrmMain, ShowsAnnouncementsNewestFirst)
{
    TfrmMain window;
    // The announcements belong to the program and not to the window, so leftovers of an earlier
    // test would spoil the count of two. They are emptied again at the end for the tests that
    // follow.
    Announcements::program().clear();
    TfrmMain::InsertAnnouncement(QStringLiteral("Pits are open"));
    TfrmMain::InsertAnnouncement(QStringLiteral("Green flag"));
    QAbstractItemModel *model = window.lstAnnouncements->model();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("Green flag"));
    EXPECT_EQ(window.lstAnnouncements->palette().color(QPalette::Base), window.AnnouncementHighlightColor);
    Announcements::program().clear();
}

TEST(TfrmMain, RelayServerItemStartsTheRelayWhereThePromptsSay)
{
    const MainWindowDataFolder folder;
    // Written before the window exists, so that its start finds the port; it is checked below
    // before any prompt has been answered.
    folder.setting(QStringLiteral("RelayServer"), QStringLiteral("Port"), QStringLiteral("9123"));
    ScriptedDialogs dialogs;
    DialogsScope scope(dialogs);
    {
        // Declared after the folder and the dialogs, the window is destroyed before them, so
        // whatever it does on closing still meets both.
        TfrmMain window;
        window.FormShow();
        // The feed connection of the start asked the relay to start; unchecked, it stays closed.
        QAction *item = window.menuItem(QStringLiteral("mnuRelayServer"));
        EXPECT_EQ(item->text(), u"Relay Server");
        EXPECT_FALSE(window.relayServer()->isListening());
        EXPECT_EQ(window.relayServer()->port(), u"9123");

        // Answers are used in the order queued, here the address and then the port. Port 0 lets
        // the system pick a free one, so the test can't collide with a port in use. The menu text
        // and RelayPort keep the 0 as entered, not the number picked.
        dialogs.queueInput(QStringLiteral("127.0.0.1"));
        dialogs.queueInput(QStringLiteral("0"));
        item->trigger();
        EXPECT_TRUE(window.relayServer()->isListening());
        EXPECT_EQ(item->text(), u"Relay Server (0)");
        EXPECT_EQ(MainForm.RelayPort, u"0");
        // No answer is queued for this trigger: switching the relay off has nothing to ask.
        item->trigger();
        EXPECT_FALSE(window.relayServer()->isListening());
        EXPECT_EQ(item->text(), u"Relay Server");
    }
}

TEST(TfrmMain, SessionDataItemsAndTheSessionEndReachTheirCommands)
{
    const MainWindowDataFolder folder;
    ScriptedDialogs dialogs;
    DialogsScope scope(dialogs);
    {
        TfrmMain window;
        window.FormShow();
        // Yellow goes first, so the green check needs a real change and can't pass on a status
        // left from the start.
        window.menuItem(QStringLiteral("mnuFlagYELLOW"))->trigger();
        EXPECT_EQ(LiveSessionInfo.TrackStatus, QStringLiteral("Y"));
        window.menuItem(QStringLiteral("mnuFlagGREEN"))->trigger();
        EXPECT_EQ(LiveSessionInfo.TrackStatus, QStringLiteral("G"));

        // A session's end saves its snapshot under the default name, without a question.
        LiveSessionInfo.SessionCode = QStringLiteral("R1");
        // The window must have set this hook itself. It is tested first because an empty hook
        // can't be called.
        ASSERT_TRUE(window.closeSession()->hooks().saveSessionSnapshot);
        // Only the difference counts, as the start or the flag items may already have asked
        // something.
        const int questions = int(dialogs.questions().size());
        window.closeSession()->hooks().saveSessionSnapshot();
        EXPECT_TRUE(QFile::exists(window.snapshotCommands()->defaultSessionFileName()));
        EXPECT_EQ(dialogs.questions().size(), questions);
    }
}

TEST(TfrmMain, Issue140_RestoreClosesALoadedReplayFileFirst)
{
    const MainWindowDataFolder folder;
    ScriptedDialogs dialogs;
    DialogsScope scope(dialogs);
    {
        TfrmMain window;
        window.FormShow();
        const QString replay = DataFolder + QStringLiteral("race.log");
        QFile file(replay);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("$A\r\n");
        // Closing writes the buffered bytes out; without it the player could load an empty file.
        file.close();
        window.replayPlayer()->load(replay);
        ASSERT_TRUE(window.replayPlayer()->isLoaded());
        ASSERT_TRUE(window.menuItem(QStringLiteral("mnuCloseFile"))->isEnabled());

        dialogs.queueFile(std::nullopt); // the restore's file question, cancelled
        window.menuItem(QStringLiteral("mnuRestoreSession"))->trigger();
        // The replay is gone although the question was cancelled, so the closing does not depend
        // on a file being chosen.
        EXPECT_FALSE(window.replayPlayer()->isLoaded());
        EXPECT_FALSE(window.menuItem(QStringLiteral("mnuCloseFile"))->isEnabled());
        EXPECT_EQ(dialogs.questions().last().title, QStringLiteral("Open Session to load"));
        EXPECT_EQ(dialogs.questions().last().file.folder, SessionFolder);

        // A restore lays the primary map out for the restored track.
        struct CountingMap : PrimaryMapHooks
        {
            void FormResize() override { ++resized; }
            int resized = 0;
        };
        auto map = std::make_unique<CountingMap>();
        // The reference is taken before the move. Moving the unique_ptr hands over ownership but
        // leaves the object in place, so the counter stays readable while the window's neighbours
        // hold the map.
        CountingMap &counted = *map;
        window.neighbours().primaryMap = std::move(map);
        SessionDatabase &database = *window.sessionDatabase();
        database.table(u"SessionInfo")
            .insert({{"SessionCode", QStringLiteral("R7")}, {"StartDateTime", 1.0}});
        // This answer names the window's own database, so the restore finds the row just inserted.
        // The counter was installed after the cancelled restore, so it sees this one alone.
        dialogs.queueFile(database.fileName());
        window.menuItem(QStringLiteral("mnuRestoreSession"))->trigger();
        EXPECT_EQ(LiveSessionInfo.SessionCode, QStringLiteral("R7"));
        EXPECT_EQ(counted.resized, 1);
    }
}

TEST(TfrmMain, LoadSettingsClearsTheReplayStopPoint)
{
    const MainWindowDataFolder folder;
    ScriptedDialogs dialogs;
    DialogsScope scope(dialogs);
    TfrmMain window;
    window.FormShow();
    // Two kinds of stop point are set, a lap and a flag, so the load has to clear both fields; -1
    // and an empty flag mean that none is set.
    window.replayPlayer()->stopPoints().parse(QStringLiteral("12"));
    window.replayPlayer()->stopPoints().parse(QStringLiteral("Y"));
    ASSERT_TRUE(window.LoadSettingsFile(SettingsFileBase + QStringLiteral(".ini"),
                                        window.menuItem(QStringLiteral("mnuLoadSettings"))));
    EXPECT_EQ(window.replayPlayer()->stopPoints().lap, -1);
    EXPECT_TRUE(window.replayPlayer()->stopPoints().flag.isEmpty());
}

// Another instance's session taken with Get Session lays the live sections out for its track, as a track
// message of the feed and a restore do, and its cars in the pit lane are there (issue 170: a fresh instance
// showed none of the section columns, and an empty pit lane monitor).
TEST(TfrmMain, Issue170_GetSessionLaysTheLiveSectionsOutForTheLoadedTrack)
{
    const MainWindowDataFolder folder;
    ScriptedDialogs dialogs;
    DialogsScope scope(dialogs);
    LiveSessionInfo.EventName = QStringLiteral("Spring Event");
    LiveSessionInfo.SessionCode = QStringLiteral("R1");
    // Four lines bound three sections, each starting where the one before ends: S1 is SF to T1, S2
    // is T1 to T2 and S3 is T2 back to SF, which closes the lap.
    const char *const lines[] = {"SF", "T1", "T2", "SF"};
    for (int i = 0; i < 3; ++i) {
        TSectionData section;
        section.Name = QStringLiteral("S%1").arg(i + 1);
        section.Start = QString::fromLatin1(lines[i]);
        section.End = QString::fromLatin1(lines[i + 1]);
        section.Type = QStringLiteral("S");
        Track.SectionList.append(section);
    }
    TCompetitorInfo car;
    car.Number = car.CarNumber = QStringLiteral("21");
    car.Status = QStringLiteral("In Pit");
    LiveCompetitors.append(car);
    // The bytes must be taken while the globals still hold the session. The reset below then makes
    // this process look like a fresh instance, so what the window shows later can only come from
    // the transfer.
    const QByteArray body = SessionSnapshotBytes();
    ASSERT_FALSE(body.isEmpty());
    ResetModelGlobals();

    // The sending instance: answers the request with the session.
    QTcpServer server;
    // The system picks a free port, which the second prompt below gets from serverPort().
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&server, &QTcpServer::newConnection, [&server, &body] {
        QTcpSocket *peer = server.nextPendingConnection();
        // The socket pointer is copied, as the local variable ends with the outer handler. The
        // body can be a reference because it was declared before the server and outlives it.
        QObject::connect(peer, &QTcpSocket::readyRead, [peer, &body] {
            if (!peer->readAll().contains("$GETSESSION"))
                return;
            // The size counts the body alone, without its own line or the closing text.
            peer->write("SIZE:" + QByteArray::number(body.size()) + "\r\n" + body + "TRANSFER COMPLETE.\r\n");
        });
    });
    {
        TfrmMain window;
        window.FormShow();
        const GridModel &live = window.liveSectionsModel();
        // A negative index means no such column. Checked before the request, or finding the
        // columns later would prove nothing.
        ASSERT_LT(live.findTitle(QStringLiteral("S1")), 0);
        // Empty while the transfer runs, then true or false, so a failed transfer is told apart
        // from one that never ended.
        std::optional<bool> loaded;
        QObject::connect(window.getSessionClient(), &GetSessionClient::finished,
                         [&loaded](bool ok) { loaded = ok; });
        dialogs.queueInput(QStringLiteral("127.0.0.1"));
        dialogs.queueInput(QString::number(server.serverPort()));
        window.menuItem(QStringLiteral("mnuGetSession"))->trigger();
        // Server and client share this thread, so both advance only while events are processed; a
        // blocking wait would stall them. After 20 seconds the loop gives up and the assertion
        // below fails on the empty value.
        const QDeadlineTimer deadline(20000);
        while (!loaded && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_EQ(loaded, std::optional<bool>(true));
        for (const char *title : {"S1", "DS1", "S3", "DS3"})
            EXPECT_GE(live.findTitle(QString::fromLatin1(title)), 0) << title;
        // One car in the pits gives two entries. The car is in the second, whose Index 0 is its
        // place in LiveCompetitors.
        ASSERT_EQ(PitLaneOrder.size(), 2);
        EXPECT_EQ(PitLaneOrder[1].Index, 0);
    }
}

// With "Auto" a session loaded whole takes the layout of its run and track kind, as the feed's run message
// gives it live (issue 170: a fetched or restored race kept whatever layout the instance had).
TEST(TfrmMain, Issue170_ALoadedSessionTakesItsRunsLayoutWithAuto)
{
    const MainWindowDataFolder folder;
    LiveSessionInfo.SessionCode = QStringLiteral("R1");
    // Run type R on a track that is not an oval is what must select mnuRaceRoad after the load.
    LiveSessionInfo.RunType = QStringLiteral("R");
    Track.Oval = false;
    TCompetitorInfo car;
    car.Number = car.CarNumber = QStringLiteral("21");
    LiveCompetitors.append(car);
    const QString file = DataFolder + QStringLiteral("R1.bin");
    ASSERT_TRUE(SaveSessionSnapshotFile(file));
    ResetModelGlobals();

    TfrmMain window;
    window.FormShow();
    // Auto has to be on before the load, since the layout is chosen while the session is loaded.
    window.menuItem(QStringLiteral("mnuAutoTemplate"))->setChecked(true);
    ASSERT_FALSE(window.menuItem(QStringLiteral("mnuRaceRoad"))->isChecked());
    ASSERT_TRUE(window.snapshotCommands()->loadSessionFile(file));
    EXPECT_TRUE(window.menuItem(QStringLiteral("mnuRaceRoad"))->isChecked());
    EXPECT_FALSE(window.menuItem(QStringLiteral("mnuRaceOval"))->isChecked());
}
