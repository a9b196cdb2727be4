/*
 * Checks the bridge's day log through the files it writes into temporary directories: their names
 * and stamps, the marker lines around each opening and closing, and whole lines under concurrent
 * writers. The marker test sets time by hand and can compare complete files, while the thread test
 * runs on the log's default clock and matches stamps by pattern. Both read the files back through
 * one helper that accepts CR LF as the line end.
 */
#include "bridge/BridgeDayLog.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

QStringList fileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A line ending in a bare LF would stay joined to the next one and fail the comparison. Blank
    // lines are dropped and so go unnoticed.
    return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

} // namespace

TEST(BridgeDayLog, NamesTheFileAfterTheDayAndStampsWithoutALeadingZeroOnTheHour)
{
    EXPECT_EQ(BridgeDayLog::fileName(QDate(2026, 5, 4)), QStringLiteral("Odran_2026-05-04.log"));
    EXPECT_EQ(BridgeDayLog::stamp(QDateTime(QDate(2026, 5, 4), QTime(9, 5, 7, 8))),
              QStringLiteral("2026-05-04 9:05:07.008 "));
    EXPECT_EQ(BridgeDayLog::stamp(QDateTime(QDate(2026, 5, 4), QTime(13, 0, 0))),
              QStringLiteral("2026-05-04 13:00:00.000 "));
}

TEST(BridgeDayLog, AppendsUnderTheDayOfEachOpeningWithItsMarkerLines)
{
    QTemporaryDir dir;
    ManualClock clock(QDateTime(QDate(2026, 5, 4), QTime(23, 59, 0)));
    {
        BridgeDayLog log(clock);
        log.open(dir.path());
        log.writeEvent(u"*** Base $SLEEPTIME set to 5 (manual)");
        // The flag decides about the stamp: false writes the text bare, true puts the stamp and "
        // - " before it.
        log.writeReceived(u"*OdranStatus=RECEIVING\r\n", false);
        log.writeReceived(u"+GaskornSchema.Types.Lap:{\"Driver\":\"Zoë\"}\r\n", true);
        clock.advance(120'000); // past midnight: a connect moves on to the new day's log
        // The old file gets its Close marker first, already stamped with the new day, 0:01:00. The
        // replay that follows finds the same day, so it adds only its own marker.
        log.reopenForConnect();
        log.reopenForReplay();
        log.close();
    }
    const QString day1 = QDir(dir.path()).filePath(QStringLiteral("Odran_2026-05-04.log"));
    const QString day2 = QDir(dir.path()).filePath(QStringLiteral("Odran_2026-05-05.log"));
    EXPECT_EQ(fileLines(day1), QStringList({
                                   "--- Odran Bridge Client - 2026-05-04 23:59:00 ---",
                                   "2026-05-04 23:59:00.000 *** Base $SLEEPTIME set to 5 (manual)",
                                   "*OdranStatus=RECEIVING",
                                   "2026-05-04 23:59:00.000  - +GaskornSchema.Types.Lap:{\"Driver\":\"Zoë\"}",
                                   "--- Odran Bridge Client Close - 2026-05-05 0:01:00 ---",
                               }));
    EXPECT_EQ(fileLines(day2), QStringList({
                                   "--- Odran Bridge Client Connect - 2026-05-05 0:01:00 ---",
                                   "--- Odran Bridge Client Replay - 2026-05-05 0:01:00 ---",
                                   "--- Odran Bridge Client Closing - 2026-05-05 0:01:00 ---",
                               }));
}

TEST(BridgeDayLog, WritesEveryLineWholeFromThreeThreads)
{
    QTemporaryDir dir;
    BridgeDayLog log;
    log.open(dir.path());
    constexpr int Threads = 3;
    constexpr int Lines = 10'000;
    const QString filler(120, u'x');
    std::vector<std::thread> writers;
    for (int writer = 0; writer < Threads; ++writer)
        writers.emplace_back([&, writer] {
            for (int i = 0; i < Lines; ++i) {
                const QString text = QStringLiteral("T%1 line %2 %3").arg(writer).arg(i).arg(filler);
                if (writer == 0)
                    log.writeReceived(QString(text + QStringLiteral("\r\n")),
                                      false); // the socket thread's input copy
                else
                    log.writeEvent(text);
            }
        });
    for (std::thread &writer : writers)
        writer.join();
    // The log is still open here, so its lines have to be pushed out before the file is read.
    log.flush();

    // The stamp is optional because writer 0's received lines carry none.
    const QRegularExpression whole(QStringLiteral(
        "^(\\d{4}-\\d\\d-\\d\\d \\d{1,2}:\\d\\d:\\d\\d\\.\\d{3} )?T(\\d) line (\\d+) x{120}$"));
    QStringList lines = fileLines(log.filePath());
    ASSERT_FALSE(lines.isEmpty());
    lines.removeFirst(); // the opening line
    int next[Threads] = {};
    for (const QString &line : std::as_const(lines)) {
        const QRegularExpressionMatch match = whole.match(line);
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        const int writer = match.captured(2).toInt();
        EXPECT_EQ(match.captured(3).toInt(), next[writer]++);
    }
    for (int count : next)
        EXPECT_EQ(count, Lines);
}
