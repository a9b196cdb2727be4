#include "RemoteTestSupport.h"
#include "SrpImpostor.h"

#include <gtest/gtest.h>

// An impostor without the secret, on either side of an opening, records everything it receives. Afterwards
// it works its side of the exchange out again for a candidate secret and looks for what that candidate
// would have made the real end send. Only the one guess it committed to in the opening can show up: the
// right secret and a wrong one, tried against the record afterwards, look the same.

namespace {

using namespace RemoteProtocol;
using SecretWatch::OtherSecret;
using SecretWatch::TestSecret;
using SecretWatch::ThirdSecret;

using RemoteImpostorTest = RemoteOpeningTest;

// Every frame that arrives until the peer closes or falls quiet.
QStringList receiveAll(ScriptedPeer &peer)
{
    QStringList texts;
    errorOf([&] {
        QString text;
        while (peer.session->Receive(text, FrameMaxLen, 500))
            texts.append(text);
    });
    return texts;
}

struct Case
{
    const char *name;
    QString guess;
};
const Case Guesses[] = {{"a wrong guess", OtherSecret}, {"the right guess", TestSecret}};

} // namespace

TEST_F(RemoteImpostorTest, AFakeServerLearnsOnlyWhetherItsOneGuessWasRight_Issue163)
{
    for (const Case &c : Guesses) {
        SCOPED_TRACE(c.name);
        auto dialled = dialOne(listener.port(), linkOptions(true, rcTls));
        ScriptedPeer impostor = scriptedServer(listener, creds);
        const SrpImpostor srp;
        QByteArray salt(RemoteSrp::SaltBytes, Qt::Uninitialized);
        FillRandom(salt);
        const QString ns = RandomHex(NonceBytes);
        const QByteArray serverPublic = srp.serverPublic(c.guess, salt);
        impostor.send(challengeMessage(ns, salt, serverPublic));
        // The client proves first: its hello is all the impostor gets before it gives up.
        const QStringList record = receiveAll(impostor);
        impostor.conn->close();
        EXPECT_FALSE(dialled.get().authed());
        ASSERT_EQ(record.size(), 1);

        const QJsonObject hello = ParseJsonObject(record.first()).value_or(QJsonObject());
        const QByteArray clientPublic = hexMember(hello, QStringLiteral("A"));
        const auto confirms = [&](const QString &candidate) {
            const RemoteOpeningKeys keys = OpeningKeys(
                srp.serverPremaster(candidate, salt, serverPublic, clientPublic),
                RemoteTranscript{impostor.session->KeyBind(), kindOf(Opening::Tls), ns,
                                 JsonStr(hello, QStringLiteral("n")), JsonStr(hello, QStringLiteral("name")),
                                 salt, serverPublic, clientPublic});
            return record.join(u'\n').contains(keys.clientProof);
        };
        EXPECT_EQ(confirms(TestSecret), c.guess == TestSecret);
        EXPECT_FALSE(confirms(ThirdSecret));
    }
}

TEST_F(RemoteImpostorTest, AFakeClientLearnsOnlyWhetherItsOneGuessWasRight_Issue163)
{
    for (const Case &c : Guesses) {
        SCOPED_TRACE(c.name);
        auto served = serveOne(listener, linkOptions(true, rcTls), creds);
        ScriptedPeer impostor = scriptedClient(listener.port(), Opening::Tls);
        QStringList record{impostor.receiveText()};
        const QJsonObject challenge = ParseJsonObject(record.first()).value_or(QJsonObject());
        const QString ns = JsonStr(challenge, QStringLiteral("n"));
        const QByteArray salt = hexMember(challenge, QStringLiteral("s"));
        const QByteArray serverPublic = hexMember(challenge, QStringLiteral("B"));
        const SrpImpostor srp;
        const QString nc = RandomHex(NonceBytes);
        const QString name = QStringLiteral("Impostor");
        const auto keysOf = [&](const QString &candidate) {
            return OpeningKeys(srp.clientPremaster(candidate, salt, serverPublic),
                               RemoteTranscript{impostor.session->KeyBind(), kindOf(Opening::Tls), ns, nc,
                                                name, salt, serverPublic, srp.clientPublic()});
        };
        impostor.send(helloMessage(nc, name, srp.clientPublic(), keysOf(c.guess).clientProof));
        const LinkEnd server = served.get();
        record += receiveAll(impostor);
        EXPECT_EQ(server.error,
                  c.guess == TestSecret ? QString() : QStringLiteral("authentication failed from 127.0.0.1"));

        const auto confirms = [&](const QString &candidate) {
            return record.join(u'\n').contains(keysOf(candidate).serverProof);
        };
        EXPECT_EQ(confirms(TestSecret), c.guess == TestSecret);
        EXPECT_FALSE(confirms(ThirdSecret));
    }
}
