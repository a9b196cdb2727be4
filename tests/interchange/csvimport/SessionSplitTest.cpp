/*
 * Drives SessionSplit over made-up reports and checks which session files it leaves beside the
 * report. Each test builds the codes and the report lines from one list, queues the dialog
 * answers, feeds the rows through run() and, where the pass gets to its end, calls finish() before
 * looking at the files. The answers must be queued before the rows are run, since a change of
 * session code asks its question in the middle of the pass.
 */
#include "interchange/csvimport/SessionSplit.h"

#include "platform/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using B = Dialogs::Button;

class SessionSplitTest : public ::testing::Test
{
protected:
    // Rows 1..n of a report whose rows leave the live session code as given.
    SessionSplit::Step run(SessionSplit &split, const QStringList &codes)
    {
        // Rows count from 1 but the list from 0, hence codes[row - 1]. The first Abort ends the
        // loop, so later rows never reach the split.
        for (qsizetype row = 1; row <= codes.size(); ++row)
            if (split.afterRow(row, codes[row - 1]) == SessionSplit::Step::Abort)
                return SessionSplit::Step::Abort;
        return SessionSplit::Step::Continue;
    }
    static QStringList reportLines(const QStringList &codes)
    {
        // The header takes index 0, so lines[n] is the text of row n: for codes A, B, lines[2] is
        // "row 2 B".
        QStringList lines{QStringLiteral("CarNumber,FirstName")};
        for (qsizetype i = 0; i < codes.size(); ++i)
            lines.append(QStringLiteral("row %1 %2").arg(i + 1).arg(codes[i]));
        return lines;
    }
    QByteArray contents(const QString &name) const
    {
        QFile file(m_dir.filePath(name));
        // The marker makes a file that was never written differ from one that is empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    // Declaration order matters here: m_scope takes m_dialogs and m_report is built from m_dir, so
    // both must be constructed first.
    QTemporaryDir m_dir;
    ScriptedDialogs m_dialogs;
    DialogsScope m_scope{m_dialogs};
    // Only the path is used; no test creates the report itself.
    QString m_report = m_dir.filePath(QStringLiteral("Race Passings-RawData.csv"));
};

} // namespace

TEST_F(SessionSplitTest, OkWritesEachSessionBesideTheReport)
{
    // The code changes at rows 3 and 5. Ok at row 3 also covers row 5, and a row that brings a new
    // code belongs to the new file, so A ends with row 2.
    const QStringList codes{"A", "A", "B", "B", "C"};
    const QStringList lines = reportLines(codes);
    SessionSplit split(m_report, lines);
    m_dialogs.queueButton(B::Ok);
    EXPECT_EQ(run(split, codes), SessionSplit::Step::Continue);
    ASSERT_TRUE(split.finish());
    EXPECT_EQ(m_dialogs.texts().size(), 1); // asked once
    EXPECT_EQ(split.written().size(), 3);
    EXPECT_EQ(contents(QStringLiteral("Race Passings-RawData_A.csv")),
              "\xEF\xBB\xBF"
              "CarNumber,FirstName\r\nrow 1 A\r\nrow 2 A\r\n");
    EXPECT_EQ(contents(QStringLiteral("Race Passings-RawData_B.csv")),
              "\xEF\xBB\xBF"
              "CarNumber,FirstName\r\nrow 3 B\r\nrow 4 B\r\n");
    EXPECT_EQ(contents(QStringLiteral("Race Passings-RawData_C.csv")), "\xEF\xBB\xBF"
                                                                       "CarNumber,FirstName\r\nrow 5 C\r\n");
}

TEST_F(SessionSplitTest, IgnoreAsksAgainAndAbortStops)
{
    // Changes fall at rows 2, 4 and 5, so ignoring each one asks three times.
    const QStringList codes{"A", "B", "B", "C", "D"};
    const QStringList lines = reportLines(codes);
    {
        SessionSplit split(m_report, lines);
        m_dialogs.queueButton(B::Ignore);
        m_dialogs.queueButton(B::Ignore);
        m_dialogs.queueButton(B::Ignore);
        EXPECT_EQ(run(split, codes), SessionSplit::Step::Continue);
        EXPECT_TRUE(split.finish());
        EXPECT_EQ(m_dialogs.texts().size(), 3);
        EXPECT_TRUE(split.written().isEmpty());
    }
    m_dialogs.clear();
    {
        // Ignored first, split at the second change: the first file holds every row before it.
        SessionSplit split(m_report, lines);
        m_dialogs.queueButton(B::Ignore);
        m_dialogs.queueButton(B::Abort);
        EXPECT_EQ(run(split, codes), SessionSplit::Step::Abort);
        // Asked at rows 2 and 4; the Abort at row 4 keeps row 5 from asking a third time.
        EXPECT_EQ(m_dialogs.texts().size(), 2);
        EXPECT_TRUE(split.written().isEmpty());
    }
    m_dialogs.clear();
    {
        SessionSplit split(m_report, lines);
        m_dialogs.queueButton(B::Ignore);
        m_dialogs.queueButton(B::Ok);
        EXPECT_EQ(run(split, codes), SessionSplit::Step::Continue);
        ASSERT_TRUE(split.finish());
        // The file takes the code of the session that ends at the split, B, although row 1 carries
        // A.
        EXPECT_EQ(contents(QStringLiteral("Race Passings-RawData_B.csv")),
                  "\xEF\xBB\xBF"
                  "CarNumber,FirstName\r\nrow 1 A\r\nrow 2 B\r\nrow 3 B\r\n");
        EXPECT_EQ(split.written().size(), 3);
    }
    // Just B, C and D: the two earlier passes left nothing in the folder.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), 3);
}

TEST_F(SessionSplitTest, SessionCodeCannotLeadOutOfTheReportsFolder)
{
    for (const char *code : {"../x", "/etc/x", "a\\..\\b", "..", ""}) {
        const QString path = SessionSplit::sessionFileName(m_report, QString::fromLatin1(code));
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(m_report).absolutePath()) << code;
        EXPECT_TRUE(path.endsWith(QStringLiteral(".csv"))) << code;
    }
    const QStringList codes{"R", "../x"};
    const QStringList lines = reportLines(codes);
    SessionSplit split(m_report, lines);
    m_dialogs.queueButton(B::Ok);
    run(split, codes);
    ASSERT_TRUE(split.finish());
    ASSERT_EQ(split.written().size(), 2);
    // Index 1 is the file for "../x", the second session.
    EXPECT_EQ(QFileInfo(split.written()[1]).absolutePath(), QFileInfo(m_report).absolutePath());
}

TEST_F(SessionSplitTest, SessionFileThatCannotBeWrittenStopsThePass)
{
    // This folder is never created, so writing session A at the change in row 2 fails and the pass
    // aborts despite the Ok.
    const QString folder = m_dir.filePath(QStringLiteral("gone"));
    const QString report = folder + QStringLiteral("/Results-Detail.csv");
    const QStringList codes{"A", "B"};
    const QStringList lines = reportLines(codes);
    SessionSplit split(report, lines);
    m_dialogs.queueButton(B::Ok);
    EXPECT_EQ(run(split, codes), SessionSplit::Step::Abort);
    EXPECT_TRUE(split.error().startsWith(QStringLiteral("Could not write ") + folder));
}
