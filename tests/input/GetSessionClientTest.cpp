/*
 * Runs the session download client against a server that each test scripts, and in two tests
 * against the relay server itself. A download goes from two prompts through a request line, a size
 * line and a compressed body to a load into the global model, and the finished signal tells
 * whether it loaded. Tests put another session into the model first, so that both a load and an
 * unchanged model show in its saved bytes. The scripted server shares the test's event loop, so
 * its socket events are handled only while a test waits.
 */
#include "input/GetSessionClient.h"

#include "SessionTransferFixture.h"
#include "common/Compression.h"
#include "input/RelayServer.h"
#include "storage/SessionSnapshotFile.h"

#include <QTcpServer>
#include <QTimer>

namespace {

// A session server on 127.0.0.1 that answers as each test scripts it.
struct ScriptedServer
{
    QTcpServer server;
    QTcpSocket *peer = nullptr;
    // Collects what has been received over all connections. A test that downloads repeatedly
    // clears it after each round, because the request is compared as a whole.
    QByteArray request;

    ScriptedServer()
    {
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            // A later connection replaces the peer, so send() goes to the newest client. The
            // socket belongs to the QTcpServer, which deletes it.
            peer = server.nextPendingConnection();
            QObject::connect(peer, &QTcpSocket::readyRead, [this] { request += peer->readAll(); });
        });
        // Port 0 lets the system choose a free port, which serverPort() then reports.
        server.listen(QHostAddress::LocalHost, 0);
    }
    void send(const QByteArray &bytes)
    {
        peer->write(bytes);
        // write() may only buffer; flush() hands over what the socket takes now, which keeps
        // pieces sent apart from being joined here.
        peer->flush();
    }
};

class GetSessionClientTest : public SessionTransferTest
{
protected:
    void SetUp() override
    {
        SessionTransferTest::SetUp();
        client = std::make_unique<GetSessionClient>(*m_db, announcements);
        client->setBusy = [this](bool busy) { busyMarks.append(busy); };
        // A short allowance keeps the test of a silent server quick. It is also the "0.3 s" in the
        // message for a missing size line.
        client->silenceMs = 300;
        QObject::connect(client.get(), &GetSessionClient::finished,
                         [this](bool loaded) { results.append(loaded); });
    }

    // Runs the menu command against the port, answering its two prompts.
    void start(quint16 port)
    {
        // The queue is answered in order, so the address has to go in before the port.
        dialogs.queueInput(QStringLiteral("127.0.0.1"));
        dialogs.queueInput(QString::number(port));
        client->run();
    }
    // Starts a download from the scripted server and waits until the request is there.
    void startScripted()
    {
        // A failed wait returns from this helper only; the test that called it goes on.
        start(server.server.serverPort());
        ASSERT_TRUE(waitUntil([&] { return server.request.endsWith("\r\n"); }));
        EXPECT_EQ(server.request, "$GETSESSION COMPRESSED\r\n");
        EXPECT_TRUE(client->isDownloading());
    }

    // Declared before the client, so at the end of a test the client goes before the server it
    // talks to.
    ScriptedServer server;
    std::unique_ptr<GetSessionClient> client;
    QList<bool> busyMarks;
    QList<bool> results;
};

} // namespace

TEST_F(GetSessionClientTest, BodyInAnyPiecesCompletesOnceAfterTheFeedLinesAreDropped)
{
    fillSession();
    const QByteArray model = savedModel();
    const QByteArray body = SessionSnapshotBytes();
    // A feed line and a line of noise come before the size line and have to be skipped. The
    // literal is split after the separator because "\xa61" would be read as one longer hex escape.
    const QByteArray header = "$H\xa6U\xa6"
                              "1\r\nnoise\r\nSIZE:" +
                              QByteArray::number(body.size()) + "\r\n";
    const QByteArray end = "TRANSFER COMPLETE.\r\n";
    // The same answer in one piece, with the body halved, and in four pieces. In the last one
    // left(8) cuts just behind the first line's CR LF, and the final byte of the body and the
    // closing line each come alone.
    const QList<QByteArrayList> pieces = {
        {header + body + end},
        {header + body.left(body.size() / 2), body.mid(body.size() / 2) + end},
        {header.left(8), header.mid(8) + body.chopped(1), body.right(1), end},
    };
    for (const QByteArrayList &script : pieces) {
        fillOtherSession();
        busyMarks.clear();
        results.clear();
        startScripted();
        for (const QByteArray &piece : script) {
            server.send(piece);
            // A condition that stays false runs the event loop for the full 30 ms, so that a piece
            // can be read before the next one is sent.
            waitUntil([] { return false; }, 30);
        }
        ASSERT_TRUE(waitUntil([&] { return !results.isEmpty(); }));
        // Leaves time for a second finished signal, which would turn the list into {true, true}.
        waitUntil([] { return false; }, 50);
        EXPECT_EQ(results, QList<bool>{true});
        EXPECT_EQ(busyMarks, (QList<bool>{true, false}));
        EXPECT_EQ(savedModel(), model);
        EXPECT_TRUE(client->status().startsWith(u"Get Session - Processed: "));
        // The file holds the compressed body alone, without the lines before it and without the
        // closing line.
        EXPECT_EQ(FileBytes(DataFolder + u"instream.bin"), body);
        server.request.clear();
    }
    EXPECT_TRUE(announcements.texts().first().startsWith(u"Session Processed: "));
}

TEST_F(GetSessionClientTest, OkKeepsTheDownloadAndAbortEndsIt)
{
    startScripted();
    server.send("SIZE:1000\r\n");
    ASSERT_TRUE(waitUntil([&] { return client->status() == u"Get Session - Size:1000"; }));

    // While a download runs, the same command asks whether to go on instead of starting a second
    // one. Ok changes nothing.
    dialogs.queueButton(Dialogs::Button::Ok);
    client->run();
    EXPECT_EQ(dialogs.texts().last(), u"Get Session in progress. Downloading current session from server: "
                                      "127.0.0.1\r\nOK to continue download, ABORT to stop download.");
    EXPECT_TRUE(client->isDownloading());
    EXPECT_EQ(busyMarks, QList<bool>{true});

    dialogs.queueButton(Dialogs::Button::Abort);
    client->run();
    EXPECT_FALSE(client->isDownloading());
    EXPECT_EQ(busyMarks, (QList<bool>{true, false}));
    // KB here means 1000 bytes: the announced size of 1000 reads as 1.000, and no byte of the body
    // has come.
    EXPECT_TRUE(client->status().startsWith(u"Get Session - Aborted: 0.000/1.000 KB ("));
    EXPECT_TRUE(announcements.texts().first().startsWith(u"Get Session Aborted @ "));
    EXPECT_TRUE(waitUntil([&] { return server.peer->state() == QAbstractSocket::UnconnectedState; }));
}

TEST_F(GetSessionClientTest, BrokenAnswersEndTheDownloadWithTheModelUnchanged)
{
    // The size over the cap is 2^28 + 1 bytes and is refused from the size line alone. The early
    // close brings 10 of 100 bytes; the garbage body is complete at 10 bytes but does not inflate.
    // Silence ends by the 300 ms set in the fixture.
    const struct
    {
        const char *name;
        QByteArray answer;
        bool close;
    } cases[] = {
        {"letters", "SIZE:abc\r\n", false},
        {"negative", "SIZE:-5\r\n", false},
        {"zero", "SIZE:0\r\n", false},
        {"over the cap", "SIZE:268435457\r\n", false},
        {"early close", "SIZE:100\r\n0123456789", true},
        {"garbage body", "SIZE:10\r\n0123456789", false},
        {"silence", "", false},
    };
    for (const auto &c : cases) {
        fillOtherSession();
        const QByteArray before = savedModel();
        busyMarks.clear();
        results.clear();
        startScripted();
        server.send(c.answer);
        if (c.close)
            server.peer->disconnectFromHost();
        ASSERT_TRUE(waitUntil([&] { return !results.isEmpty(); })) << c.name;
        EXPECT_EQ(results, QList<bool>{false}) << c.name;
        // Busy is set once and released once on each way of failing, or the program would stay
        // marked as busy.
        EXPECT_EQ(busyMarks, (QList<bool>{true, false})) << c.name;
        EXPECT_FALSE(client->isDownloading()) << c.name;
        EXPECT_EQ(savedModel(), before) << c.name;
        EXPECT_TRUE(announcements.texts().first().startsWith(u"Get Session failed: ")) << c.name;
        server.request.clear();
    }
}

TEST_F(GetSessionClientTest, Issue131_ATricklingServerMeetsTheDeadlineAndABombTheInflationCap)
{
    // The silence allowance stays at 300 ms, so bytes that come every 50 ms do not count as
    // silence. Only the limit on the whole download stops the trickled body, which would take 1000
    // x 50 ms = 50 s.
    client->deadlineMs = 1500;
    // Eight megabytes of zeros deflate to some eight kilobytes: far more than any snapshot inflates.
    const QByteArray bomb = zlibCompress(QByteArray(8 << 20, '\0'));
    const struct
    {
        const char *name;
        QByteArray atOnce;
        QByteArray trickled; // a byte every 50 ms, each well inside the silence allowed
        const char *reason;
    } cases[] = {
        // Relayed feed lines are no answer: the size line has to come within the silence allowed (issue 145).
        {"header trickled",
         {},
         QByteArray("$H\xa6U\xa6"
                    "1\r\n")
             .repeated(100),
         "no size line within 0.3 s"},
        {"body trickled", "SIZE:1000\r\n", QByteArray(1000, 'x'), "took longer than 1.5 s"},
        {"bomb", "SIZE:" + QByteArray::number(bomb.size()) + "\r\n" + bomb, {}, "inflates to more than"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fillOtherSession();
        const QByteArray before = savedModel();
        busyMarks.clear();
        results.clear();
        announcements.clear();
        startScripted();
        server.send(c.atOnce);
        qsizetype next = 0;
        QTimer trickle;
        QObject::connect(&trickle, &QTimer::timeout, [&] {
            // The client hangs up in mid-trickle, so the state is checked before each byte.
            if (next < c.trickled.size() && server.peer->state() == QAbstractSocket::ConnectedState)
                server.send(c.trickled.mid(next++, 1));
        });
        trickle.start(50);
        ASSERT_TRUE(waitUntil([&] { return !results.isEmpty(); }, 10000));
        EXPECT_EQ(results, QList<bool>{false});
        EXPECT_EQ(busyMarks, (QList<bool>{true, false}));
        EXPECT_EQ(savedModel(), before);
        EXPECT_TRUE(announcements.texts().first().contains(QLatin1String(c.reason)))
            << announcements.texts().first().toStdString();
        server.request.clear();
    }
}

// A body that arrives slower than 1 KiB/s over a whole rate window ends the download, as silence does; a
// faster one is received, and every piece of it is reported for the progress shown (issue 145).
TEST_F(GetSessionClientTest, Issue145ABodySlowerThanAUsefulRateEndsTheDownload)
{
    // One minute of allowed silence leaves the rate as the rule that ends the slow download.
    client->silenceMs = 60000;
    client->rateWindowMs = 1500;
    // A field of cars with laps: a body of some kilobytes, that a useful rate brings over several windows.
    fillRawSession();
    for (int number = 20; number < 36; ++number)
        LiveCompetitors.append(sampleCompetitor(number, 10, 4, 4));
    const QByteArray session = zlibCompress(savedModel());
    // At 6000 B/s more than 10000 bytes take over 1.6 s, longer than one window of 1.5 s. The
    // useful download thus has to pass at least one check of its rate.
    ASSERT_GT(session.size(), 10000);
    QList<std::pair<qint64, qint64>> progress;
    QList<bool> running;
    QObject::connect(client.get(), &GetSessionClient::progressed,
                     [&progress](qint64 received, qint64 expected) {
                         progress.append({received, expected});
                     });
    QObject::connect(client.get(), &GetSessionClient::downloadChanged,
                     [&running](bool on) { running.append(on); });
    // In a window of 1.5 s the slow case brings about 600 bytes and the useful one about 9000,
    // against the 1536 that 1024 bytes/s ask for.
    const struct
    {
        const char *name;
        qsizetype bytesPer50Ms; // 400 B/s against 6000 B/s: well below and well above 1 KiB/s
        bool loaded;
    } cases[] = {{"slow", 20, false}, {"useful", 300, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        results.clear();
        announcements.clear();
        progress.clear();
        running.clear();
        startScripted();
        server.send("SIZE:" + QByteArray::number(session.size()) + "\r\n");
        qsizetype next = 0;
        QTimer trickle;
        QObject::connect(&trickle, &QTimer::timeout, [&] {
            if (next < session.size() && server.peer->state() == QAbstractSocket::ConnectedState) {
                server.send(session.mid(next, c.bytesPer50Ms));
                // The last step may go past the end, and mid() then returns just what is left.
                // With 10100 bytes in steps of 300, the send at 9900 carries 200 bytes and the
                // next tick sends nothing.
                next += c.bytesPer50Ms;
            }
        });
        trickle.start(50);
        ASSERT_TRUE(waitUntil([&] { return !results.isEmpty(); }, 20000));
        EXPECT_EQ(results, QList<bool>{c.loaded});
        EXPECT_EQ(running, (QList<bool>{true, false}));
        ASSERT_FALSE(progress.isEmpty());
        EXPECT_EQ(progress.last().second, session.size());
        if (c.loaded) {
            // The last piece has to be reported as well, or the progress shown would stop short of
            // the full size.
            EXPECT_EQ(progress.last().first, session.size());
        } else {
            EXPECT_LT(progress.last().first, session.size());
            EXPECT_TRUE(announcements.texts().first().contains(u"less than 1024 bytes/s for 1.5 s"))
                << announcements.texts().first().toStdString();
        }
        server.request.clear();
    }
}

TEST_F(GetSessionClientTest, CancelledPromptOrNoServerStartsNothing)
{
    // An empty optional stands for Cancel. The port is not asked for after that.
    dialogs.queueInput(std::nullopt);
    client->run();
    EXPECT_EQ(dialogs.texts(), QStringList{"Session Server IP Address"});

    // After close() serverPort() returns 0, so the port prompt is answered with 0.
    server.server.close();
    client->connectWaitMs = 200;
    start(server.server.serverPort());
    // Twice the connection wait, so the attempt has ended by the time of the checks. Without a
    // connection neither a busy mark nor a result is given.
    waitUntil([] { return false; }, 400);
    EXPECT_FALSE(client->isDownloading());
    EXPECT_TRUE(busyMarks.isEmpty());
    EXPECT_TRUE(results.isEmpty());
}

TEST_F(GetSessionClientTest, SessionLoadedFromAnotherInstanceEqualsTheSessionSent)
{
    RelayServer relay(announcements);
    // With port 0 the system picks the port; the client is given relay.serverPort() instead of a
    // fixed number.
    relay.setEndpoint(QStringLiteral("127.0.0.1"), QStringLiteral("0"));
    relay.setChecked(true);
    relay.toggle(false, std::nullopt);
    fillSession();
    const QByteArray sent = savedModel();
    int loads = 0;
    client->sessionLoaded = [&] { ++loads; };
    int changes = 0;

    // The snapshot is taken when the request arrives; the live model changes after that, and a feed line
    // relayed during the transfer is dropped by the client. Both happen as the relay announces the saved
    // snapshot: on a fast machine the whole transfer can end within one pass of the event loop.
    QObject::connect(&announcements, &Announcements::announced, [&](const QString &text) {
        if (!text.contains(u"Session Saved"))
            return;
        fillOtherSession();
        relay.relayLine("$H\xa6U\r\n");
        ++changes;
    });
    start(relay.serverPort());
    ASSERT_TRUE(waitUntil([&] { return !results.isEmpty(); }, 10000));
    // Exactly one change shows that the model was replaced during the transfer, without which the
    // comparison with the sent session would prove little.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(results, QList<bool>{true});
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(savedModel(), sent);
    EXPECT_TRUE(waitUntil([&] { return relay.clientCount() == 0; }));
}

// A request the relay server turns away is told why, and the requester shows it: the status line and the
// announcements give the server's reason, the download ends and the live session stays (issue 171).
TEST_F(GetSessionClientTest, Issue171_ARefusedRequestShowsTheServersReason)
{
    RelayServer relay(announcements);
    relay.setEndpoint(QStringLiteral("127.0.0.1"), QStringLiteral("0"));
    relay.setChecked(true);
    relay.toggle(false, std::nullopt);
    // The first reader asks for a snapshot of 16 MiB that does not compress and then reads
    // nothing, so its transfer cannot finish and still runs when the second request comes.
    useIncompressibleSnapshots(relay, 16 << 20);
    // Both times are ten minutes, far beyond the ten seconds the test waits at most for a result.
    relay.stallMs = 10 * 60 * 1000;
    relay.yieldMs = 10 * 60 * 1000;
    RecordingClient reader(relay.serverPort());
    ASSERT_TRUE(waitUntil([&] { return reader.received.startsWith(RelayServer::Banner); }));
    askAndNeverRead(reader);
    ASSERT_TRUE(waitUntil([&] { return relay.transferCount() == 1; }));

    fillOtherSession();
    const QByteArray before = savedModel();
    start(relay.serverPort());
    ASSERT_TRUE(waitUntil([&] { return !results.isEmpty(); }, 10000));
    EXPECT_EQ(results, QList<bool>{false});
    const QString reason = QStringLiteral("a session transfer to this address is running");
    EXPECT_EQ(client->status(), QStringLiteral("Get Session - Refused: ") + reason);
    EXPECT_TRUE(announcements.texts().contains(
        QStringLiteral("Get Session failed: the server refused the request: ") + reason));
    EXPECT_EQ(busyMarks, (QList<bool>{true, false}));
    EXPECT_EQ(savedModel(), before);
}

namespace {

// A message box that, like a modal one, runs the event loop while it is open.
class ModalDialogs : public ScriptedDialogs
{
public:
    Button message(const QString &title, const QString &text, Icon icon, Buttons buttons) override
    {
        // The test's 50 ms timer fires within these 200 ms, so the closing line and the disconnect
        // arrive while the box is open. The answer is still taken from the script afterwards.
        waitUntil([] { return false; }, 200);
        return ScriptedDialogs::message(title, text, icon, buttons);
    }
};

} // namespace

TEST_F(GetSessionClientTest, SocketEventsDuringTheLoadsQuestionDoNotEndTheDownloadTwice)
{
    fillSession();
    const QByteArray model = savedModel();
    const QByteArray body = SessionSnapshotBytes();
    fillOtherSession();
    // Has to come before the new scope below: its prompt answers are queued in the fixture's
    // dialogs, not in the modal ones.
    startScripted();
    ModalDialogs modal;
    // Declared after the dialogs it installs, so it ends before they are destroyed.
    DialogsScope scope(modal);
    // The load asks about the crossing log; meanwhile the closing line comes and the server hangs up.
    server.send("SIZE:" + QByteArray::number(body.size()) + "\r\n" + body);
    QTimer::singleShot(50, [this] {
        server.send("TRANSFER COMPLETE.\r\n");
        server.peer->disconnectFromHost();
    });
    ASSERT_TRUE(waitUntil([&] { return !results.isEmpty(); }));
    // Time for the hang-up to cause a second result, which the comparison with a single one would
    // show.
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(results, QList<bool>{true});
    EXPECT_EQ(busyMarks, (QList<bool>{true, false}));
    EXPECT_EQ(savedModel(), model);
    // Proves that the load did ask; without a question no socket event would have met an open box.
    EXPECT_FALSE(modal.texts().isEmpty());
}
