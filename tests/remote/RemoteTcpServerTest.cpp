#include "remote/RemoteTcpServer.h"

#include "RemoteTestSupport.h"

#include <QDeadlineTimer>
#include <QSet>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// A listener whose opening lasts until the peer sends a byte; it notes the address of every connection that
// got past its opening.
class OpeningServer
{
public:
    OpeningServer(int maxConnections, int maxOpeningsPerAddress)
        : m_server([](RemoteTcpServer::Context &context) { context.connection().read(1); },
                   [this](RemoteTcpServer::Context &context) { execute(context); },
                   [](RemoteTcpServer::Context &) {}, maxConnections, maxOpeningsPerAddress)
    {
        m_server.activate(0);
    }
    quint16 port() const { return m_server.port(); }

    // Waits until `count` connections are past their opening.
    bool opened(qsizetype count)
    {
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            {
                QMutexLocker lock(&m_mutex);
                if (m_opened.size() >= count)
                    return true;
            }
            QThread::msleep(5);
        }
        return false;
    }

private:
    void execute(RemoteTcpServer::Context &context)
    {
        {
            QMutexLocker lock(&m_mutex);
            if (!m_seen.contains(&context)) {
                m_seen.insert(&context);
                m_opened.append(context.connection().peerAddress());
            }
        }
        if (!context.connection().waitForMore(100))
            context.connection().checkOpen();
    }

    QMutex m_mutex;
    QSet<const void *> m_seen;
    QStringList m_opened;
    RemoteTcpServer m_server;
};

// Whether the server closes the connection within a generous wait.
bool closedByServer(RemoteConnection &conn)
{
    QDeadlineTimer deadline(10000);
    while (conn.isOpen() && !deadline.hasExpired())
        conn.waitForMore(50);
    return !conn.isOpen();
}

bool stillOpen(RemoteConnection &conn)
{
    conn.waitForMore(0);
    return conn.isOpen();
}

} // namespace

TEST(RemoteTcpServerTest, SlowOpeningsMakeRoomAndOneAddressHoldsOnlyItsShare_Issue142)
{
    OpeningServer server(3, 2);
    const auto slow1 = connectFrom(QStringLiteral("127.0.0.2"), server.port());
    const auto slow2 = connectFrom(QStringLiteral("127.0.0.2"), server.port());
    const auto slow3 = connectFrom(QStringLiteral("127.0.0.2"), server.port());
    EXPECT_TRUE(closedByServer(*slow3));

    const auto quick1 = connectFrom(QStringLiteral("127.0.0.3"), server.port());
    quick1->write("x");
    ASSERT_TRUE(server.opened(1));

    // Every slot is taken: a new peer takes the place of the oldest opening.
    const auto quick2 = connectFrom(QStringLiteral("127.0.0.4"), server.port());
    EXPECT_TRUE(closedByServer(*slow1));
    quick2->write("x");
    ASSERT_TRUE(server.opened(2));
    slow2->write("x");
    ASSERT_TRUE(server.opened(3));

    // Every connection is past its opening: one more is not served, and none of them goes.
    const auto late = connectFrom(QStringLiteral("127.0.0.5"), server.port());
    EXPECT_TRUE(closedByServer(*late));
    EXPECT_TRUE(stillOpen(*quick1));
    EXPECT_TRUE(stillOpen(*quick2));
    EXPECT_TRUE(stillOpen(*slow2));
}
