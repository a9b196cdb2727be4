#include "bridge/BridgeHelpers.h"

#include "common/LocalSystem.h"
#include "support/FakeBridgeHelper.h"
#include "support/FreePort.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// Signal 0 only asks whether the process exists. A process that has ended but is not yet reaped
// still answers it, though its exe link no longer resolves, so the second test makes such a
// process count as dead.
bool alive(qint64 pid)
{
    return kill(pid_t(pid), 0) == 0 && QFile::exists(QStringLiteral("/proc/%1/exe").arg(pid));
}

// Copies of the stand-in under helper names of their own in a temporary folder (a name no other test
// program uses, since a helper counts as running by its file name), serving on free ports.
class HelperFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Id128 is plain hex without braces or hyphens, so the first eight characters can go
        // straight into a file name.
        const QString name =
            QStringLiteral("ZembritOdranBridge-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
        settings.timingProgram = dir.filePath(name + QStringLiteral(".exe"));
        // Only the path is set here; the file does not exist until start() copies it from the
        // timing program.
        settings.telemetryProgram = dir.filePath(name + QStringLiteral("-Telemetry.exe"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TT_BRIDGESIM_PROGRAM), settings.timingProgram));
        // Child processes inherit this variable, which is how the ports reach helpers whose
        // command line is built by BridgeHelpers.
        qputenv("TT_BRIDGESIM_ARGS",
                QStringLiteral("--port %1 --telemetry-port %2 --cars 2 --practice-minutes 0")
                    .arg(FreePort())
                    .arg(FreePort())
                    .toUtf8());
        helpers.setSettings(settings);
    }

    void TearDown() override
    {
        // Started helpers are ended before dir is destroyed, because their program files lie in
        // it.
        for (const BridgeId bridge : BridgeIds)
            helpers.endStartedProcesses(bridge);
        outside.kill();
        outside.waitForFinished(5000);
        qunsetenv("TT_BRIDGESIM_ARGS");
    }

    // Declared first and so destroyed last, after the objects that use files in the folder.
    QTemporaryDir dir;
    BridgeHelperSettings settings;
    BridgeHelpers helpers;
    QProcess outside;
};

} // namespace

TEST(BridgeHelperParameters, TheAddressGoesAfterTheServerSwitchAndVisibleLast)
{
    EXPECT_EQ(BridgeHelperParameters(QStringLiteral("localhost"), false),
              QStringList{QStringLiteral("--odran-server=localhost")});
    EXPECT_EQ(BridgeHelperParameters(QStringLiteral("127.0.0.1"), true),
              (QStringList{QStringLiteral("--odran-server=127.0.0.1"), QStringLiteral("--visible")}));
    // The match is exact: another case or a trailing blank already makes the address a remote one.
    const std::pair<const char *, bool> addresses[] = {{"localhost", true},
                                                       {"127.0.0.1", true},
                                                       {"LOCALHOST", false},
                                                       {"localhost ", false},
                                                       {"10.0.0.4", false}};
    for (const auto &[address, local] : addresses)
        EXPECT_EQ(isLocalBridgeAddress(QString::fromLatin1(address)), local) << address;
}

TEST_F(HelperFiles, AMissingTelemetryHelperIsCopiedAndStartedAndEndedWhileOneStartedOutsideRuns)
{
    EXPECT_FALSE(helpers.isRunning(BridgeId::Telemetry));
    ASSERT_EQ(helpers.start(BridgeId::Telemetry, QStringLiteral("localhost"), true),
              BridgeHelpers::Start::Started);
    EXPECT_TRUE(QFile::exists(settings.telemetryProgram));
    ASSERT_TRUE(waitUntil([&] { return helpers.isRunning(BridgeId::Telemetry); }, 5000));
    const QList<qint64> started = helpers.startedProcesses(BridgeId::Telemetry);
    ASSERT_EQ(started.size(), 1);

    // The same helper started by hand, serving elsewhere.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Replaces the value inherited from SetUp, so that this process does not compete for the ports
    // of the helper started above.
    environment.insert(QStringLiteral("TT_BRIDGESIM_ARGS"), QStringLiteral("--telemetry-port 0 --cars 2"));
    outside.setProcessEnvironment(environment);
    outside.start(settings.telemetryProgram, {QStringLiteral("--odran-server=localhost")});
    ASSERT_TRUE(outside.waitForStarted(5000));

    EXPECT_EQ(helpers.endStartedProcesses(BridgeId::Telemetry), 1);
    // Polled, since the process may take a moment to disappear after the call has returned.
    EXPECT_TRUE(waitUntil([&] { return !alive(started.first()); }, 5000));
    EXPECT_EQ(outside.state(), QProcess::Running);
    // Still true because the outside process has the same file name, while the list of started
    // processes is empty.
    EXPECT_TRUE(helpers.isRunning(BridgeId::Telemetry));
    EXPECT_TRUE(helpers.startedProcesses(BridgeId::Telemetry).isEmpty());
}

TEST_F(HelperFiles, AHelperFileMissingOrNotAProgramIsReportedNotStarted)
{
    QFile::remove(settings.timingProgram);
    EXPECT_EQ(helpers.start(BridgeId::Timing, QStringLiteral("localhost"), false),
              BridgeHelpers::Start::Missing);
    // Telemetry is missing as well: its own file was never made and the timing program it would be
    // copied from is gone.
    EXPECT_EQ(helpers.start(BridgeId::Telemetry, QStringLiteral("localhost"), false),
              BridgeHelpers::Start::Missing);
    // Opening for writing creates the file anew, so it has neither program content nor execute
    // permission. It has to be closed before start() so that the text is on disk.
    QFile text(settings.timingProgram);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a program");
    text.close();
    EXPECT_EQ(helpers.start(BridgeId::Timing, QStringLiteral("localhost"), false),
              BridgeHelpers::Start::Failed);
    EXPECT_TRUE(helpers.startedProcesses(BridgeId::Timing).isEmpty());
}
