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
    InputThread input(settings, log, buffer, 50);
    input.resume();
    ASSERT_TRUE(waitUntil([&] { return finished && buffer.size() == expected.size(); }, 30000))
        << buffer.size() << " of " << expected.size();
    input.stop();

    QList<QByteArray> feedLines;
    for (const QByteArray &line : FileBytes(log.fileName()).split('\n')) {
        const bool own = line.startsWith("*** ") || line.contains(") : Pellumo 0.1.0 ") || line.isEmpty();
        if (!own)
            feedLines.append(line + '\n');
    }
    EXPECT_EQ(feedLines.join(), expected);

    ResetModelGlobals();
    LogPath = dir.path() + u'/'; // the decoder's weather log, never the working folder
    TTimeGear gear;
    gear.OptionBoxes.buildDefaults();
    InputBuffer::Lock lock(buffer);
    QByteArray &bytes = lock.bytes();
    int messages = 0;
    while (bytes.size() > 4) {
        const qsizetype before = bytes.size();
        const FeedResult result = gear.ProcessMessage(bytes);
        ASSERT_LT(bytes.size(), before) << "message " << messages << " was not taken";
        ASSERT_TRUE(result.error().isEmpty()) << result.error().toStdString();
        ++messages;
    }
    EXPECT_EQ(messages, expected.count('\n'));
    ResetModelGlobals();
}

} // namespace
