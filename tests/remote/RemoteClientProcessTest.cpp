#include "RemoteCoreFixture.h"
#include "support/TestFiles.h"

#include <QJsonArray>
#include <QProcess>

namespace {

// The client program as a child process with a folder of its own.
class ClientProcess
{
public:
    ClientProcess(quint16 port, const QString &folder)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TT_REMOTE_PORT"), QString::number(port));
        environment.insert(QStringLiteral("TT_REMOTE_SECRET"), SecretWatch::TestSecret);
        environment.insert(QStringLiteral("TT_REMOTE_NAME"), QStringLiteral("Garage PC"));
        environment.insert(QStringLiteral("TT_REMOTE_FOLDER"), folder);
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(TT_REMOTE_CLIENT_PROGRAM), QStringList());
    }
    ~ClientProcess() { kill(); }

    bool started() { return m_process.waitForStarted(5000); }
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
};

} // namespace

TEST_F(RemoteCoreTest, AClientInAnotherProcessAnswersAndComesBackAsANewSession)
{
    WriteFileBytes(folder.filePath(QStringLiteral("Race.ini")), "[Race]\n");
    ASSERT_NO_THROW(startServer());
    auto child = std::make_unique<ClientProcess>(port, folder.path());
    ASSERT_TRUE(child->started());
    ASSERT_TRUE(PumpUntil([&] { return !serverEvents.connected.isEmpty(); }));
    const int first = clientId();
    EXPECT_EQ(serverEvents.connected.first().second, QStringLiteral("Garage PC"));

    EXPECT_TRUE(RequestAndWait(server, first, NewCommand(QStringLiteral("ping")))->ok);

    auto echoed = std::make_shared<ReplyRecord>();
    server.SendCustom(first, QStringLiteral("echo"),
                      QJsonObject{{QStringLiteral("car"), QStringLiteral("7")}}, Keep(echoed));
    ASSERT_TRUE(PumpUntil([&] { return echoed->calls > 0; }));
    EXPECT_EQ(JsonStr(echoed->reply.value_or(QJsonObject()), QStringLiteral("car")), QStringLiteral("7"));

    auto listed = std::make_shared<ReplyRecord>();
    server.ListDir(first, folder.path(), Keep(listed));
    ASSERT_TRUE(PumpUntil([&] { return listed->calls > 0; }));
    ASSERT_TRUE(listed->ok) << listed->err.toStdString();
    const QJsonArray entries = listed->reply->value(QStringLiteral("entries")).toArray();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(JsonStr(entries.first().toObject(), QStringLiteral("n")), QStringLiteral("Race.ini"));

    // The child's main thread stalls on the command; killed meanwhile, it never answers.
    auto stalled = std::make_shared<ReplyRecord>();
    server.SendCustom(first, QStringLiteral("stall"), std::nullopt, Keep(stalled));
    PumpFor(200);
    child->kill();
    ASSERT_TRUE(PumpUntil([&] { return stalled->calls > 0; }));
    EXPECT_FALSE(stalled->ok);
    EXPECT_EQ(stalled->err, QStringLiteral("client disconnected"));
    ASSERT_TRUE(PumpUntil([&] { return !serverEvents.disconnected.isEmpty(); }));
    EXPECT_EQ(serverEvents.disconnected.first().first, first);

    child = std::make_unique<ClientProcess>(port, folder.path());
    ASSERT_TRUE(child->started());
    ASSERT_TRUE(PumpUntil([&] { return serverEvents.connected.size() == 2; }));
    EXPECT_EQ(clientId(), first + 1);
    EXPECT_TRUE(RequestAndWait(server, clientId(), NewCommand(QStringLiteral("ping")))->ok);
}
