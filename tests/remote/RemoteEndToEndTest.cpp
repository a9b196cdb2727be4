#include "RemoteTestSupport.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

// The bytes a "data" member of the next message carries; waits as the receive loops do, in 100 ms steps.
QByteArray receiveData(TRemoteSession &session)
{
    QString text;
    for (int step = 0; step < 600; ++step) {
        if (session.Receive(text, RemoteProtocol::FrameMaxLen, 100))
            return Base64ToBytes(
                JsonStr(ParseJsonObject(text).value_or(QJsonObject()), QStringLiteral("data")));
    }
    throw RemoteError(QStringLiteral("nothing arrived"));
}

void sendData(TRemoteSession &session, const QByteArray &bytes)
{
    session.Send(NewCommand(QStringLiteral("settings.put"))
                     .set(QStringLiteral("data"), BytesToBase64(bytes))
                     .set(QStringLiteral("t"), QStringLiteral("cmd")));
}

} // namespace

TEST(RemoteEndToEndTest, EightMegabytesCrossBothWaysAtOnceIntact)
{
    const TTlsServerCreds creds;
    for (const TRemoteCipher cipher : {rcTls, rcBuiltin}) {
        SCOPED_TRACE(cipher == rcTls ? "TLS" : "built-in cipher");
        const RemoteLinkOptions options = linkOptions(true, cipher);
        Link link = runLink(options, options, &creds);
        ASSERT_TRUE(link.server.authed() && link.client.authed());

        // 6 MiB of random bytes are 8 MiB of Base64.
        QByteArray up(6 << 20, Qt::Uninitialized);
        QByteArray down(6 << 20, Qt::Uninitialized);
        FillRandom(up);
        FillRandom(down);
        TRemoteSession &server = *link.server.session;
        TRemoteSession &client = *link.client.session;
        // Each side writes from another thread while its own thread reads, as the program does.
        std::thread clientWriter([&] { sendData(client, up); });
        std::thread serverWriter([&] { sendData(server, down); });
        auto atServer = std::async(std::launch::async, [&] { return receiveData(server); });
        const QByteArray atClient = receiveData(client);
        clientWriter.join();
        serverWriter.join();
        EXPECT_TRUE(atServer.get() == up);
        EXPECT_TRUE(atClient == down);
    }
}
