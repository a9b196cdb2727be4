/*
 * Runs short simulated sessions through writeRawLog into memory and compares the result with the
 * expected framing: comment lines, status lines and, between them, the feed. Lines starting with
 * "***" are dropped before the rest goes to feedchecks::checkFeed, because they carry no message.
 * File naming is checked on its own from a session description and a date. The last two tests read
 * logs from the test data directory, one for their form and one for exact bytes, so they depend on
 * those files as well as on the code.
 */
#include "FeedChecks.h"
#include "feedsim/RawLogWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace feedsim;

namespace {

SimulationConfig tinyRace()
{
    SimulationConfig config;
    config.cars = 3;
    config.laps = 2;
    config.cautions = 0;
    config.telemetryRate = 0;
    return config;
}

} // namespace

TEST(RawLog, CommentAndStatusLinesFrameTheFeed)
{
    FeedSimulator simulator(tinyRace());
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const qint64 feedLines = writeRawLog(simulator, buffer);
    const QList<QByteArray> lines = buffer.data().split('\n');
    ASSERT_EQ(lines.last(), ""); // the file ends with CR LF
    // Splitting data that ends in a line feed leaves an empty last piece, which is not a line and
    // is left out of the count.
    const qsizetype count = lines.size() - 1;
    // The five lines beyond the feed are three before it (new session, start of log, connected)
    // and two after it (session finished, closed).
    EXPECT_EQ(count, feedLines + 5);
    for (qsizetype i = 0; i < count; ++i)
        ASSERT_TRUE(lines[i].endsWith('\r')) << i;

    EXPECT_EQ(lines[0],
              "*** New Session - Harbour City 500 (R1.I) (127.0.0.1:50005) : Tarvosk Pellumo T&S Analysis "
              "Module 0.1.0 @2026-05-24 15:00:00\r");
    // The literal is broken after each separator because a hex escape takes in every hex digit
    // that follows: written in one piece, the separator and the 1 or 0 after it would be read as a
    // single escape.
    const QByteArray status = "$V\xA6N\xA6"
                              "1\xA6R1.I\xA6"
                              "0\xA6"
                              "0\xA6";
    EXPECT_EQ(lines[1], status + "Start Log (127.0.0.1:50005) : Tarvosk Pellumo T&S Analysis Module 0.1.0 "
                                 "2026-05-24 15:00:00\r");
    // Only the part before the time is compared here and in the closing line.
    EXPECT_TRUE(lines[2].startsWith(QByteArray(status + "Connected (127.0.0.1:50005) : ")));
    EXPECT_TRUE(
        lines[count - 2].startsWith("*** Session Finished - Harbour City 500 - Race (R1.I) @2026-05-24 "));
    EXPECT_TRUE(lines[count - 2].endsWith(" K to COLD ***\r"));
    EXPECT_TRUE(lines[count - 1].startsWith(QByteArray(status + "Closed (127.0.0.1:50005) : ")));

    // Status lines are version messages the decoder passes through; comment lines are not messages.
    QByteArray messages;
    // The split took the line feeds away but left the carriage returns, so putting the line feed
    // back gives checkFeed the original CR LF endings.
    for (qsizetype i = 0; i < count; ++i)
        if (!lines[i].startsWith("***"))
            messages += lines[i] + '\n';
    const QString problem = feedchecks::checkFeed(messages);
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
}

TEST(RawLog, FileNameFollowsTheSessionWithUnsafeCharactersReplaced)
{
    SessionDescription session;
    session.eventName = "Harbour City 500";
    session.trackName = "Kestrel Motor Speedway";
    session.runName = "Race";
    session.sessionCode = "R1.I";
    EXPECT_EQ(rawLogFileName(session, QDate(2026, 5, 24)),
              "Harbour City 500(Kestrel Motor Speedway)-Race_(R1.I)_2026-05-24.log");
    session.eventName = "A/B: \"C\"*?";
    session.runName = "Race|1<2>\\";
    EXPECT_EQ(rawLogFileName(session, QDate(2026, 5, 24)),
              "A_B_ _C___(Kestrel Motor Speedway)-Race_1_2___(R1.I)_2026-05-24.log");
}

// The committed fixtures and the demo log are what other tests and the demo replay read.
TEST(RawLog, CommittedFixturesAreWellFormedLogs)
{
    const QStringList logs = {QStringLiteral(TT_TEST_DATA_DIR "/feeds/race.log"),
                              QStringLiteral(TT_TEST_DATA_DIR "/feeds/practice.log"),
                              QStringLiteral(TT_TEST_DATA_DIR "/feeds/qualifying.log"),
                              QStringLiteral(TT_TEST_DATA_DIR "/../../data/demo/demo-race.log")};
    for (const QString &name : logs) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        QByteArray messages;
        int comments = 0;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (line.startsWith("***"))
                ++comments;
            else if (!line.isEmpty())
                messages += line + '\n';
        }
        // One comment line opens the log and one closes it, so a log that was cut short or joined
        // to another fails here.
        EXPECT_EQ(comments, 2) << name.toStdString();
        const QString problem = feedchecks::checkFeed(messages);
        EXPECT_TRUE(problem.isEmpty()) << name.toStdString() << ": " << problem.toStdString();
    }
}

// Every seed's lines stay as they were unless an option asks otherwise: the committed race fixture is what
// its recipe writes today, byte for byte.
TEST(RawLog, CommittedRaceFixtureIsWhatItsRecipeWrites)
{
    // Options not set here keep their defaults, so a changed default can alter the output as much
    // as a changed value below. The recipe and the committed file have to change together.
    SimulationConfig config;
    config.cars = 4;
    config.laps = 6;
    config.cautions = 1;
    config.telemetryRate = 0.2;
    config.telemetryCars = 1;
    config.seed = 3;
    FeedSimulator simulator(config);
    QBuffer written;
    written.open(QIODevice::WriteOnly);
    writeRawLog(simulator, written);
    QFile committed(QStringLiteral(TT_TEST_DATA_DIR "/feeds/race.log"));
    ASSERT_TRUE(committed.open(QIODevice::ReadOnly));
    // Comparing inside EXPECT_TRUE keeps a failure short, where EXPECT_EQ would print both logs in
    // full.
    EXPECT_TRUE(written.data() == committed.readAll());
}
