/*
 * Checks how a RawLog names, opens, appends to and falls back between the log files of a timing
 * session. Each test sets a session, calls newSession(), whose empty result means there is nothing
 * to tell the user, then writes lines and compares the file's bytes or name with literals. The
 * files lie in a temporary folder made anew for each test, so a test can block a log folder by
 * putting a plain file in its place.
 */
#include "input/RawLog.h"

#include "support/TestFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString Title = QStringLiteral("Tarvosk Pellumo T&S Analysis Module");

RawLogSession session(const QString &event, const QString &code)
{
    return {event, QStringLiteral("Speedway"), QStringLiteral("Race"), code, QStringLiteral("Cup"), "G"};
}

class RawLogTest : public ::testing::Test
{
protected:
    // The members below build on one another in declaration order, so this one must stay first.
    // Destruction runs in reverse, so the log goes before the folder holding its file is removed.
    QTemporaryDir dir;
    QString logFolder = dir.filePath(QStringLiteral("logs")) + u'/';
    QString dataFolder = dir.path() + u'/';
    RawLog log{Title, QStringLiteral("0.1.0"), logFolder, dataFolder};
    QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
};

TEST_F(RawLogTest, NamesTheFileAfterTheSession)
{
    const QDate day(2026, 5, 24);
    struct Case
    {
        RawLogSession session;
        QString name;
    };
    // An empty event gives the title alone. A real code appears in parentheses, while "new" or an
    // empty code gives way to "Cup" without them. Characters such as ':', '/' and '?' each become
    // '_', so "Day: 1/2" turns into "Day_ 1_2".
    const Case cases[] = {
        {session({}, "R1"), Title + u"_2026-05-24.log"},
        {session("Indy 500", "R1"), "Indy 500(Speedway)-Race_(R1)_2026-05-24.log"},
        {session("Indy 500", "new"), "Indy 500(Speedway)-Race_Cup_2026-05-24.log"},
        {session("Indy 500", ""), "Indy 500(Speedway)-Race_Cup_2026-05-24.log"},
        {session("Day: 1/2", "Q?1"), "Day_ 1_2(Speedway)-Race_(Q_1)_2026-05-24.log"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(log.sessionFileName(c.session, day), c.name) << c.name.toStdString();
    EXPECT_EQ(log.intersessionFileName(day), Title + u"_2026-05-24.log");
}

TEST_F(RawLogTest, OpensTheSessionLogWithACommentAndAppendsToAnExistingOneWithout)
{
    log.setSession(session("Indy", "R1"));
    // Set before newSession(), because the opening comment quotes the address and port.
    log.setEndpoint("127.0.0.1", "50005");
    ASSERT_TRUE(log.newSession().isEmpty());
    const QString name = logFolder + u"Indy(Speedway)-Race_(R1)_" + today + u".log";
    EXPECT_EQ(log.fileName(), name);
    // The literal is split because a hex escape takes in every hex digit after it: "\xA61" would
    // be read as one escape.
    log.writeFeedLine("$H\xA6"
                      "1\r\n");
    log.writeStatus(RawLog::Status::Connected);

    // The session code "new" keeps the file open.
    log.setSession(session("Indy", "new"));
    EXPECT_TRUE(log.newSession().isEmpty());
    EXPECT_TRUE(log.isOpen());
    EXPECT_EQ(log.fileName(), name);
    log.writeFeedLine("$H\xA6"
                      "2\r\n");

    log.setSession(session("Indy", "R1"));
    ASSERT_TRUE(log.newSession().isEmpty());
    log.writeFeedLine("$H\xA6"
                      "3\r\n");
    log.close();

    const QList<QByteArray> lines = FileBytes(name).split('\n');
    // One opening comment, three feed lines and one status line, plus the empty piece after the
    // last newline. A second opening comment on reopening would make it seven. Splitting at '\n'
    // leaves the '\r' on each line.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_TRUE(lines[0].startsWith(
        QByteArray("*** New Session - Indy (R1) (127.0.0.1:50005) : " + Title.toLatin1() + " 0.1.0 @")));
    EXPECT_EQ(lines[1], "$H\xA6"
                        "1\r");
    EXPECT_TRUE(lines[2].startsWith("$V\xA6N\xA6"
                                    "1\xA6R1\xA6"
                                    "0\xA6"
                                    "0\xA6"
                                    "Connected (127.0.0.1:50005) : "))
        << lines[2].constData();
    EXPECT_EQ(lines[3], "$H\xA6"
                        "2\r");
    EXPECT_EQ(lines[4], "$H\xA6"
                        "3\r");
}

TEST_F(RawLogTest, Issue131_ALongEventNameIsCutSoTheSessionIsStillLogged)
{
    RawLogSession longNames = session(QString(300, u'E'), "R1");
    longNames.runName = QString(100, u'\u00e9'); // two bytes each on disk
    log.setSession(longNames);
    ASSERT_TRUE(log.newSession().isEmpty());
    const QString name = QFileInfo(log.fileName()).fileName();
    // The limit is in bytes, not characters. The fixed parts take 31, leaving 224 for two long
    // names, so an equal share is 112 bytes: within the 100 to 149 'E's accepted below.
    EXPECT_LE(name.toUtf8().size(), 255);
    // The short parts stay whole; the long ones are cut alike.
    EXPECT_TRUE(name.contains(u"(Speedway)-"));
    EXPECT_TRUE(name.startsWith(QString(100, u'E')));
    EXPECT_FALSE(name.contains(QString(150, u'E')));
    EXPECT_TRUE(name.endsWith(u"_(R1)_" + today + u".log")) << name.toStdString();
    log.writeFeedLine("$H\xA6"
                      "1\r\n");
    log.close();
    EXPECT_TRUE(FileBytes(log.fileName())
                    .endsWith("$H\xA6"
                              "1\r\n"));
}

TEST_F(RawLogTest, FallsBackToTheDataFoldersLogfiles)
{
    // A plain file named "logs" keeps a folder of that name from being created.
    QFile blocker(dir.filePath(QStringLiteral("logs")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    log.setSession(session("Indy", "R1"));
    EXPECT_TRUE(log.newSession().isEmpty());
    const QString fallback = dataFolder + u"Logfiles/Indy(Speedway)-Race_(R1)_" + today + u".log";
    EXPECT_EQ(log.logFolder(), dataFolder + u"Logfiles/");
    EXPECT_EQ(log.fileName(), fallback);
    log.writeLine(RawLog::userComment(QStringLiteral("pit")));
    log.close();
    const QByteArray text = FileBytes(fallback);
    EXPECT_TRUE(text.startsWith("*** New Session (2nd attempt) - Indy (R1)")) << text.constData();
    EXPECT_TRUE(text.contains("\r\n*** Comment - pit @"));
}

TEST_F(RawLogTest, TellsTheUserWhenNoLogCanBeOpened)
{
    for (const char *name : {"logs", "Logfiles"}) {
        QFile blocker(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    log.setSession(session("Indy", "R1"));
    // Both folders are blocked here, and the message names the path in the fallback folder.
    EXPECT_EQ(log.newSession(), u"Could not open logifle. Please check write permissions for file " +
                                    dataFolder + u"Logfiles/Indy(Speedway)-Race_(R1)_" + today + u".log");
    EXPECT_FALSE(log.isOpen());
    log.writeFeedLine("$H\r\n"); // goes nowhere, and does not fail
}

} // namespace
