/*
 * Writes small logs into a temporary directory and reads them back through BridgeReplay. A log is
 * opened first, then readBatch is called repeatedly, going on where the last call stopped, until a
 * batch has no lines. The prefix and progress checks need no open log, as they call static
 * functions with plain values.
 */
#include "bridge/BridgeReplay.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString Heartbeat = QStringLiteral("+GaskornSchema.Types.HeartBeat:{\"TimeOfDay\":17796348000000000}");

// The path is good only while dir lives, since dir deletes its content when destroyed. The QFile
// closes on return, so all lines are flushed before a replay opens the path.
QString writeLog(const QTemporaryDir &dir, const QStringList &lines)
{
    const QString path = dir.filePath(QStringLiteral("replay.log"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    for (const QString &line : lines)
        file.write((line + QStringLiteral("\r\n")).toUtf8());
    return path;
}

} // namespace

TEST(BridgeReplay, StripsTheDayLogTimePrefixOnlyFromLinesStartingWithA2020sDate)
{
    // An hour of one digit is stripped like one of two. The 2024 inside a record and the date in
    // the middle of the banner stay, because only the start of a line counts.
    const struct
    {
        const char *line;
        const char *record;
    } cases[] = {
        {"2024-05-26 14:05:03.123  - +GaskornSchema.Types.Lap:{\"Id\":1}",
         "+GaskornSchema.Types.Lap:{\"Id\":1}"},
        {"2024-05-26 9:05:03.123  - +GaskornSchema.Types.Lap:{\"Id\":1}",
         "+GaskornSchema.Types.Lap:{\"Id\":1}"},
        {"2026-05-24 15:00:00.000  - *OdranStatus=RECEIVING", "*OdranStatus=RECEIVING"},
        {"+GaskornSchema.Types.Lap:{\"Id\":2024}", "+GaskornSchema.Types.Lap:{\"Id\":2024}"},
        {"1999-01-01 10:00:00.000  - *OdranStatus=x", "1999-01-01 10:00:00.000  - *OdranStatus=x"},
        {"--- Odran Bridge Client - 2026-05-24 15:00:00 ---",
         "--- Odran Bridge Client - 2026-05-24 15:00:00 ---"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BridgeReplay::stripDayLogPrefix(QString::fromUtf8(c.line)), QString::fromUtf8(c.record))
            << c.line;
}

TEST(BridgeReplay, BatchesEndAtHeartbeatsOrAfter1001Lines)
{
    QTemporaryDir dir;
    // The blank line before the first record is missing from the batch text, while the one between
    // +a and the heartbeat stays as a bare \r\n. lastLine keeps the time prefix that text loses.
    QStringList lines = {QString(),
                         QStringLiteral("2026-05-24 9:00:00.000  - *OdranStatus=RECEIVING"),
                         QStringLiteral("2026-05-24 9:00:00.000  - ") + Heartbeat,
                         QStringLiteral("+a"),
                         QString(),
                         Heartbeat};
    for (int i = 0; i < 1500; ++i)
        lines.append(QStringLiteral("+line %1").arg(i));
    BridgeReplay replay;
    ASSERT_TRUE(replay.open(writeLog(dir, lines)));

    BridgeReplay::Batch batch = replay.readBatch();
    EXPECT_EQ(batch.text, QStringLiteral("*OdranStatus=RECEIVING\r\n") + Heartbeat + QStringLiteral("\r\n"));
    EXPECT_EQ(batch.lastLine, QStringLiteral("2026-05-24 9:00:00.000  - ") + Heartbeat);
    batch = replay.readBatch();
    EXPECT_EQ(batch.text, QStringLiteral("+a\r\n\r\n") + Heartbeat + QStringLiteral("\r\n"));
    batch = replay.readBatch();
    EXPECT_EQ(batch.lines, 1001);
    EXPECT_TRUE(batch.text.startsWith(u"+line 0\r\n"));
    EXPECT_TRUE(batch.text.endsWith(u"+line 1000\r\n"));
    batch = replay.readBatch();
    EXPECT_EQ(batch.lines, 499);
    EXPECT_TRUE(replay.atEnd());
    EXPECT_EQ(replay.readBatch().lines, 0);
}

TEST(BridgeReplay, ProgressGivesBytesOrMegabytesAndThePercentage)
{
    // Each number picks its own unit: 1000000 is still given in bytes, 3000000 in megabytes. A
    // total of zero gives 0.0% instead of a division by zero.
    EXPECT_EQ(BridgeReplay::progressText(500, 2000), QStringLiteral("500.000B/2000.000B 25.0%"));
    EXPECT_EQ(BridgeReplay::progressText(1000000, 3000000), QStringLiteral("1000000.000B/3.000MB 33.3%"));
    EXPECT_EQ(BridgeReplay::progressText(0, 0), QStringLiteral("0.000B/0.000B 0.0%"));
}

TEST(BridgeReplay, AFileThatCannotBeOpenedLeavesTheLoadedOne)
{
    QTemporaryDir dir;
    BridgeReplay replay;
    ASSERT_TRUE(replay.open(writeLog(dir, {Heartbeat})));
    EXPECT_FALSE(replay.open(dir.filePath(QStringLiteral("missing.log"))));
    EXPECT_TRUE(replay.isOpen());
    EXPECT_EQ(replay.readBatch().lines, 1);
}
