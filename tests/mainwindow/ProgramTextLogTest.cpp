/*
 * Checks the text log of a run: its file name, its first and last lines, and where it goes when
 * the wanted folder cannot be used. A ProgramTextLog opens the given TextLog when constructed and
 * closes it when destroyed, so the tests use blocks to mark a run and read the file after the
 * block ends.
 */
#include "mainwindow/ProgramTextLog.h"

#include "platform/TextLog.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A fixed day makes the log's file name predictable.
const QDate Day(2026, 5, 4);

QStringList fileLines(const QString &path)
{
    return QString::fromUtf8(FileBytes(path)).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

TEST(ProgramTextLog, EachRunAppendsBetweenItsOwnFirstAndLastLine)
{
    QTemporaryDir dir;
    const QString logs = dir.filePath(QStringLiteral("logs/"));
    const QString file = logs + QStringLiteral("TextLog_2026-05-04.log");
    EXPECT_EQ(ProgramTextLog::fileName(Day), QStringLiteral("TextLog_2026-05-04.log"));
    TextLog log;
    for (const char *line : {"first run", "second run"}) {
        // Lives for one round of the loop, so the first run is closed before the second opens the
        // same file.
        ProgramTextLog run(log, logs, dir.path() + u'/', QStringLiteral("Pellumo 2.0"), Day);
        EXPECT_TRUE(run.isOpen());
        EXPECT_EQ(run.filePath(), file);
        EXPECT_TRUE(run.problem().isEmpty());
        log.writeLine(QString::fromLatin1(line));
    }
    EXPECT_FALSE(log.isOpen());
    const QStringList lines = fileLines(file);
    // Two runs of three lines each, started, message and closed, so they begin at index 0 and 3.
    ASSERT_EQ(lines.size(), 6);
    for (const int run : {0, 3}) {
        EXPECT_TRUE(lines[run].startsWith(u"*** Pellumo 2.0 started @2026-")) << lines[run].toStdString();
        EXPECT_TRUE(lines[run + 2].startsWith(u"*** Pellumo 2.0 closed @")) << lines[run + 2].toStdString();
    }
    EXPECT_EQ(lines[1], u"first run");
    EXPECT_EQ(lines[4], u"second run");
}

TEST(ProgramTextLog, AFolderThatTakesNoFileGivesWayToTheDataFoldersLogfiles)
{
    QTemporaryDir dir;
    const QString data = dir.path() + u'/';
    // A file where the folder should be: nothing can be created in it, whoever runs the test.
    WriteFileBytes(dir.filePath(QStringLiteral("blocked")), "not a folder");
    const QString blocked = dir.filePath(QStringLiteral("blocked/logs/"));
    TextLog log;
    {
        ProgramTextLog run(log, blocked, data, QStringLiteral("Pellumo"), Day);
        EXPECT_EQ(run.filePath(), data + QStringLiteral("Logfiles/TextLog_2026-05-04.log"));
        log.writeLine(QStringLiteral("*** Error in ProcessInput"));
    }
    // Index 0 holds the line that opens the run.
    EXPECT_EQ(fileLines(data + QStringLiteral("Logfiles/TextLog_2026-05-04.log")).at(1),
              u"*** Error in ProcessInput");

    // Nowhere to write: the run goes on with its lines in memory and says where it tried.
    ProgramTextLog nowhere(log, blocked, dir.filePath(QStringLiteral("blocked/data/")),
                           QStringLiteral("Pellumo"), Day);
    EXPECT_FALSE(nowhere.isOpen());
    EXPECT_TRUE(nowhere.filePath().isEmpty());
    EXPECT_TRUE(nowhere.problem().endsWith(u"blocked/data/Logfiles/TextLog_2026-05-04.log"))
        << nowhere.problem().toStdString();
    // The TextLog still accepts lines without a file and keeps them in recentLines.
    log.writeLine(QStringLiteral("kept"));
    EXPECT_EQ(log.recentLines().last(), u"kept");
}
