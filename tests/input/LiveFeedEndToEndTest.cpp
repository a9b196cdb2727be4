#include "InputTestSupport.h"
#include "feed/TTimeGear.h"
#include "feedsim/FeedServer.h"
#include "input/InputBuffer.h"
#include "input/InputThread.h"
#include "input/RawLog.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The simulator serves a short race at high speed; the input thread's raw log holds exactly the simulator's
// feed lines, and the decoder takes every line of the input buffer.
TEST(LiveFeed, ARaceFromTheFeedServerReachesTheLogAndTheDecoderWhole)
{
    feedsim::SimulationConfig config;
    config.cars = 4;
    config.laps = 3;
    config.cautions = 0;
    config.telemetryRate = 1;
    config.telemetryCars = 1;
    // A feed clock ahead of the computer's makes the heartbeat warn; keep the session in the past.
    config.start = QDateTime::currentDateTimeUtc().addDays(-1);
    const QByteArray expected = feedsim::generateFeed(config);

    feedsim::FeedServer server(config, 3000);
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    bool finished = false;
    QObject::connect(&server, &feedsim::FeedServer::finished, [&finished] { finished = true; });

    QTemporaryDir dir;
    RawLog log(QStringLiteral("Pellumo"), QStringLiteral("0.1.0"), dir.path() + u'/', dir.path() + u'/');
    InputBuffer buffer;
    InputSettings settings;
    settings.primary = {QStringLiteral("127.0.0.1"), QString::number(server.port())};
    ResetModelGlobals();
    LogPath = dir.path() + u'/'; // the decoder's weather log, never the working folder
    TTimeGear gear;
    gear.OptionBoxes.buildDefaults();
    // The decoder takes the buffer as the input passes do, while the feed arrives.
    int messages = 0;
    qsizetype decoded = 0;
    QString error;
    const auto decode = [&] {
        InputBuffer::Lock lock(buffer);
        QByteArray &bytes = lock.bytes();
        while (error.isEmpty() && bytes.contains("\r\n")) {
            const qsizetype before = bytes.size();
            const FeedResult result = gear.ProcessMessage(bytes);
            if (bytes.size() >= before)
                error = QStringLiteral("message %1 was not taken").arg(messages);
            else if (!result.error().isEmpty())
                error = result.error();
            decoded += before - bytes.size();
            ++messages;
        }
    };
    InputThread input(settings, log, buffer, 50);
    input.resume();
    ASSERT_TRUE(waitUntil(
        [&] {
            decode();
            return !error.isEmpty() || (finished && decoded == expected.size());
        },
        30000))
        << decoded << " of " << expected.size();
    input.stop();
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(messages, expected.count('\n'));

    QList<QByteArray> feedLines;
    for (const QByteArray &line : FileBytes(log.fileName()).split('\n')) {
        const bool own = line.startsWith("*** ") || line.contains(") : Pellumo 0.1.0 ") || line.isEmpty();
        if (!own)
            feedLines.append(line + '\n');
    }
    EXPECT_EQ(feedLines.join(), expected);
    ResetModelGlobals();
}

} // namespace
