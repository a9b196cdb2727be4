#include "RemoteCoreFixture.h"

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
    client.setEncrypt(false);
    // The peer proves the secret from 127.0.0.1 once; the strangers come from 127.0.1.1 on.
    ASSERT_NO_FATAL_FAILURE(link());
    client.Stop();
    const auto peerConnects = [&] { return dialOne(port, linkOptions(false, rcTls)).get().authed(); };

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
            EXPECT_TRUE(peerConnects()) << at;
    }
    EXPECT_EQ(checked, RemoteProofThrottle::DayBudget);
    const auto failedLines = [&] {
        return std::count_if(serverEvents.logs.cbegin(), serverEvents.logs.cend(), [](const QString &line) {
            return line.startsWith(u"server: authentication failed");
        });
    };
    ASSERT_TRUE(PumpUntil([&] { return failedLines() == checked; }));
    const QString spent = QStringLiteral("server: %1 failed proofs within a day from addresses that have not "
                                         "proved the secret; no proof of such an address is checked until ")
                              .arg(RemoteProofThrottle::DayBudget);
    EXPECT_EQ(std::count_if(serverEvents.logs.cbegin(), serverEvents.logs.cend(),
                            [&](const QString &line) { return line.startsWith(spent); }),
              1);
    ASSERT_TRUE(PumpUntil([&] { return serverEvents.statuses.size() > 1; }));
    EXPECT_TRUE(serverEvents.statuses.last().startsWith(
        QStringLiteral("Listening on port %1; new addresses refused until ").arg(port)))
        << serverEvents.statuses.last().toStdString();

    // A day after the first of them, the first failures leave the day's window.
    *now = RemoteProofThrottle::DayMs;
    QJsonObject refusal;
    EXPECT_TRUE(strangerGuess(strangerAddress(address), port, refusal));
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
    EXPECT_TRUE(refusing.startsWith(listening + QStringLiteral("; new addresses refused until ")))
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
