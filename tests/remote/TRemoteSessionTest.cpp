/*
 * Drives two TRemoteSession objects over real connection pairs and checks which frames the
 * receiving side accepts. Frames are either produced by a sending session and passed on by hand,
 * so a test can alter, repeat or leave out some of them, or written as raw bytes with a chosen
 * length field. A refusal is checked by its exact error text, so a timeout or a closed connection
 * cannot pass for a failed authentication.
 */
#include "RemoteTestSupport.h"

#include <QtEndian>
#include <gtest/gtest.h>
#include <thread>

namespace {

using RemoteProtocol::FrameMaxLen;

const QByteArray Key = HmacSha256("session", "key");

// The four bytes that open a frame, most significant first: 5 becomes 00 00 00 05. It takes an
// unsigned value so that lengths with the top bit set can be written too.
QByteArray lengthField(quint32 length)
{
    QByteArray field(4, Qt::Uninitialized);
    qToBigEndian(length, field.data());
    return field;
}

// A client session that sends into a connection the test reads raw, and a server session that reads from
// a connection the test writes raw, both authenticated with the same key.
struct TappedLink
{
    explicit TappedLink(bool useCipher)
    {
        sender.Authenticate(Key, useCipher);
        receiver.Authenticate(Key, useCipher);
    }

    // The next whole tagged frame the sender wrote.
    QByteArray takeFrame()
    {
        const QByteArray field = out.server->read(4);
        // The length field counts the payload alone, so the tag that follows it has to be added.
        // Leaving it unread would make the next call take tag bytes for a length.
        return field + out.server->read(qFromBigEndian<qint32>(field.constData()) + RemoteProtocol::TagSize);
    }
    QString receive()
    {
        QString text;
        // A timeout is turned into an error with a text of its own, so that a test expecting a
        // refusal fails when the frame merely did not arrive.
        if (!receiver.Receive(text, FrameMaxLen, 2000))
            throw RemoteError(QStringLiteral("nothing arrived"));
        return text;
    }

    // The pairs must stay declared before the sessions: members are built in this order and
    // destroyed in reverse, and the sessions are given raw pointers to the pairs' connections.
    ConnectionPair out = connectPair();
    ConnectionPair in = connectPair();
    TRemoteSession sender{out.client.get(), RemoteRole::Client};
    TRemoteSession receiver{in.server.get(), RemoteRole::Server};
};

} // namespace

TEST(TRemoteSessionTest, ChangedReplayedDroppedOrSwappedFramesAreRefused)
{
    struct Case
    {
        const char *name;
        QList<int> order; // frames written to the receiver, by index of sending
        int flipFrame;    // frame whose payload loses a bit, or -1
        int accepted;     // frames received before the refusal
    } const cases[] = {
        {"bit changed", {0, 1}, 0, 0}, {"bit changed later", {0, 1}, 1, 1}, {"replayed", {0, 0}, -1, 1},
        {"dropped", {1, 2}, -1, 0},    {"swapped", {1, 0}, -1, 0},
    };
    for (const bool useCipher : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (useCipher ? " (cipher)" : " (plain)"));
            // Each case gets a new link, since what a session accepts depends on the frames it has
            // already handled.
            TappedLink link(useCipher);
            QList<QByteArray> frames;
            for (const char *text : {R"({"n":0})", R"({"n":1})", R"({"n":2})"}) {
                link.sender.Send(QString::fromLatin1(text));
                frames.append(link.takeFrame());
            }
            for (const int index : c.order) {
                QByteArray frame = frames.at(index);
                // Bytes 0 to 3 are the length field, so index 5 is the second payload byte. The
                // length stays intact and the receiver still reads a whole frame, which leaves the
                // tag check to refuse it.
                if (index == c.flipFrame)
                    frame[5] = char(frame[5] ^ 0x10);
                link.in.client->write(frame);
            }
            // For "replayed", order {0, 0} with one accepted: the first copy yields {"n":0}, and
            // the same bytes written again are refused below. For "dropped", frame 1 comes first
            // and is refused at once.
            for (int i = 0; i < c.accepted; ++i)
                EXPECT_EQ(link.receive(), QStringLiteral(R"({"n":%1})").arg(c.order.at(i)));
            EXPECT_EQ(errorOf([&] { link.receive(); }), QStringLiteral("frame authentication failed"));
        }
    }
}

TEST(TRemoteSessionTest, CipherFramesCarryNoPlainText)
{
    TappedLink link(true);
    link.sender.Send(QStringLiteral(R"({"t":"cmd","cmd":"ping"})"));
    const QByteArray frame = link.takeFrame();
    EXPECT_FALSE(frame.contains("ping"));
    link.in.client->write(frame);
    EXPECT_EQ(link.receive(), QStringLiteral(R"({"t":"cmd","cmd":"ping"})"));
}

TEST(TRemoteSessionTest, LengthLimitsHoldBeforeAndAfterTheHandshake)
{
    struct Case
    {
        const char *name;
        bool authed;
        int maxLen;
        // Unsigned, because read as a signed 32-bit number 0x80000010 is negative and would slip
        // under a check against the upper limit alone. The limits are inclusive: 4096 passes and
        // 4097 does not.
        quint32 length;
        bool accepted;
    } const cases[] = {
        {"empty handshake frame", false, RemoteProtocol::HandshakeMaxLen, 0, true},
        {"handshake limit", false, RemoteProtocol::HandshakeMaxLen, 4096, true},
        {"over the handshake limit", false, RemoteProtocol::HandshakeMaxLen, 4097, false},
        {"frame limit", true, FrameMaxLen, 33554432, true},
        {"over the frame limit", true, FrameMaxLen, 33554433, false},
        {"top bit set", true, FrameMaxLen, 0x80000010u, false},
        {"top bit set in the handshake", false, RemoteProtocol::HandshakeMaxLen, 0xFFFFFFFFu, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ConnectionPair pair = connectPair();
        TRemoteSession sender(pair.client.get(), RemoteRole::Client);
        TRemoteSession receiver(pair.server.get(), RemoteRole::Server);
        if (c.authed) {
            sender.Authenticate(Key, false);
            receiver.Authenticate(Key, false);
        }
        QString text;
        if (c.accepted) {
            const QString sent(qsizetype(c.length), u'x');
            // A writer that fails must not take the test program down with it: its error is checked below.
            QString writeError;
            // Sending needs its own thread: 32 MiB can exceed what the connection buffers, and
            // Send could then block with nobody reading.
            std::thread writer([&] { writeError = errorOf([&] { sender.Send(sent); }); });
            // 32 MiB through TLS-free framing on a loaded machine: wait generously, the limit is not under test.
            EXPECT_TRUE(receiver.Receive(text, c.maxLen, 60000));
            // The join has to come before writeError is read, as the writer thread assigns it.
            writer.join();
            EXPECT_TRUE(writeError.isEmpty()) << qPrintable(writeError);
            EXPECT_EQ(text.size(), qsizetype(c.length));
        } else {
            // Refused on the length field alone: nothing of the payload is sent, nothing is waited for.
            pair.client->write(lengthField(c.length));
            EXPECT_EQ(errorOf([&] { receiver.Receive(text, c.maxLen, 5000); }),
                      QStringLiteral("frame length out of range"));
        }
    }
}

TEST(TRemoteSessionTest, ReceiveWaitsForAFrameAndSeesTheConnectionEnd)
{
    ConnectionPair pair = connectPair();
    TRemoteSession receiver(pair.server.get(), RemoteRole::Server);
    // The old text shows that a timeout, which returns false and does not throw, also clears the
    // output.
    QString text = QStringLiteral("old");
    EXPECT_FALSE(receiver.Receive(text, FrameMaxLen, 50));
    EXPECT_TRUE(text.isEmpty());

    // One write carries a whole frame and the start of another, which announces 5 bytes but brings
    // 4. These sessions are not authenticated, so no tag follows the payload. The first Receive
    // must stop after "{}", and the close then ends the unfinished frame with an error instead of
    // a timeout.
    pair.client->write(lengthField(2) + "{}" + lengthField(5) + "{\"a\"");
    EXPECT_TRUE(receiver.Receive(text, FrameMaxLen, 50));
    EXPECT_EQ(text, QStringLiteral("{}"));
    pair.client->close();
    EXPECT_EQ(errorOf([&] { receiver.Receive(text, FrameMaxLen, 50); }), QStringLiteral("connection closed"));
}

TEST(TRemoteSessionTest, NothingIsSentAfterDetachOrKill)
{
    ConnectionPair pair = connectPair();
    TRemoteSession detached(pair.client.get(), RemoteRole::Client);
    detached.Detach();
    EXPECT_TRUE(detached.isClosed());
    EXPECT_EQ(detached.connection(), nullptr);
    EXPECT_EQ(errorOf([&] { detached.Send(QStringLiteral("{}")); }), QStringLiteral("session closed"));
    // Detaching gives up the connection without closing it, which lets the next session use the
    // same one.
    EXPECT_TRUE(pair.client->isOpen());

    TRemoteSession killed(pair.client.get(), RemoteRole::Client);
    TRemoteSession peer(pair.server.get(), RemoteRole::Server);
    killed.Kill();
    EXPECT_EQ(errorOf([&] { killed.Send(QStringLiteral("{}")); }), QStringLiteral("session closed"));
    QString text;
    // Unlike Detach, Kill ends the connection itself, so the other side sees it close.
    EXPECT_EQ(errorOf([&] { peer.Receive(text, FrameMaxLen, 2000); }), QStringLiteral("connection closed"));
}
