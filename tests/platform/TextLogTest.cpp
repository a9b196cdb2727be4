/*
 * Checks the text log: lines are appended to a file, recent ones are also kept in memory, and
 * errors get a marked line of their own. Most tests use a TextLog of their own, read back through
 * fileLines or recentLines(). They also cover runGuarded, which turns an escaping exception into
 * an error line, and writing from several threads at once.
 */
#include "platform/TextLog.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

QStringList fileLines(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

TEST(TextLog, AppendsLinesAndErrorLinesToItsFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Pellumo.log"));
    {
        // This log is destroyed before the second one opens the same path. The line "first"
        // survives only if opening appends and does not empty the file.
        TextLog log;
        ASSERT_TRUE(log.open(path));
        log.writeLine(QStringLiteral("first"));
    }
    TextLog log;
    ASSERT_TRUE(log.open(path));
    log.writeError(QStringLiteral("ProcessInput"));
    log.writeError(QStringLiteral("UpdateSessionInfo"), QStringLiteral("index out of range"));
    EXPECT_EQ(fileLines(path),
              (QStringList{QStringLiteral("first"), QStringLiteral("*** Error in ProcessInput"),
                           QStringLiteral("*** Error in UpdateSessionInfo: index out of range")}));
}

TEST(TextLog, WorksWithoutAFileAndKeepsRecentLines)
{
    TextLog log;
    // Opening fails because the folder is missing, yet the log must go on keeping lines in memory.
    EXPECT_FALSE(log.open(QStringLiteral("/nonexistent-folder/x/y.log")));
    for (int i = 0; i < TextLog::RecentLineCount + 5; ++i)
        log.writeLine(QString::number(i));
    EXPECT_EQ(log.recentLines().size(), TextLog::RecentLineCount);
    // Five lines more than the limit were written, so "0" to "4" have been dropped and "5" is the
    // oldest left.
    EXPECT_EQ(log.recentLines().first(), QStringLiteral("5"));
}

TEST(TextLog, RunGuardedLogsAnEscapingErrorAndGoesOn)
{
    TextLog log;
    EXPECT_TRUE(runGuarded(
        QStringLiteral("Fine"), [] {}, log));
    EXPECT_FALSE(runGuarded(
        QStringLiteral("ProcessInput"), [] { throw std::runtime_error("bad field"); }, log));
    // The thrown int is not a std::exception and carries no message, so its log line ends after
    // the name.
    EXPECT_FALSE(runGuarded(
        QStringLiteral("Refresh"), [] { throw 3; }, log));
    EXPECT_EQ(log.recentLines(), (QStringList{QStringLiteral("*** Error in ProcessInput: bad field"),
                                              QStringLiteral("*** Error in Refresh")}));
}

TEST(TextLog, LinesFromSeveralThreadsStayWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("threads.log"));
    TextLog log;
    ASSERT_TRUE(log.open(path));
    QList<QThread *> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop variable changes while the
        // thread runs. The log is shared by reference and must outlive all four threads.
        threads.append(QThread::create([&log, t] {
            for (int i = 0; i < 200; ++i)
                log.writeLine(QStringLiteral("thread %1 line %2 ....................").arg(t).arg(i));
        }));
        threads.last()->start();
    }
    // All threads have to end before the file is read and before the log goes out of scope.
    for (QThread *thread : threads) {
        thread->wait();
        delete thread;
    }
    const QStringList lines = fileLines(path);
    // Four threads of 200 lines make 800. Two lines run together would lower the count or break
    // the start or end checked below.
    ASSERT_EQ(lines.size(), 800);
    for (const QString &line : lines)
        EXPECT_TRUE(line.startsWith(QStringLiteral("thread ")) && line.endsWith(QStringLiteral("....")));
}
