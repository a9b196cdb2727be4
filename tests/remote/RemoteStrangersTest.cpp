#include "RemoteCoreFixture.h"
#include "remote/RemoteSupportFile.h"
#include "support/TestFiles.h"

#include <sys/stat.h>

// Someone who can reach the support server's port but knows no secret guesses from ever new addresses.

namespace {

QString strangerAddress(int i)
{
    return QStringLiteral("127.0.%1.%2").arg(1 + i / 250).arg(1 + i % 250);
}

// One guess with a wrong secret from `source` on a plain link: true when the server checked it, false when
// it refused the opening, whose refusal then lands in `refusal`.
bool strangerGuess(const QString &source, quint16 port, QJsonObject &refusal)
{
    ScriptedPeer peer;
    peer.conn = connectFrom(source, port);
    peer.session = std::make_unique<TRemoteSession>(peer.conn.get(), RemoteRole::Client);
    peer.conn->write(RemotePreamble(false));
    const QJsonObject challenge = peer.receive();
    if (JsonStr(challenge, QStringLiteral("t")) == u"refused") {
        refusal = challenge;
        return false;
    }
    const HandClient hand(Opening::Plain, challenge, SecretWatch::OtherSecret);
    peer.send(hand.hello({}, QStringLiteral("Stranger")));
    // Checked and wrong, the opening closes without an answer.
    const QString answer = errorOf([&] { refusal = peer.receive(); });
    return answer == u"connection closed";
}

// Wrong secrets from ever new strangers, from `address` on, until one is refused; how many were checked,
// giving up at one more than `most`.
int guessUntilRefused(int &address, quint16 port, QJsonObject &refusal, int most)
{
    int checked = 0;
    while (checked <= most && strangerGuess(strangerAddress(address++), port, refusal))
        ++checked;
    return checked;
}

// The owner's opening with the right secret from `source`, showing `ticket` and taking the session's in its
// place; its error, empty when the secret was proved. A host on the way may pass it through from an address
// of its own and cut it once the secret is proved.
QString ownerOpensFrom(const QString &source, quint16 port, RemoteTicket &ticket)
{
    const std::unique_ptr<RemoteConnection> conn = connectFrom(source, port);
    TRemoteSession session(conn.get(), RemoteRole::Client);
    return errorOf([&] {
        ClientHandshake(session, QStringLiteral("127.0.0.1"), QStringLiteral("Pit wall"),
                        linkOptions(false, rcTls), &ticket);
    });
}

// A run of a client program: a core of its own that reads and keeps its ticket in the settings file `file`,
// started at once, and what it reported.
struct ClientRun
{
    CoreEvents events;
    TestRemoteCore core;

    ClientRun(quint16 port, const QString &file)
    {
        events.attach(core);
        core.setPort(port);
        core.setSecret(SecretWatch::TestSecret);
        core.setServerHost(QStringLiteral("127.0.0.1"));
        core.setEncrypt(false);
        core.setWaits(TRemoteWaits{RemoteProtocol::OpeningWaitMs, 200});
        core.setTicketFile(file);
        core.StartClient();
    }
    bool connected() const { return events.statuses.contains(QStringLiteral("Connected")); }
    bool refused() const
    {
        return std::any_of(events.statuses.cbegin(), events.statuses.cend(), [](const QString &status) {
            return status.startsWith(u"Refused by the server: too many wrong secrets came from new clients");
        });
    }
    // Waits until the run got in or was refused; gives whether it got in.
    bool getsIn() const
    {
        EXPECT_TRUE(PumpUntil([this] { return connected() || refused(); }));
        return connected();
    }
};

// The lines that start with `start`.
qsizetype countStarting(const QStringList &lines, const QString &start)
{
    return std::count_if(lines.cbegin(), lines.cend(),
                         [&](const QString &line) { return line.startsWith(start); });
}

} // namespace

// Twenty wrong proofs from any mix of addresses closed the server to every opening, the right secret
// included, and across ever new addresses 20 guesses a minute were checked all day long.
TEST_F(RemoteCoreTest,
       StrangersGuessingAllDayKeepOutNoPeerThatProvedTheSecretAndStayUnderTheDaysBound_Issue178)
{
    auto now = std::make_shared<std::atomic<qint64>>(0);
    server.setClock([now] { return now->load(); });
    server.setEncrypt(false);
    ASSERT_NO_THROW(startServer());
    // The peer proves the secret from 127.0.0.1 now and then, showing the ticket of its session before; the
    // strangers come from 127.0.1.1 on.
    RemoteTicket ticket;
    const auto peerConnects = [&] { return ownerOpensFrom(QStringLiteral("127.0.0.1"), port, ticket); };
    ASSERT_EQ(peerConnects(), QString());

    constexpr qint64 StepMs = 30 * 60 * 1000;
    int checked = 0;
    int address = 0;
    for (qint64 at = 0; at < RemoteProofThrottle::DayMs; at += StepMs) {
        *now = at;
        QJsonObject refusal;
        const int guessed = guessUntilRefused(address, port, refusal, RemoteProofThrottle::MinuteBudget);
        ASSERT_LE(guessed, RemoteProofThrottle::MinuteBudget) << "no stranger refused " << at << " ms in";
        checked += guessed;
        EXPECT_EQ(JsonStr(refusal, QStringLiteral("why")), QStringLiteral("strangers")) << at;
        EXPECT_GT(JsonInt(refusal, QStringLiteral("wait"), 0), 0) << at;
        if (at % (3 * StepMs) == 0)
            EXPECT_EQ(peerConnects(), QString()) << at;
    }
    EXPECT_EQ(checked, RemoteProofThrottle::DayBudget);
    const auto failedLines = [&] {
        return std::count_if(serverEvents.logs.cbegin(), serverEvents.logs.cend(), [](const QString &line) {
            return line.startsWith(u"server: authentication failed");
        });
    };
    ASSERT_TRUE(PumpUntil([&] { return failedLines() == checked; }));
    const QString spent =
        QStringLiteral("server: %1 failed proofs within a day; until ").arg(RemoteProofThrottle::DayBudget);
    EXPECT_EQ(std::count_if(serverEvents.logs.cbegin(), serverEvents.logs.cend(),
                            [&](const QString &line) { return line.startsWith(spent); }),
              1);
    ASSERT_TRUE(PumpUntil([&] { return serverEvents.statuses.size() > 1; }));
    EXPECT_TRUE(serverEvents.statuses.last().startsWith(
        QStringLiteral("Listening on port %1; new clients refused until ").arg(port)))
        << serverEvents.statuses.last().toStdString();

    // A day after the first of them, the first failures leave the day's window.
    *now = RemoteProofThrottle::DayMs;
    QJsonObject refusal;
    EXPECT_TRUE(strangerGuess(strangerAddress(address), port, refusal));
}

// Each address the owner's openings were passed through from had proved the secret, so its own wrong
// secrets were spared the strangers' budget: eight such addresses and a few strangers had 52 checked in a
// minute where the budget is 20.
TEST_F(RemoteCoreTest, AddressesBorrowedForTheOwnersOpeningsGetNoBudgetOfTheirOwn_Issue185)
{
    auto now = std::make_shared<std::atomic<qint64>>(0);
    server.setClock([now] { return now->load(); });
    server.setEncrypt(false);
    ASSERT_NO_THROW(startServer());
    constexpr int Borrowed = 8;
    const auto borrowedAddress = [](int i) { return QStringLiteral("127.0.100.%1").arg(1 + i); };
    RemoteTicket ticket;
    for (int i = 0; i < Borrowed; ++i)
        ASSERT_EQ(ownerOpensFrom(borrowedAddress(i), port, ticket), QString()) << i;

    // Then, all within one minute, wrong secrets from each borrowed address and from strangers, each address
    // until it is refused.
    int checked = 0;
    QJsonObject refusal;
    for (int i = 0; i < Borrowed + 10; ++i) {
        const QString source = i < Borrowed ? borrowedAddress(i) : strangerAddress(i);
        int tries = 0;
        while (strangerGuess(source, port, refusal))
            ASSERT_LE(++tries, RemoteProofThrottle::FreeFailures + 1)
                << source.toStdString() << " is never refused";
        checked += tries;
    }
    EXPECT_EQ(checked, RemoteProofThrottle::MinuteBudget);
    EXPECT_EQ(JsonStr(refusal, QStringLiteral("why")), QStringLiteral("strangers"));

    // The owner's program shows the ticket of its last session and is served, from whatever address.
    EXPECT_EQ(ownerOpensFrom(QStringLiteral("127.0.0.1"), port, ticket), QString());
    // Its ticket beside a proof that was not made for that very opening spares nothing, and spends nothing.
    for (const bool otherNonce : {true, false}) {
        ScriptedPeer peer;
        peer.conn = connectFrom(strangerAddress(100), port);
        peer.session = std::make_unique<TRemoteSession>(peer.conn.get(), RemoteRole::Client);
        peer.conn->write(RemotePreamble(false));
        const QJsonObject challenge = peer.receive();
        EXPECT_GT(JsonInt(challenge, QStringLiteral("wait"), 0), 0);
        const HandClient guess(Opening::Plain, challenge, SecretWatch::OtherSecret);
        const HandClient owner(Opening::Plain, challenge);
        const QString ns = otherNonce ? RandomHex(RemoteProtocol::NonceBytes) : guess.ns;
        const QByteArray clientPublic = otherNonce ? guess.exchange.publicValue : owner.exchange.publicValue;
        peer.send(guess.hello({}, QStringLiteral("Stranger"))
                      .set(QStringLiteral("tid"), hexOf(ticket.id))
                      .set(QStringLiteral("tmac"), TicketProof(ticket.key, ns, guess.nc, clientPublic)));
        const QJsonObject answer = peer.receive();
        EXPECT_EQ(JsonStr(answer, QStringLiteral("t")), QStringLiteral("refused")) << otherNonce;
        EXPECT_EQ(JsonStr(answer, QStringLiteral("why")), QStringLiteral("strangers")) << otherNonce;
    }
    EXPECT_EQ(ownerOpensFrom(QStringLiteral("127.0.0.2"), port, ticket), QString());
    // Without a ticket the owner's program is a stranger too.
    const QString refused =
        QStringLiteral("the server refused the opening (too many wrong secrets came from new clients)");
    RemoteTicket none;
    EXPECT_EQ(ownerOpensFrom(QStringLiteral("127.0.0.3"), port, none), refused);

    // A new start of the server holds no ticket of the run before, and the client drops the one refused.
    server.Stop();
    ASSERT_NO_THROW(startServer());
    int address = 300;
    EXPECT_EQ(guessUntilRefused(address, port, refusal, RemoteProofThrottle::MinuteBudget),
              RemoteProofThrottle::MinuteBudget);
    EXPECT_EQ(ownerOpensFrom(QStringLiteral("127.0.0.1"), port, ticket), refused);
    EXPECT_TRUE(ticket.isEmpty());
}

// Once the day's budget was spent, its log line and the menu's status came again each time the window filled
// again, and the menu never went back to "Listening on port N".
TEST_F(RemoteCoreTest, TheDaysBudgetIsToldOnceAndTheMenuShowsListeningAgainOnceItHasRoom_Issue185)
{
    using Throttle = RemoteProofThrottle;
    auto now = std::make_shared<std::atomic<qint64>>(0);
    server.setClock([now] { return now->load(); });
    server.setEncrypt(false);
    ASSERT_NO_THROW(startServer());
    int address = 0;
    int checked = 0;
    QJsonObject refusal;
    for (int minute = 0; minute < Throttle::DayBudget / Throttle::MinuteBudget; ++minute) {
        *now = minute * Throttle::MinuteMs;
        checked += guessUntilRefused(address, port, refusal, Throttle::MinuteBudget);
    }
    ASSERT_EQ(checked, Throttle::DayBudget);
    const auto failedLines = [&] {
        return countStarting(serverEvents.logs, QStringLiteral("server: authentication failed"));
    };
    ASSERT_TRUE(PumpUntil([&] { return failedLines() == checked; }));
    const QString listening = QStringLiteral("Listening on port %1").arg(port);
    const QString dayLine = QStringLiteral("server: %1 failed proofs within a day").arg(Throttle::DayBudget);
    ASSERT_EQ(serverEvents.statuses.size(), 2);
    const QString refusing = serverEvents.statuses.last();
    EXPECT_TRUE(refusing.startsWith(listening + QStringLiteral("; new clients refused until ")))
        << refusing.toStdString();

    // A day on, the first minute's failures have left the window: strangers may try again, and the menu says
    // so.
    *now = Throttle::DayMs;
    ASSERT_TRUE(PumpUntil([&] { return serverEvents.statuses.last() == listening; }, 10000));
    // They fill it again at once: told neither in the log nor in the menu.
    checked += guessUntilRefused(address, port, refusal, Throttle::MinuteBudget);
    EXPECT_EQ(checked, Throttle::DayBudget + Throttle::MinuteBudget);
    ASSERT_TRUE(PumpUntil([&] { return failedLines() == checked; }));
    EXPECT_EQ(countStarting(serverEvents.logs, dayLine), 1);
    EXPECT_EQ(serverEvents.statuses, (QStringList{listening, refusing, listening}));
}

// The client kept its ticket in memory only: a client program started again, while strangers had spent the
// budget, was refused with them for up to a day.
TEST_F(RemoteCoreTest, AClientStartedAgainGetsInWithTheTicketItsLastRunKept_Issue185)
{
    using RemoteSupportFile::KeptTicket;
    auto now = std::make_shared<std::atomic<qint64>>(0);
    server.setClock([now] { return now->load(); });
    server.setEncrypt(false);
    ASSERT_NO_THROW(startServer());
    const QString file = folder.filePath(QStringLiteral("RemoteSupport.ini"));
    const QByteArray secretLine = "Secret=" + SecretWatch::TestSecret.toUtf8() + '\n';
    WriteFileBytes(file, "[RemoteSupport]\nHost=127.0.0.1\n" + secretLine);
    int address = 0;
    QJsonObject refusal;
    const auto strangersSpendTheBudget = [&] {
        return guessUntilRefused(address, port, refusal, RemoteProofThrottle::MinuteBudget) ==
               RemoteProofThrottle::MinuteBudget;
    };

    auto run = std::make_unique<ClientRun>(port, file);
    ASSERT_TRUE(run->getsIn());
    const std::optional<KeptTicket> first = RemoteSupportFile::ReadTicket(file);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->server, QStringLiteral("127.0.0.1:%1").arg(port));
    EXPECT_TRUE(FileBytes(file).contains(secretLine));
    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // The program ends and is started again once strangers have spent the budget: it shows the ticket its
    // last run kept and keeps the one of its session.
    run.reset();
    ASSERT_TRUE(strangersSpendTheBudget());
    run = std::make_unique<ClientRun>(port, file);
    EXPECT_TRUE(run->getsIn()) << run->events.statuses.join(QStringLiteral("; ")).toStdString();
    const std::optional<KeptTicket> second = RemoteSupportFile::ReadTicket(file);
    ASSERT_TRUE(second);
    EXPECT_NE(second->ticket.id, first->ticket.id);
    run.reset();

    // A ticket past its day is not shown, though this server still holds it, and leaves the file.
    KeptTicket stale = *second;
    stale.issued = QDateTime::currentDateTimeUtc().addSecs(-RemoteProofThrottle::TicketMs / 1000 - 60);
    RemoteSupportFile::WriteTicket(file, stale);
    run = std::make_unique<ClientRun>(port, file);
    EXPECT_FALSE(run->getsIn());
    EXPECT_FALSE(RemoteSupportFile::ReadTicket(file));
    EXPECT_TRUE(FileBytes(file).contains(secretLine));
    run.reset();

    // One the server no longer holds, as it was started again, is refused and leaves the file too.
    RemoteSupportFile::WriteTicket(file, *second);
    server.Stop();
    ASSERT_NO_THROW(startServer());
    ASSERT_TRUE(strangersSpendTheBudget());
    run = std::make_unique<ClientRun>(port, file);
    EXPECT_FALSE(run->getsIn());
    EXPECT_FALSE(RemoteSupportFile::ReadTicket(file));
    run.reset();

    // No log line or status told a ticket.
    for (const QString &text : SecretWatch::seen())
        for (const KeptTicket &kept : {*first, *second})
            for (const QByteArray &part : {kept.ticket.id, kept.ticket.key})
                EXPECT_FALSE(text.contains(QString::fromLatin1(part.toHex()), Qt::CaseInsensitive))
                    << text.toStdString();
}
