#include "input/RelayServer.h"

#include "SessionTransferFixture.h"
#include "common/Compression.h"
#include "input/InputWatchdog.h"
#include "platform/TextLog.h"

#include <QTimer>
#include <algorithm>

namespace {

class RelayServerTest : public SessionTransferTest
{
protected:
    void SetUp() override
    {
        SessionTransferTest::SetUp();
        relay.setEndpoint(QStringLiteral("127.0.0.1"), QStringLiteral("0"));
        relay.setChecked(true);
        relay.toggle(false, std::nullopt);
        ASSERT_TRUE(relay.isListening());
    }

    std::unique_ptr<RecordingClient> connectClient(const QString &from = {})
    {
        // The banner goes out once the client holds its place; a full relay may have freed another for it.
        auto client = std::make_unique<RecordingClient>(relay.serverPort(), from);
        EXPECT_TRUE(waitUntil([&] { return client->received.startsWith(RelayServer::Banner); }));
        return client;
    }

    RelayServer relay{announcements};
};

// What a finished transfer left with the client: the inflated snapshot, or empty when the bytes were not
// "SIZE:n", n bytes and "TRANSFER COMPLETE." after the banner.
QByteArray transferBody(const QByteArray &received)
{
    QByteArray rest = received.mid(RelayServer::Banner.size());
    const qsizetype end = rest.indexOf("\r\n");
    if (!rest.startsWith("SIZE:") || end < 0)
        return {};
    const qsizetype size = rest.mid(5, end - 5).toLongLong();
    rest.remove(0, end + 2);
    if (rest.size() != size + 20 || !rest.endsWith("TRANSFER COMPLETE.\r\n"))
        return {};
    return zlibInflate(rest.left(size));
}

} // namespace

TEST_F(RelayServerTest, BannerThenEveryLineByteExactToEveryIdleClient)
{
    auto first = connectClient();
    auto second = connectClient();
    EXPECT_EQ(relay.caption(), u"Relay Server (0) - 2");

    const QByteArray lines[] = {"$H\xa6U\xa6"
                                "1\r\n",
                                "$C\xa6U\xa6\xe9\r\n", "\r\n", "$X\xa6U\r\n"};
    QByteArray expected = RelayServer::Banner;
    for (const QByteArray &line : lines) {
        relay.relayLine(line);
        expected += line;
    }
    ASSERT_TRUE(waitUntil([&] {
        return first->received.size() >= expected.size() && second->received.size() >= expected.size();
    }));
    EXPECT_EQ(first->received, expected);
    EXPECT_EQ(second->received, expected);

    // Switched off, the server relays nothing and lets its clients go.
    relay.setChecked(false);
    relay.toggle(false, std::nullopt);
    EXPECT_EQ(relay.caption(), u"Relay Server");
    EXPECT_FALSE(relay.isListening());
    EXPECT_TRUE(waitUntil([&] { return first->closed() && second->closed(); }));
}

TEST_F(RelayServerTest, SessionRequestSendsTheCompressedSnapshotAndClosesWithNoFeedLinesInBetween)
{
    fillSession();
    const QByteArray model = savedModel();
    auto idle = connectClient();
    auto client = connectClient();
    client->socket.write("xx $GETSESSION yy\r\n");
    ASSERT_TRUE(waitUntil([&] { return relay.clientTags().contains(1); }));
    int relayed = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            relay.relayLine("$H\xa6U\r\n");
            ++relayed;
            return client->closed();
        },
        10000));
    client->received += client->socket.readAll();

    const QByteArray snapshot = transferBody(client->received);
    ASSERT_FALSE(snapshot.isEmpty());
    fillOtherSession();
    QBuffer stream;
    stream.setData(snapshot);
    stream.open(QIODevice::ReadOnly);
    ASSERT_TRUE(LoadSessionSnapshot(stream, *m_db));
    EXPECT_EQ(savedModel(), model);

    // The idle client got every line meanwhile.
    EXPECT_TRUE(waitUntil([&] { return idle->received.count("$H") == relayed; }));
    EXPECT_EQ(relay.clientTags(), QList<int>{-1});
    const QStringList texts = announcements.texts();
    ASSERT_EQ(texts.size(), 5);
    EXPECT_TRUE(texts[4].startsWith(u"Session requested by: 127.0.0.1 Creating Snapshot "));
    EXPECT_TRUE(texts[3].startsWith(u"Session Save: 127.0.0.1 Session Saved ("));
    EXPECT_TRUE(texts[2].startsWith(u"Session Save: 127.0.0.1 Session Compressed "));
    EXPECT_TRUE(texts[1].startsWith(u"Session requested by: 127.0.0.1 Sending "));
    EXPECT_TRUE(texts[0].startsWith(u"Session Sent to: 127.0.0.1 ("));
}

TEST_F(RelayServerTest, ConcurrentRequestsTakeTheFirstFreeSlotsAndGiveThemBack)
{
    fillSession();
    auto first = connectClient();
    auto second = connectClient(QStringLiteral("127.0.0.2"));
    first->socket.write("$GETSESSION\r\n");
    ASSERT_TRUE(waitUntil([&] { return relay.clientTags() == QList<int>{1, -1}; }));
    second->socket.write("$GETSESSION COMPRESSED\r\n");
    // A repeated request on a connection in transfer takes no further slot.
    first->socket.write("$GETSESSION\r\n");
    ASSERT_TRUE(waitUntil([&] { return relay.clientTags() == QList<int>{1, 2} || first->closed(); }));
    ASSERT_TRUE(waitUntil([&] { return first->closed() && second->closed(); }, 10000));
    EXPECT_FALSE(transferBody(first->received + first->socket.readAll()).isEmpty());
    EXPECT_FALSE(transferBody(second->received + second->socket.readAll()).isEmpty());

    auto third = connectClient();
    third->socket.write("$GETSESSION\r\n");
    EXPECT_TRUE(waitUntil([&] { return relay.clientTags() == QList<int>{1}; }));
}

TEST_F(RelayServerTest, AClientLeavingDuringItsTransferGivesItsSlotBack)
{
    fillSession();
    QStringList statuses;
    QObject::connect(&relay, &RelayServer::statusChanged, [&](const QString &status) { statuses << status; });
    auto leaving = connectClient();
    leaving->socket.write("$GETSESSION\r\n");
    ASSERT_TRUE(waitUntil([&] { return relay.clientTags() == QList<int>{1}; }));
    leaving->socket.abort();
    ASSERT_TRUE(waitUntil([&] { return relay.clientCount() == 0; }));
    ASSERT_FALSE(statuses.isEmpty());
    EXPECT_EQ(statuses.last(), u"Get Session - Closed");
    // The slot comes back once the transfer's work (its compression) has ended. A compression takes seconds
    // under the sanitizers on a loaded machine, and the next one waits for one still running.
    ASSERT_TRUE(waitUntil([&] { return relay.transferCount() == 0; }, 60000));

    auto next = connectClient();
    next->socket.write("$GETSESSION\r\n");
    EXPECT_TRUE(waitUntil([&] { return relay.clientTags() == QList<int>{1}; }, 60000));
    EXPECT_TRUE(waitUntil([&] { return next->closed(); }, 60000));
}

TEST_F(RelayServerTest, AClientThatReadsNothingIsDroppedOnceFarBehind)
{
    auto client = connectClient();
    client->socket.setReadBufferSize(1);
    QObject::disconnect(&client->socket, &QTcpSocket::readyRead, nullptr, nullptr);
    const QByteArray line = QByteArray(1022, 'x') + "\r\n";
    for (int i = 0; i < 4 * RelayServer::MaxBacklog / line.size() && relay.clientCount() > 0; ++i)
        relay.relayLine(line);
    EXPECT_EQ(relay.clientCount(), 0);
}

// 127.0.0.n: an address of a computer of its own.
QString loopback(int n)
{
    return QStringLiteral("127.0.0.%1").arg(n);
}

// Requesters that ask and hang up, again and again, never have more than one compression run: a request made
// while one runs shares it, and one that finds none starts the next (issues 131, 178).
TEST_F(RelayServerTest, Issue178_RequestersThatHangUpNeverHaveMoreThanOneCompressionRun)
{
    useIncompressibleSnapshots(relay, 4 << 20);
    CompressionGate gate(relay);
    const auto askAndHangUp = [&](int n) {
        auto client = std::make_unique<RecordingClient>(relay.serverPort(), loopback(n));
        EXPECT_TRUE(waitUntil([&] { return client->received.startsWith(RelayServer::Banner); }));
        client->socket.write("$GETSESSION\r\n");
        client->socket.disconnectFromHost();
        return client;
    };
    std::vector<std::unique_ptr<RecordingClient>> clients;
    for (int n = 2; n < 10; ++n)
        clients.push_back(askAndHangUp(n));
    ASSERT_TRUE(waitUntil([&] { return relay.clientCount() == 0; }));
    // The clients are gone, and with them their transfers; the one compression they shared goes on.
    EXPECT_EQ(relay.transferCount(), 0);
    EXPECT_TRUE(relay.isCompressing());
    // Its thread may not have begun on a loaded machine.
    EXPECT_TRUE(waitUntil([&] { return gate.started() > 0; }));
    EXPECT_EQ(gate.started(), 1);

    gate.open();
    for (int round = 0; round < 3; ++round)
        for (int n = 2; n < 10; ++n)
            clients.push_back(askAndHangUp(n));
    EXPECT_TRUE(waitUntil([&] { return relay.clientCount() == 0 && !relay.isCompressing(); }, 60000));
    EXPECT_EQ(relay.transferCount(), 0);
    EXPECT_EQ(gate.most(), 1);
}

TEST_F(RelayServerTest, Issue131_ClientsThatAskAndNeverReadAreDroppedAfterTheTimeLimit)
{
    useIncompressibleSnapshots(relay, 16 << 20);
    relay.stallMs = 500;
    std::vector<std::unique_ptr<RecordingClient>> stuck;
    for (int i = 0; i < 4; ++i) {
        stuck.push_back(connectClient(loopback(i + 2)));
        askAndNeverRead(*stuck.back());
    }
    ASSERT_TRUE(waitUntil([&] { return relay.transferCount() == 4; }));
    ASSERT_TRUE(waitUntil([&] { return relay.clientCount() == 0; }, 60000));
    EXPECT_EQ(relay.transferCount(), 0);

    // The next client that reads gets its session.
    relay.saveSnapshot = [](QIODevice &snapshot, QString *error) {
        return SaveSessionSnapshot(snapshot, error);
    };
    fillSession();
    auto reader = connectClient();
    reader->socket.write("$GETSESSION\r\n");
    ASSERT_TRUE(waitUntil([&] { return reader->closed(); }, 10000));
    EXPECT_FALSE(transferBody(reader->received + reader->socket.readAll()).isEmpty());
}

// A client that reads its body at a useful pace keeps its transfer however long the socket buffers, which
// took megabytes at once, keep the relay from writing more: its progress is what the client takes, not what
// the system's buffers took (issue 145).
TEST_F(RelayServerTest, Issue145AClientReadingAtAUsefulPaceKeepsItsTransferWhileTheBuffersAreFull)
{
    useIncompressibleSnapshots(relay, 5 << 20);
    relay.stallMs = 1000;
    auto reader = connectClient();
    QObject::disconnect(&reader->socket, &QTcpSocket::readyRead, nullptr, nullptr);
    reader->socket.setReadBufferSize(32 << 10);
    QTimer pace; // some 640 KB/s: far above the useful rate, far below what the buffers took at once
    QObject::connect(&pace, &QTimer::timeout, [&] { reader->received += reader->socket.read(32 << 10); });
    pace.start(50);
    reader->socket.write("$GETSESSION\r\n");
    ASSERT_TRUE(waitUntil([&] { return reader->closed(); }, 60000));
    reader->received += reader->socket.readAll();
    EXPECT_EQ(transferBody(reader->received).size(), 5 << 20);
}

bool logged(const QString &text)
{
    const QStringList lines = LogFile().recentLines();
    return std::any_of(lines.begin(), lines.end(),
                       [&text](const QString &line) { return line.contains(text); });
}

// One host opens every place of the relay with connections that take the feed and never send, and six
// requesters from six other addresses ask for the session and never read it: a reader at another address
// still gets the feed and its session. The host gives a place back to each newcomer; the seven requests share
// one snapshot and one compression (issue 178).
TEST_F(RelayServerTest, Issue178_SilentConnectionsAndRequestersThatNeverReadKeepNoReaderOut)
{
    LogFile().clearRecentLines();
    useIncompressibleSnapshots(relay, 4 << 20);
    int snapshots = 0;
    relay.saveSnapshot = [&snapshots, save = relay.saveSnapshot](QIODevice &snapshot, QString *error) {
        ++snapshots;
        return save(snapshot, error);
    };
    CompressionGate gate(relay);
    relay.stallMs = 10 * 60 * 1000;

    std::vector<std::unique_ptr<RecordingClient>> silent;
    for (int i = 0; i < RelayServer::MaxClients + 2; ++i)
        silent.push_back(std::make_unique<RecordingClient>(relay.serverPort(), loopback(2)));
    const auto answered = [](const std::unique_ptr<RecordingClient> &client) {
        return client->received.startsWith(RelayServer::Banner) || client->closed();
    };
    ASSERT_TRUE(waitUntil([&] { return std::all_of(silent.begin(), silent.end(), answered); }));
    const auto closed = [&silent] {
        return std::count_if(silent.begin(), silent.end(), [](const auto &c) { return c->closed(); });
    };
    EXPECT_EQ(closed(), 2);
    for (const auto &client : silent)
        if (client->closed())
            EXPECT_EQ(client->received, "REFUSED: this address holds 32 connections\r\n");
    const QStringList log = LogFile().recentLines();
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const QString &line) { return line.contains(u"refused 127.0.0.2"); }),
              1);

    std::vector<std::unique_ptr<RecordingClient>> stuck;
    for (int n = 3; n < 9; ++n) {
        stuck.push_back(connectClient(loopback(n)));
        askAndNeverRead(*stuck.back());
    }
    ASSERT_TRUE(waitUntil([&] { return relay.transferCount() == 6; }));

    auto reader = connectClient(loopback(9));
    relay.relayLine("$H\xa6U\r\n");
    EXPECT_TRUE(waitUntil([&] { return reader->received.endsWith("$H\xa6U\r\n"); }));
    reader->socket.write("$GETSESSION\r\n");
    ASSERT_TRUE(waitUntil([&] { return relay.transferCount() == 7; }));
    gate.open();
    ASSERT_TRUE(waitUntil([&] { return reader->closed(); }, 60000));
    const QByteArray received = reader->received + reader->socket.readAll();
    // The feed line came before the answer.
    EXPECT_EQ(transferBody(RelayServer::Banner + received.mid(received.indexOf("SIZE:"))).size(), 4 << 20);
    EXPECT_EQ(snapshots, 1);
    EXPECT_EQ(gate.started(), 1);
    for (const auto &client : stuck)
        EXPECT_FALSE(client->closed());
    EXPECT_TRUE(waitUntil([&] { return closed() == 2 + 7; }));
}

// While every place is taken, a newcomer takes the newest place of an address that holds at least two more
// than its own, and is told when there is none (issue 178).
TEST_F(RelayServerTest, Issue178_AFullRelayMakesRoomForANewAddressFromOneThatHoldsMore)
{
    LogFile().clearRecentLines();
    std::vector<std::unique_ptr<RecordingClient>> clients;
    for (int n = 2; n < 10; ++n)
        for (int i = 0; i < RelayServer::MaxClientsPerAddress; ++i)
            clients.push_back(connectClient(loopback(n)));
    ASSERT_EQ(relay.clientCount(), RelayServer::MaxClients);

    // A requester from an address at its limit asks at once, and is told why it gets no place.
    RecordingClient capped(relay.serverPort(), loopback(2));
    capped.socket.write("$GETSESSION COMPRESSED\r\n");
    ASSERT_TRUE(waitUntil([&] { return capped.closed(); }));
    EXPECT_EQ(capped.received, "REFUSED: this address holds 4 connections\r\n");

    auto newcomer = std::make_unique<RecordingClient>(relay.serverPort(), loopback(10));
    ASSERT_TRUE(waitUntil([&] { return newcomer->received.startsWith(RelayServer::Banner); }));
    EXPECT_EQ(relay.clientCount(), RelayServer::MaxClients);
    ASSERT_TRUE(waitUntil([&] {
        return std::count_if(clients.begin(), clients.end(), [](const auto &c) { return c->closed(); }) == 1;
    }));
    // The newest of its address went.
    const auto gone = std::find_if(clients.begin(), clients.end(), [](const auto &c) { return c->closed(); });
    EXPECT_EQ((gone - clients.begin()) % RelayServer::MaxClientsPerAddress,
              RelayServer::MaxClientsPerAddress - 1);
    EXPECT_TRUE(logged(QStringLiteral("which held 4 of the 32 places, to make room for 127.0.0.10")));

    // Thirty-two addresses with a place each: nobody holds more than a newcomer's share.
    relay.setChecked(false);
    relay.toggle(false, std::nullopt);
    relay.setChecked(true);
    relay.toggle(false, std::nullopt);
    clients.clear();
    newcomer.reset();
    for (int n = 2; n < 2 + RelayServer::MaxClients; ++n)
        clients.push_back(connectClient(loopback(n)));
    ASSERT_EQ(relay.clientCount(), RelayServer::MaxClients);
    RecordingClient late(relay.serverPort(), loopback(100));
    ASSERT_TRUE(waitUntil([&] { return late.closed(); }));
    EXPECT_EQ(late.received, "REFUSED: all 32 places are taken\r\n");
    EXPECT_TRUE(std::none_of(clients.begin(), clients.end(), [](const auto &c) { return c->closed(); }));
}

// A team behind one address takes every free place; the limit of an address binds only once none is left.
// Then an address under it takes a place from the one that grew beyond it while places were free, and an
// address at or beyond the limit is told it gets none (issue 185).
TEST_F(RelayServerTest, Issue185_OneAddressTakesTheFreePlacesAndTheLimitBindsOnceNoneIsLeft)
{
    constexpr int limit = RelayServer::MaxClientsPerAddress;
    constexpr int team = RelayServer::MaxClients - limit;
    const struct
    {
        int address;
        int connections;
        const char *refusal; // none: each gets a place
    } steps[] = {
        {2, team, nullptr},
        {3, limit, nullptr},
        {3, 1, "REFUSED: this address holds 4 connections\r\n"},
        {4, limit, nullptr},
        {4, 1, "REFUSED: this address holds 4 connections\r\n"},
        {2, 1, "REFUSED: this address holds 24 connections\r\n"},
    };
    std::vector<std::unique_ptr<RecordingClient>> placed;
    for (const auto &step : steps)
        for (int i = 0; i < step.connections; ++i) {
            auto client = std::make_unique<RecordingClient>(relay.serverPort(), loopback(step.address));
            ASSERT_TRUE(waitUntil(
                [&] { return client->received.startsWith(RelayServer::Banner) || client->closed(); }));
            ASSERT_EQ(client->received.toStdString(),
                      step.refusal ? step.refusal : RelayServer::Banner.toStdString())
                << "connection " << i + 1 << " from 127.0.0." << step.address;
            if (!step.refusal)
                placed.push_back(std::move(client));
        }

    // The four places the newcomer took were the newest of the team's.
    EXPECT_EQ(relay.clientCount(), RelayServer::MaxClients);
    const auto closed = [](const auto &client) { return client->closed(); };
    ASSERT_TRUE(waitUntil([&] { return std::count_if(placed.begin(), placed.end(), closed) == limit; }));
    for (int i = 0; i < team; ++i)
        EXPECT_EQ(placed[i]->closed(), i >= team - limit) << i;
}

// A transfer of an address that has made no progress for the yield time gives way to a new request from that
// address, and the log says so.
TEST_F(RelayServerTest, Issue161AStuckTransferGivesWayToANewRequestFromItsAddress)
{
    LogFile().clearRecentLines();
    useIncompressibleSnapshots(relay, 16 << 20);
    relay.stallMs = 10 * 60 * 1000;
    relay.yieldMs = 300;
    auto stuck = connectClient(loopback(2));
    askAndNeverRead(*stuck);
    QByteArray body;
    int asked = 0;
    const bool served = waitUntil(
        [&] {
            auto reader = std::make_unique<RecordingClient>(relay.serverPort(), loopback(2));
            if (!waitUntil([&] { return reader->received.startsWith(RelayServer::Banner); }, 60000))
                return false;
            reader->socket.write("$GETSESSION\r\n");
            ++asked;
            if (!waitUntil([&] { return reader->closed(); }, 60000))
                return false;
            body = transferBody(reader->received + reader->socket.readAll());
            return !body.isEmpty();
        },
        60000);
    ASSERT_TRUE(served) << asked << " requests of the reader refused";
    EXPECT_EQ(body.size(), 16 << 20);
    EXPECT_TRUE(
        logged(QStringLiteral("dropped 127.0.0.2, its session transfer made no progress for 0.3 s; a new "
                              "request from that address takes its place")));
}

// An address has one transfer at a time: a second request from it while its first transfer runs is turned
// away, while another address is served (issue 161).
TEST_F(RelayServerTest, Issue161AnAddressHasOneTransferAtATime)
{
    LogFile().clearRecentLines();
    useIncompressibleSnapshots(relay, 16 << 20);
    relay.stallMs = 10 * 60 * 1000;
    relay.yieldMs = 10 * 60 * 1000;
    auto first = connectClient(loopback(2));
    askAndNeverRead(*first);
    ASSERT_TRUE(waitUntil([&] { return relay.transferCount() == 1; }));
    auto again = connectClient(loopback(2));
    again->socket.write("$GETSESSION\r\n");
    ASSERT_TRUE(waitUntil([&] { return again->closed(); }));
    EXPECT_TRUE(transferBody(again->received).isEmpty());
    EXPECT_TRUE(logged(
        QStringLiteral("refused a session request of 127.0.0.2, a session transfer to it is running")));
    // The requester is told why before the connection closes (issue 171).
    EXPECT_TRUE(again->received.endsWith("REFUSED: a session transfer to this address is running\r\n"));

    auto other = connectClient(loopback(3));
    askAndNeverRead(*other);
    EXPECT_TRUE(waitUntil([&] { return relay.transferCount() == 2; }));
    EXPECT_FALSE(first->closed());

    // Other addresses are served alongside, however many transfers run.
    std::vector<std::unique_ptr<RecordingClient>> more;
    for (int n : {4, 5, 6, 7}) {
        more.push_back(connectClient(loopback(n)));
        askAndNeverRead(*more.back());
    }
    EXPECT_TRUE(waitUntil([&] { return relay.transferCount() == 6; }));
}

TEST_F(RelayServerTest, OverLongRequestLineClosesTheConnection)
{
    auto client = connectClient();
    client->socket.write(QByteArray(RelayServer::MaxRequestLine + 10, 'x'));
    EXPECT_TRUE(waitUntil([&] { return client->closed(); }));
    EXPECT_EQ(relay.clientCount(), 0);
}

TEST_F(RelayServerTest, RelayOnTheFeedPortOfThisComputerIsRefused)
{
    const struct
    {
        const char *address;
        const char *port;
        bool refused;
    } cases[] = {
        {"LOCALHOST", "9000", true},  {"127.0.0.1", "9000", true},   {"10.0.0.7", "9000", false},
        {"localhost", "9001", false}, {"127.0.0.01", "9000", false},
    };
    for (const auto &c : cases) {
        dialogs.clear();
        relay.setChecked(false);
        relay.toggle(false, std::nullopt);
        relay.setEndpoint(QStringLiteral("127.0.0.1"), QStringLiteral("9000"));
        relay.setChecked(true);
        relay.toggle(false, FeedEndpoint{QString::fromLatin1(c.address), QString::fromLatin1(c.port)});
        EXPECT_EQ(!relay.isChecked(), c.refused) << c.address << ':' << c.port;
        if (c.refused) {
            EXPECT_FALSE(relay.isListening());
            EXPECT_EQ(relay.caption(), u"Relay Server");
            ASSERT_EQ(dialogs.texts().size(), 1);
            EXPECT_EQ(dialogs.texts()[0],
                      u"RelayServer (9000) and T&&S Connection (" + QString::fromLatin1(c.address) +
                          u":9000) cannot be the same.\r\nRelayServer disabled. Please select a different "
                          "RelayServer Port and/or change the T&&S Server IP");
        } else {
            EXPECT_TRUE(dialogs.texts().isEmpty());
        }
    }
}

TEST_F(RelayServerTest, MenuAsksForAddressAndPortAndAFailedListenUnchecks)
{
    dialogs.queueInput(QStringLiteral("127.0.0.1"));
    dialogs.queueInput(QStringLiteral("not a port"));
    relay.toggle(true, std::nullopt);
    ASSERT_EQ(dialogs.texts(), (QStringList{"Set Relay Server Listen Address (0.0.0.0 for all IP's)",
                                            "Set Relay Server Listen Port"}));
    EXPECT_FALSE(relay.isChecked());
    EXPECT_FALSE(relay.isListening());
    EXPECT_EQ(relay.caption(), u"Relay Server");
}
