#include "ByteRelay.h"
#include "RemoteCoreFixture.h"
#include "remote/TRemoteClientThread.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThread>
#include <future>
#include <thread>

TEST_F(RemoteCoreTest, ServerAndClientReportListeningConnectingAndConnected)
{
    ASSERT_NO_FATAL_FAILURE(link());
    EXPECT_EQ(serverEvents.statuses, QStringList{QStringLiteral("Listening on port %1").arg(port)});
    EXPECT_EQ(clientEvents.statuses,
              (QStringList{QStringLiteral("Connecting to 127.0.0.1"), QStringLiteral("Connected")}));
    EXPECT_EQ(server.Mode(), rmServer);
    EXPECT_EQ(client.Mode(), rmClient);
    EXPECT_EQ(server.ClientNameOf(clientId()), QStringLiteral("Pit wall"));
    EXPECT_TRUE(serverEvents.logs.isEmpty()) << serverEvents.logs.join(u'\n').toStdString();
}

TEST_F(RemoteCoreTest, SessionIdsCountOnAcrossARestartAndEndedSessionsLeaveTheLiveList)
{
    ASSERT_NO_THROW(startServer());
    // Each start of the client stops it first, so the server sees the session before end.
    for (int round = 0; round < 3; ++round)
        ASSERT_NO_FATAL_FAILURE(startClient(client));
    ASSERT_TRUE(PumpUntil([&] { return serverEvents.disconnected.size() == 2; }));
    EXPECT_EQ(server.ClientIds(), QList<int>{3});
    EXPECT_EQ(server.LiveSessions(0).size(), 1);
    EXPECT_EQ(server.LiveSessions(3).size(), 1);
    EXPECT_TRUE(server.LiveSessions(2).isEmpty());

    // The stop drops the third session's disconnect event, queued while the listener shut down.
    server.Stop();
    EXPECT_EQ(server.Mode(), rmOff);
    EXPECT_EQ(server.ClientCount(), 0);
    ASSERT_NO_THROW(startServer());
    ASSERT_NO_FATAL_FAILURE(startClient(client));

    const QString name = QStringLiteral("Pit wall");
    EXPECT_EQ(serverEvents.connected,
              (QList<QPair<int, QString>>{{1, name}, {2, name}, {3, name}, {4, name}}));
    EXPECT_EQ(serverEvents.disconnected, (QList<QPair<int, QString>>{{1, name}, {2, name}}));
    EXPECT_EQ(server.ClientIds(), QList<int>{4});
}

TEST_F(RemoteCoreTest, StartsCheckTheSecretAndTheHost)
{
    struct Case
    {
        const char *name;
        QString secret;
        TRemoteCipher cipher;
        bool asClient;
        QString host;
        QString error;
    } const cases[] = {
        {"empty secret", QString(), rcTls, false, QString(),
         QStringLiteral("Remote support needs a Secret of at least 12 characters")},
        {"eleven characters", SecretWatch::ShortSecret.left(11), rcTls, true, QStringLiteral("127.0.0.1"),
         QStringLiteral("Remote support needs a Secret of at least 12 characters")},
        {"twelve characters as server", SecretWatch::ShortSecret, rcTls, false, QString(), QString()},
        {"twelve characters as client", SecretWatch::ShortSecret, rcTls, true, QStringLiteral("127.0.0.1"),
         QString()},
        {"twelve characters, built-in cipher", SecretWatch::ShortSecret, rcBuiltin, false, QString(),
         QStringLiteral("The built-in cipher needs a Secret of at least 16 characters")},
        {"client without a host", SecretWatch::ShortSecret, rcTls, true, QString(),
         QStringLiteral("Remote support needs a ServerHost")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestRemoteCore core;
        core.setPort(port);
        core.setSecret(c.secret);
        core.setCipher(c.cipher);
        core.setServerHost(c.host);
        core.setAutoReconnect(false);
        const QString error = errorOf([&] { c.asClient ? core.StartClient() : core.StartServer(); });
        EXPECT_EQ(error, c.error);
        const TRemoteMode running = c.asClient ? rmClient : rmServer;
        EXPECT_EQ(core.Mode(), c.error.isEmpty() ? running : rmOff);
        EXPECT_EQ(core.calls, c.error.isEmpty() ? QStringList{QStringLiteral("started")} : QStringList());
    }
}

TEST_F(RemoteCoreTest, WithoutAutoReconnectALostSessionEndsTheClientThread)
{
    client.setAutoReconnect(false);
    ASSERT_NO_FATAL_FAILURE(link());
    server.Stop();
    ASSERT_TRUE(PumpUntil([&] { return clientEvents.statuses.last() == u"Disconnected"; }));
    // Several reconnect intervals later it has not tried again.
    PumpFor(600);
    EXPECT_EQ(clientEvents.statuses,
              (QStringList{QStringLiteral("Connecting to 127.0.0.1"), QStringLiteral("Connected"),
                           QStringLiteral("Disconnected")}));
    EXPECT_EQ(client.Mode(), rmClient);
    ASSERT_EQ(clientEvents.logs.size(), 2) << clientEvents.logs.join(u'\n').toStdString();
    EXPECT_EQ(clientEvents.logs.first(), QStringLiteral("client: connection closed"));
    // A session that ended this soon is told.
    EXPECT_TRUE(clientEvents.logs.last().startsWith(u"client: the session ended after "))
        << clientEvents.logs.last().toStdString();
}

TEST_F(RemoteCoreTest, WithTheServerDownTheClientLogsEveryReconnectInterval)
{
    QElapsedTimer running;
    running.start();
    ASSERT_NO_THROW(client.StartClient());
    ASSERT_TRUE(PumpUntil([&] { return clientEvents.logs.size() >= 3; }));
    // The n-th attempt comes at least n - 1 intervals of 200 ms after the first.
    EXPECT_LE(clientEvents.logs.size(), running.elapsed() / 200 + 1);
    for (const QString &line : std::as_const(clientEvents.logs))
        EXPECT_TRUE(line.startsWith(QStringLiteral("client: cannot connect to 127.0.0.1:%1").arg(port)))
            << line.toStdString();
    EXPECT_EQ(clientEvents.statuses.mid(0, 4),
              (QStringList{QStringLiteral("Connecting to 127.0.0.1"), QStringLiteral("Disconnected"),
                           QStringLiteral("Connecting to 127.0.0.1"), QStringLiteral("Disconnected")}));
}

TEST_F(RemoteCoreTest, AStatusQueuedBeforeStopIsDropped)
{
    ASSERT_NO_THROW(startServer());
    server.Stop();
    PumpFor(50);
    EXPECT_TRUE(serverEvents.statuses.isEmpty());
    EXPECT_EQ(server.calls, (QStringList{QStringLiteral("started"), QStringLiteral("stopping"),
                                         QStringLiteral("stopped")}));
    ASSERT_NO_THROW(startServer());
    ASSERT_TRUE(PumpUntil([&] { return !serverEvents.statuses.isEmpty(); }));
    EXPECT_EQ(serverEvents.statuses, QStringList{QStringLiteral("Listening on port %1").arg(port)});
    server.Stop();

    // Work still queued for a destroyed core never touches it.
    auto destroyed = std::make_unique<TestRemoteCore>();
    destroyed->setPort(port);
    destroyed->setSecret(SecretWatch::TestSecret);
    CoreEvents events;
    events.attach(*destroyed);
    ASSERT_NO_THROW(destroyed->StartServer());
    destroyed.reset();
    PumpFor(50);
    EXPECT_TRUE(events.statuses.isEmpty());
}

TEST_F(RemoteCoreTest, StopReturnsPromptlyWhileTheClientThreadWaitsForPermission)
{
    int asked = 0;
    client.OnAuthorize = [&](const QString &, bool &) { ++asked; };
    ASSERT_NO_FATAL_FAILURE(link());
    auto outcome = std::make_shared<ReplyRecord>();
    server.ListDir(clientId(), folder.path(), Keep(outcome));
    // The main thread does not run the question: the client thread waits for it.
    QThread::msleep(300);
    QElapsedTimer stopping;
    stopping.start();
    client.Stop();
    EXPECT_LT(stopping.elapsed(), 2000);
    ASSERT_TRUE(PumpUntil([&] { return outcome->calls > 0; }));
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(outcome->ok);
    EXPECT_TRUE(outcome->err == u"client disconnected" || outcome->err == u"file browsing refused")
        << outcome->err.toStdString();
}

TEST_F(RemoteCoreTest, AClientWithAWrongSecretLeavesOnlyALogLine)
{
    ASSERT_NO_THROW(startServer());
    client.setSecret(SecretWatch::OtherSecret);
    client.setAutoReconnect(false);
    ASSERT_NO_THROW(client.StartClient());
    ASSERT_TRUE(PumpUntil([&] { return clientEvents.statuses.contains(QStringLiteral("Disconnected")); }));
    ASSERT_TRUE(PumpUntil([&] { return !serverEvents.logs.isEmpty(); }));
    PumpFor(100);
    EXPECT_EQ(serverEvents.logs, QStringList{QStringLiteral("server: authentication failed from 127.0.0.1")});
    EXPECT_TRUE(serverEvents.connected.isEmpty());
    EXPECT_TRUE(serverEvents.disconnected.isEmpty());
    EXPECT_EQ(server.ClientCount(), 0);
    EXPECT_EQ(clientEvents.logs, QStringList{QStringLiteral("client: connection closed")});
}

TEST_F(RemoteCoreTest, AnOversizedFrameEndsOnlyItsOwnConnection)
{
    ASSERT_NO_FATAL_FAILURE(link());
    const int goodId = clientId();
    auto dialled = dialOne(port, linkOptions(true, rcTls), QStringLiteral("Flooder"));
    LinkEnd flooder = dialled.get();
    ASSERT_TRUE(flooder.authed()) << flooder.error.toStdString();
    ASSERT_TRUE(PumpUntil([&] { return serverEvents.connected.size() == 2; }));
    const int flooderId = serverEvents.connected.last().first;

    const QString oversized(RemoteProtocol::FrameMaxLen + 1, u'x');
    // The server closes the connection after the length field, so the write fails part way.
    std::thread writer([&] { errorOf([&] { flooder.session->Send(oversized); }); });
    ASSERT_TRUE(PumpUntil([&] { return !serverEvents.disconnected.isEmpty(); }));
    writer.join();
    EXPECT_EQ(serverEvents.disconnected.first().first, flooderId);
    EXPECT_EQ(server.ClientIds(), QList<int>{goodId});

    const auto ping = RequestAndWait(server, goodId, NewCommand(QStringLiteral("ping")));
    EXPECT_TRUE(ping->ok) << ping->err.toStdString();
    EXPECT_TRUE(serverEvents.logs.isEmpty()) << serverEvents.logs.join(u'\n').toStdString();
}

TEST_F(RemoteCoreTest, OneAddressHoldsOnlyAFewOpeningsAndSilentOnesEndAtTheDeadline)
{
    // The good client at the end opens under the same limit, so it is long enough for a real handshake and
    // its proofs on a loaded machine under the sanitizers.
    constexpr int OpeningMs = 6000;
    server.setWaits(TRemoteWaits{OpeningMs, 200});
    ASSERT_NO_THROW(startServer());
    std::vector<std::unique_ptr<RemoteConnection>> silent;
    for (int i = 0; i < RemoteProtocol::MaxOpeningsPerAddress + 1; ++i)
        silent.push_back(RemoteConnection::connectTo(QStringLiteral("127.0.0.1"), port, 5000));
    QElapsedTimer waiting;
    waiting.start();
    RemoteConnection &last = *silent.back();
    last.waitForMore(OpeningMs);
    EXPECT_FALSE(last.isOpen());
    // Closed before an opening wait could have run out.
    EXPECT_LT(waiting.elapsed(), OpeningMs);
    for (int i = 0; i < RemoteProtocol::MaxOpeningsPerAddress; ++i) {
        silent[i]->waitForMore(0);
        EXPECT_TRUE(silent[i]->isOpen()) << i;
    }

    // Once the others have waited out the opening, a good client is served.
    for (int i = 0; i < RemoteProtocol::MaxOpeningsPerAddress; ++i) {
        silent[i]->waitForMore(OpeningMs * 2);
        EXPECT_FALSE(silent[i]->isOpen()) << i;
    }
    ASSERT_NO_FATAL_FAILURE(startClient(client));
    EXPECT_EQ(server.ClientCount(), 1);
    ASSERT_TRUE(PumpUntil([&] { return serverEvents.logs.size() == RemoteProtocol::MaxOpeningsPerAddress; }))
        << serverEvents.logs.join(u'\n').toStdString();
    for (const QString &line : std::as_const(serverEvents.logs))
        EXPECT_EQ(line, QStringLiteral("server: no data from 127.0.0.1"));
}

TEST_F(RemoteCoreTest, ATricklingPeerIsCutAtTheDeadlineWhileARealClientConnects_Issue142)
{
    using namespace std::chrono_literals;
    // Waits long enough for a real client's handshake and proofs on a loaded machine under the sanitizers.
    constexpr int OpeningMs = 6000;
    server.setWaits(TRemoteWaits{OpeningMs, 1500});
    ASSERT_NO_THROW(startServer());
    // A TLS client whose bytes reach the server one at a time, 500 ms apart: every wait sees progress, and
    // its ClientHello alone would take minutes.
    ByteRelay relay(port);
    relay.setShape(ByteRelay::ToServer, {0, 1, 500ms});
    QElapsedTimer trickling;
    trickling.start();
    auto trickler = dialOne(relay.port(), linkOptions(true, rcTls), QStringLiteral("Trickler"));

    ASSERT_NO_FATAL_FAILURE(startClient(client));
    EXPECT_EQ(server.ClientNameOf(clientId()), QStringLiteral("Pit wall"));
    ASSERT_TRUE(PumpUntil([&] { return trickler.wait_for(0s) == std::future_status::ready; }));
    EXPECT_FALSE(trickler.get().authed());
    EXPECT_LT(trickling.elapsed(), 20000);
    ASSERT_TRUE(PumpUntil([&] { return !serverEvents.logs.isEmpty(); }));
    EXPECT_EQ(serverEvents.logs.size(), 1) << serverEvents.logs.join(u'\n').toStdString();
    EXPECT_TRUE(serverEvents.logs.first().contains(u"timed out")) << serverEvents.logs.first().toStdString();
    EXPECT_EQ(server.ClientCount(), 1);
}

TEST_F(RemoteCoreTest, QuickWrongProofsFromOneAddressAreNotEvenCheckedAndALockoutIsLoggedOnce_Issue142)
{
    auto now = std::make_shared<std::atomic<qint64>>(0);
    server.setClock([now] { return now->load(); });
    ASSERT_NO_THROW(startServer());
    const RemoteLinkOptions wrong = linkOptions(true, rcTls, SecretWatch::OtherSecret);
    const RemoteLinkOptions right = linkOptions(true, rcTls);
    const auto attempt = [&](const RemoteLinkOptions &options) {
        return dialOne(port, options).get().authed();
    };
    const QString failed = QStringLiteral("server: authentication failed from 127.0.0.1");
    const auto logsSettled = [&](qsizetype count) {
        const bool arrived = PumpUntil([&] { return serverEvents.logs.size() >= count; });
        // A line too many would show up here.
        PumpFor(50);
        return arrived;
    };

    const auto refused = [](int failures, int seconds) {
        return QStringLiteral(
                   "server: openings from 127.0.0.1 refused for %1 s after %2 failed proofs from it")
            .arg(seconds)
            .arg(failures);
    };

    // Ten at once: the free failures and the first that makes the address wait are checked; the rest come
    // too soon and are refused before their challenge, logged once for the wait.
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(attempt(wrong)) << i;
    ASSERT_TRUE(logsSettled(5));
    QStringList expected(4, failed);
    expected.append(refused(4, 1));
    EXPECT_EQ(serverEvents.logs, expected);
    // Even the right secret waits its turn.
    EXPECT_FALSE(attempt(right));

    // Each wait sat out and the proof wrong again, up to the lockout, which is logged once.
    for (int failures = 4; failures < RemoteProofThrottle::LockoutFailures; ++failures) {
        *now += RemoteProofThrottle::delayAfter(failures);
        EXPECT_FALSE(attempt(wrong)) << failures;
    }
    *now += RemoteProofThrottle::LockoutMs - 1;
    EXPECT_FALSE(attempt(wrong));
    EXPECT_FALSE(attempt(right));
    ASSERT_TRUE(logsSettled(RemoteProofThrottle::LockoutFailures + 3));
    expected += QStringList(RemoteProofThrottle::LockoutFailures - 4, failed);
    expected.append(QStringLiteral("server: too many failed proofs from 127.0.0.1; refused for 15 minutes"));
    expected.append(refused(RemoteProofThrottle::LockoutFailures, 1));
    EXPECT_EQ(serverEvents.logs, expected);

    *now += 1;
    EXPECT_TRUE(attempt(right));
}

TEST_F(RemoteCoreTest, AWrongSecretFailsAtBothEndsAndCostsOneOnlineGuess_Issue163)
{
    auto now = std::make_shared<std::atomic<qint64>>(0);
    server.setClock([now] { return now->load(); });
    ASSERT_NO_THROW(startServer());
    const RemoteLinkOptions wrong = linkOptions(true, rcTls, SecretWatch::OtherSecret);
    const auto guess = [&] {
        const LinkEnd client = dialOne(port, wrong).get();
        EXPECT_FALSE(client.authed());
        EXPECT_EQ(client.error, QStringLiteral("connection closed"));
    };
    const auto rightGetsIn = [&] {
        const LinkEnd client = dialOne(port, linkOptions(true, rcTls)).get();
        EXPECT_TRUE(client.authed() || client.error.startsWith(u"the server refused the opening"))
            << client.error.toStdString();
        return client.authed();
    };

    // As many wrong openings as are free cost nothing yet: none counted twice.
    for (int i = 0; i < RemoteProofThrottle::FreeFailures; ++i)
        guess();
    EXPECT_TRUE(rightGetsIn());
    // One more, and the address must wait: every one counted, and the good proof between forgave none (the
    // address may be shared with a guesser).
    guess();
    EXPECT_FALSE(rightGetsIn());

    const int failures = RemoteProofThrottle::FreeFailures + 1;
    ASSERT_TRUE(PumpUntil([&] { return serverEvents.logs.size() >= failures + 1; }));
    PumpFor(50);
    QStringList expected(failures, QStringLiteral("server: authentication failed from 127.0.0.1"));
    expected.append(
        QStringLiteral("server: openings from 127.0.0.1 refused for 1 s after %1 failed proofs from it")
            .arg(failures));
    EXPECT_EQ(serverEvents.logs, expected);
}

TEST_F(RemoteCoreTest, OpeningsUnderWayWhenTheAddressComesToWaitHaveNoProofChecked_Issue172)
{
    auto now = std::make_shared<std::atomic<qint64>>(0);
    server.setClock([now] { return now->load(); });
    // Long enough for the openings held below to outlast the failures between, under the sanitizers.
    server.setWaits(TRemoteWaits{60000, 200});
    server.setEncrypt(false);
    ASSERT_NO_THROW(startServer());
    const RemoteLinkOptions wrong = linkOptions(false, rcTls, SecretWatch::OtherSecret);

    // Eight openings from one address. Three are under way, challenged, their hellos held back: two with a
    // wrong proof, one with the right one.
    const QString secrets[] = {SecretWatch::OtherSecret, SecretWatch::OtherSecret, SecretWatch::TestSecret};
    std::vector<ScriptedPeer> held;
    std::vector<HandClient> hands;
    for (const QString &secret : secrets) {
        held.push_back(scriptedClient(port, Opening::Plain));
        hands.emplace_back(Opening::Plain, held.back().receive(), secret);
    }
    // Four more, one after the other, fail until the address must wait.
    for (int i = 0; i <= RemoteProofThrottle::FreeFailures; ++i)
        EXPECT_FALSE(dialOne(port, wrong).get().authed()) << i;

    // Now the held hellos arrive: refused unchecked, the right one too, and the refusal logged once.
    for (std::size_t i = 0; i < held.size(); ++i) {
        held[i].send(hands[i].hello({}, QStringLiteral("Held")));
        const QJsonObject answer = held[i].receive();
        EXPECT_EQ(JsonStr(answer, QStringLiteral("t")), QStringLiteral("refused")) << i;
        EXPECT_EQ(JsonStr(answer, QStringLiteral("why")), QStringLiteral("address")) << i;
        EXPECT_EQ(JsonInt(answer, QStringLiteral("wait"), 0), 1) << i;
        EXPECT_EQ(errorOf([&] { held[i].receive(); }), QStringLiteral("connection closed")) << i;
    }
    PumpFor(100);
    QStringList expected(RemoteProofThrottle::FreeFailures + 1,
                         QStringLiteral("server: authentication failed from 127.0.0.1"));
    expected.append(
        QStringLiteral("server: openings from 127.0.0.1 refused for 1 s after 4 failed proofs from it"));
    EXPECT_EQ(serverEvents.logs, expected);
    EXPECT_EQ(server.ClientCount(), 0);

    // None of them counted: the wait is the one the four failures set.
    *now += RemoteProofThrottle::delayAfter(RemoteProofThrottle::FreeFailures + 1);
    EXPECT_TRUE(dialOne(port, linkOptions(false, rcTls)).get().authed());
}

namespace {

// How a fake support server answers one opening: closes it before its challenge, closes it after the hello
// without proving the secret, refuses it with a wait, or proves the secret with the test secret (as a relay
// gives when it passes the opening through to the real server) and then cuts the session at once, or only
// once it has lasted, moving the client's clock on by a minute meanwhile.
enum class Answer { Close, Fail, Refuse, Pass, PassAndLast };

// A clock that runs with the real one and that a test can move on.
struct JumpingClock
{
    JumpingClock() { timer.start(); }
    qint64 now() const { return timer.elapsed() + jumped; }
    QElapsedTimer timer;
    std::atomic<qint64> jumped{0};
};

// A support server played by hand on plain links, answering the openings to it as the script says, one
// after the other, and noting when each arrived.
class FakeSupportServer
{
public:
    FakeSupportServer(quint16 port, QList<Answer> script, std::shared_ptr<JumpingClock> clock = {})
        : m_script(std::move(script))
        , m_clientClock(std::move(clock))
    {
        m_listener.listen(QStringLiteral("127.0.0.1"), port);
        m_clock.start();
        m_thread = std::thread([this] { run(); });
    }
    ~FakeSupportServer()
    {
        m_stop = true;
        m_thread.join();
    }
    QList<qint64> arrivals() const
    {
        QMutexLocker lock(&m_mutex);
        return m_arrivals;
    }

private:
    void run()
    {
        for (const Answer answer : std::as_const(m_script)) {
            std::unique_ptr<RemoteConnection> conn;
            while (!conn && !m_stop)
                conn = m_listener.accept(100);
            if (!conn)
                return;
            {
                QMutexLocker lock(&m_mutex);
                m_arrivals.append(m_clock.nsecsElapsed());
            }
            if (answer == Answer::Close)
                continue;
            errorOf([&] { answerOne(*conn, answer); });
        }
    }

    void answerOne(RemoteConnection &conn, Answer answer)
    {
        conn.waitForData(10000);
        conn.read(4);
        TRemoteSession session(&conn, RemoteRole::Server);
        if (answer == Answer::Refuse) {
            // As long as a genuine server may tell, when the day's budget was spent just now.
            SendRefusal(session, {RemoteProofThrottle::Reason::Strangers, RemoteProofThrottle::DayMs});
            session.Detach();
            return;
        }
        const bool proves = answer == Answer::Pass || answer == Answer::PassAndLast;
        HandServer hand(Opening::Plain, proves ? SecretWatch::TestSecret : SecretWatch::OtherSecret);
        session.Send(hand.challenge());
        QString hello;
        if (!session.Receive(hello, RemoteProtocol::HandshakeMaxLen, 10000))
            throw RemoteError(QStringLiteral("no hello"));
        if (proves) {
            const auto keys = hand.keysFor(ParseJsonObject(hello).value_or(QJsonObject()), {});
            session.Send(welcomeMessage(keys.serverProof));
            if (answer == Answer::PassAndLast) {
                // Answered, a ping shows the client's session is under way before its clock moves on.
                session.Authenticate(keys.sessionKey, false);
                session.Send(NewCommand(QStringLiteral("ping"))
                                 .set(QStringLiteral("t"), QStringLiteral("cmd"))
                                 .set(QStringLiteral("id"), 1));
                QString reply;
                session.Receive(reply, RemoteProtocol::FrameMaxLen, 10000);
                m_clientClock->jumped += TRemoteClientThread::LastingSessionMs;
            }
        }
        session.Detach();
    }

    QList<Answer> m_script;
    std::shared_ptr<JumpingClock> m_clientClock;
    RemoteListener m_listener;
    QElapsedTimer m_clock;
    mutable QMutex m_mutex;
    QList<qint64> m_arrivals;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The waits between the fake server's arrivals are at least these, in intervals of `intervalMs`.
void ExpectWaits(const FakeSupportServer &fake, const QList<int> &intervals, int intervalMs)
{
    const QList<qint64> arrivals = fake.arrivals();
    ASSERT_EQ(arrivals.size(), intervals.size() + 1);
    for (int i = 0; i < intervals.size(); ++i)
        EXPECT_GE(arrivals[i + 1] - arrivals[i], qint64(intervals[i]) * intervalMs * 1000000) << i;
}

} // namespace

// Whoever answers for the server's host could pass one opening in four through to the real server: its proof
// reset the client's count, the session was cut, and the client never left its free tries.
TEST_F(RemoteCoreTest, AClientBehindARelayThatPassesSomeOpeningsThroughStillBacksOffAndStops_Issue178)
{
    constexpr int IntervalMs = 10;
    client.setEncrypt(false);
    client.setWaits(TRemoteWaits{RemoteProtocol::OpeningWaitMs, IntervalMs});
    // Closed before the hello, an opening gave nothing away. The last opening comes after the user starts
    // the client again.
    const QList<Answer> relayed{Answer::Fail, Answer::Fail, Answer::Fail, Answer::Pass};
    QList<Answer> script{Answer::Close};
    script += relayed + relayed + relayed;
    script += {Answer::Fail, Answer::Fail};
    FakeSupportServer fake(port, script);
    const QString stopped = QStringLiteral("Stopped: the server did not prove the secret");
    ASSERT_NO_THROW(client.StartClient());
    ASSERT_TRUE(PumpUntil([&] { return clientEvents.statuses.contains(stopped); }));
    // The wait after each opening, in reconnect intervals, until the client stops: the sessions between
    // forgive nothing.
    ExpectWaits(fake, {1, 1, 1, 1, 1, 2, 4, 8, 8, 16, 32, 64, 64}, IntervalMs);
    EXPECT_EQ(clientEvents.statuses.last(), stopped);
    EXPECT_EQ(clientEvents.statuses.count(QStringLiteral("Connected")), 3);
    EXPECT_TRUE(
        clientEvents.statuses.contains(QStringLiteral("Disconnected: sessions keep ending within a minute")));
    EXPECT_EQ(
        clientEvents.logs.count(QStringLiteral("client: the server did not prove the secret in 4 openings "
                                               "in a row; next attempt in 0.02 s")),
        1);
    EXPECT_EQ(std::count_if(clientEvents.logs.cbegin(), clientEvents.logs.cend(),
                            [](const QString &line) {
                                return line.startsWith(u"client: the session ended after ") &&
                                       line.endsWith(
                                           u"; 3 sessions in a row ended within a minute: something "
                                           u"on the way may be cutting them");
                            }),
              1);
    EXPECT_EQ(
        clientEvents.logs.last(),
        QStringLiteral("client: the server did not prove the secret in 10 openings in a row; no further "
                       "attempt until the client is started again (check the host name and the secret "
                       "at both ends)"));

    ASSERT_NO_THROW(client.StartClient());
    EXPECT_TRUE(PumpUntil([&] { return fake.arrivals().size() == script.size(); }));
}

TEST_F(RemoteCoreTest, SessionsThatLastForgiveTheRowButNotTheDay_Issue178)
{
    constexpr int IntervalMs = 10;
    auto clock = std::make_shared<JumpingClock>();
    client.setClock([clock] { return clock->now(); });
    client.setEncrypt(false);
    client.setWaits(TRemoteWaits{RemoteProtocol::OpeningWaitMs, IntervalMs});
    const QList<Answer> failures(RemoteProtocol::MaxFailedProofs - 1, Answer::Fail);
    QList<Answer> script = failures;
    script += Answer::PassAndLast;
    script += failures;
    script += Answer::PassAndLast;
    script += {Answer::Fail, Answer::Fail};
    FakeSupportServer fake(port, script, clock);
    const QString stopped = QStringLiteral("Stopped: the server did not prove the secret");
    ASSERT_NO_THROW(client.StartClient());
    ASSERT_TRUE(PumpUntil([&] { return clientEvents.statuses.contains(stopped); }));
    EXPECT_EQ(fake.arrivals().size(), script.size());
    // Each session that lasted started the row afresh: the back-off began again after it.
    EXPECT_EQ(
        clientEvents.logs.count(QStringLiteral("client: the server did not prove the secret in 4 openings "
                                               "in a row; next attempt in 0.02 s")),
        2);
    EXPECT_EQ(
        clientEvents.logs.last(),
        QStringLiteral("client: the server did not prove the secret in 20 openings within a day; no further "
                       "attempt until the client is started again (check the host name and the secret "
                       "at both ends)"));
}

// After a short session the client logged that the server had not proved the secret in the openings before
// it, as if the session had been one more such opening.
TEST_F(RemoteCoreTest, AShortSessionIsLoggedAsASessionThatForgaveNothing_Issue185)
{
    constexpr int IntervalMs = 10;
    client.setEncrypt(false);
    client.setWaits(TRemoteWaits{RemoteProtocol::OpeningWaitMs, IntervalMs});
    FakeSupportServer fake(port, {Answer::Fail, Answer::Fail, Answer::Fail, Answer::Fail, Answer::Pass});
    ASSERT_NO_THROW(client.StartClient());
    const QRegularExpression ended(QStringLiteral("client: the session ended after .*"));
    ASSERT_TRUE(PumpUntil([&] {
        const qsizetype at = clientEvents.logs.indexOf(ended);
        return at >= 0 && at + 1 < clientEvents.logs.size();
    }));
    EXPECT_EQ(
        clientEvents.logs.value(clientEvents.logs.indexOf(ended) + 1).toStdString(),
        "client: the session did not last a minute, so the 4 openings before it in which the server did "
        "not prove the secret still count; next attempt in 0.02 s");
    EXPECT_EQ(
        clientEvents.logs.count(QStringLiteral("client: the server did not prove the secret in 4 openings in "
                                               "a row; next attempt in 0.02 s")),
        1);
}

TEST_F(RemoteCoreTest, ARefusalIsToldApartFromANetworkFaultAndItsWaitTakenOnlyUpToABound_Issue178)
{
    auto clock = std::make_shared<JumpingClock>();
    client.setClock([clock] { return clock->now(); });
    client.setEncrypt(false);
    client.setWaits(TRemoteWaits{RemoteProtocol::OpeningWaitMs, 10});
    FakeSupportServer fake(port, {Answer::Refuse, Answer::Close, Answer::Pass});
    ASSERT_NO_THROW(client.StartClient());
    ASSERT_TRUE(PumpUntil([&] { return !clientEvents.logs.isEmpty(); }));
    // Whoever answered may be an impostor: a day's wait is taken as a quarter of an hour.
    EXPECT_TRUE(
        QRegularExpression(
            QStringLiteral(R"(^client: the server refused the opening \(too many wrong secrets came from )"
                           R"(new clients\); next attempt in 900 s \(at \d\d:\d\d:\d\d\)$)"))
            .match(clientEvents.logs.first())
            .hasMatch())
        << clientEvents.logs.first().toStdString();
    ASSERT_TRUE(PumpUntil([&] { return clientEvents.statuses.size() >= 2; }));
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral(R"(^Refused by the server: too many wrong secrets came from )"
                                          R"(new clients; next attempt at \d\d:\d\d:\d\d$)"))
            .match(clientEvents.statuses[1])
            .hasMatch())
        << clientEvents.statuses[1].toStdString();
    PumpFor(200);
    EXPECT_EQ(fake.arrivals().size(), 1);

    clock->jumped += RemoteRefused::MaxToldWaitMs;
    ASSERT_TRUE(PumpUntil([&] { return clientEvents.statuses.contains(QStringLiteral("Connected")); }));
    // A connection closed before the challenge is a network fault, told as such.
    EXPECT_EQ(clientEvents.logs.value(1), QStringLiteral("client: connection closed"));
    EXPECT_EQ(clientEvents.statuses.value(3), QStringLiteral("Disconnected"));
}

TEST(TRemoteCoreNameTest, TheClientNameComesFromTheEnvironmentElseTheHostName)
{
    // Put back as they were, set or not.
    struct Saved
    {
        const char *name;
        bool set = qEnvironmentVariableIsSet(name);
        QByteArray value = qgetenv(name);
        ~Saved() { set ? qputenv(name, value) : qunsetenv(name); }
    } const computer{"COMPUTERNAME"}, host{"HOSTNAME"};
    struct Case
    {
        const char *computer;
        const char *host;
        QString name;
    } const cases[] = {
        {"PITWALL", "ignored", QStringLiteral("PITWALL")},
        {"", "garage-7", QStringLiteral("garage-7")},
        {"", "", QSysInfo::machineHostName()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        qputenv("COMPUTERNAME", c.computer);
        qputenv("HOSTNAME", c.host);
        EXPECT_EQ(TestRemoteCore().ClientName(), c.name);
    }
}
