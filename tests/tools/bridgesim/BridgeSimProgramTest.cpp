#include "LineClient.h"
#include "bridgesim/BridgeSimOptions.h"
#include "support/FreePort.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bridgesim;

namespace {

const char *const SmallRace = "--cars 3 --laps 3 --cautions 0 --practice-minutes 0";

// Starts the stand-in as the program starts a helper: its own options in the environment, the helper's
// fixed command line.
void startHelper(QProcess &process, const QString &program, const QString &options)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Insert replaces an inherited value of this variable, so the shell that runs the tests cannot
    // change the options. It has to happen before the start, as a running process keeps the
    // environment it began with.
    environment.insert(QStringLiteral("TT_BRIDGESIM_ARGS"), options);
    process.setProcessEnvironment(environment);
    process.start(program, {QStringLiteral("--odran-server=localhost")});
}

// The bridge and port from the stand-in's first line on standard error.
std::pair<QString, int> servedBridge(QProcess &process)
{
    // Reads the current read channel, so the caller must have selected standard error first. The
    // 30 seconds count anew for each chunk of output. On a timeout the caller gets an empty name
    // and port 0, and its check of the name fails.
    while (!process.canReadLine())
        if (!process.waitForReadyRead(30000))
            return {};
    const QString line = QString::fromLocal8Bit(process.readLine());
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("serving the (\\w+) bridge on 127.0.0.1:(\\d+)")).match(line);
    return match.hasMatch() ? std::pair{match.captured(1), match.captured(2).toInt()}
                            : std::pair<QString, int>{};
}

} // namespace

TEST(BridgeSimProgram, QuitEndsTheProgramWithExitCodeZero)
{
    QProcess helper;
    helper.setReadChannel(QProcess::StandardError);
    // Port 0 cannot be connected to; the real port is known only from the announced line.
    startHelper(helper, QStringLiteral(TT_BRIDGESIM_PROGRAM), QStringLiteral("--port 0 ") + SmallRace);
    const auto [bridge, port] = servedBridge(helper);
    ASSERT_EQ(bridge, QStringLiteral("timing")) << helper.readAllStandardError().toStdString();

    LineClient client;
    ASSERT_TRUE(client.connectTo(quint16(port)));
    client.send("$SHOW");
    client.send("$QUIT");
    ASSERT_TRUE(helper.waitForFinished(30000));
    EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(helper.exitCode(), 0);
}

TEST(BridgeSimProgram, ACopyNamedTelemetryServesTelemetryOnTheSecondPort)
{
    QTemporaryDir dir;
    // No option below asks for telemetry: the name of the copied program alone selects it.
    const QString copy = dir.filePath(QStringLiteral("bridge-helper-Telemetry"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TT_BRIDGESIM_PROGRAM), copy));
    const quint16 timingPort = FreePort();
    const quint16 telemetryPort = FreePort();

    QProcess helper;
    helper.setReadChannel(QProcess::StandardError);
    startHelper(helper, copy,
                QStringLiteral("--port %1 --telemetry-port %2 --speed 50 --telemetry-rate 2 %3")
                    .arg(timingPort)
                    .arg(telemetryPort)
                    .arg(SmallRace));
    const auto [bridge, port] = servedBridge(helper);
    ASSERT_EQ(bridge, QStringLiteral("telemetry"));
    EXPECT_EQ(port, telemetryPort);

    LineClient client;
    ASSERT_TRUE(client.connectTo(telemetryPort));
    client.logIn();
    // Only this line is waited for. The checks after it look at lines already read, so the base
    // list and the heartbeat must have come by then.
    ASSERT_TRUE(client.waitForLine("+GaskornSchema.Types.LocationTelemetryList:{\"Items\":[{"));
    EXPECT_GE(client.indexOf("+GaskornSchema.Types.BaseTelemetryList:{\"Items\":[{"), 0);
    EXPECT_GE(client.indexOf("+GaskornSchema.Types.HeartBeat:"), 0);
    EXPECT_EQ(client.indexOf("Types.LineCrossing:"), -1);
    EXPECT_EQ(client.indexOf("Types.Run:"), -1);

    LineClient timing;
    // The helper was given this port too, yet nothing may listen on it while telemetry is served.
    EXPECT_FALSE(timing.connectTo(timingPort));
    client.send("$QUIT");
    EXPECT_TRUE(helper.waitForFinished(30000));
}

TEST(BridgeSimOptions, TakesTheEnvironmentFirstAndTheCommandLineOverIt)
{
    struct Case
    {
        QStringList arguments;
        QString environment;
        bool valid;
        quint64 seed;
        bool telemetry;
    };
    const QString program = QStringLiteral("/opt/helper/bridge-helper.exe");
    const QString telemetryCopy = QStringLiteral("/opt/helper/bridge-helper-Telemetry.exe");
    const Case cases[] = {
        {{program, QStringLiteral("--odran-server=localhost")},
         QStringLiteral("--seed 5 --speed 20"),
         true,
         5,
         false},
        {{program, QStringLiteral("--seed"), QStringLiteral("7")},
         QStringLiteral("--seed 5"),
         true,
         7,
         false},
        {{telemetryCopy, QStringLiteral("--odran-server=127.0.0.1"), QStringLiteral("--visible")},
         {},
         true,
         1,
         true},
        {{program}, QStringLiteral("--telemetry"), true, 1, true},
        {{program}, QStringLiteral("--cars 0"), false, 0, false},
        {{program}, QStringLiteral("--speed fast"), false, 0, false},
        {{program}, QStringLiteral("--record"), false, 0, false}, // a recording needs its day log
        {{program, QStringLiteral("--no-such-option")}, {}, false, 0, false},
    };
    for (const Case &c : cases) {
        QString error;
        bool help = false;
        const std::optional<BridgeSimOptions> options =
            parseBridgeSimOptions(c.arguments, c.environment, error, help);
        ASSERT_EQ(options.has_value(), c.valid) << c.environment.toStdString() << " " << error.toStdString();
        if (!options)
            continue;
        EXPECT_EQ(options->race.seed, c.seed);
        EXPECT_EQ(options->telemetry, c.telemetry);
        // No row sets a port, so each accepted one must get the default of its bridge.
        EXPECT_EQ(options->listenPort(), c.telemetry ? DefaultTelemetryPort : DefaultTimingPort);
    }
}
