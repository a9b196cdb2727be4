/*
 * Runs the session data commands against a real database in a temporary folder, with dialogs
 * answered from a script and a clock held at one moment, so that file names and messages can be
 * compared exactly. SetUp opens the database and builds the commands on it; a test then queues a
 * dialog answer where one is needed, calls a command and looks at the database, the files and the
 * global session model. That model is shared by the whole process, so it is reset both before and
 * after each test.
 */
#include "mainwindow/SessionDataCommands.h"

#include "common/DataFolder.h"
#include "mainwindow/DisplaySettings.h"
#include "platform/Announcements.h"
#include "platform/ScriptedDialogs.h"
#include "session/ModelGlobals.h"
#include "storage/SessionDatabase.h"
#include "support/SessionSettingsIn.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every part after the year has one digit, so an expected name also proves the zero padding:
// 5:06:07 becomes 050607.
const QDateTime Stamp(QDate(2026, 3, 4), QTime(5, 6, 7));

class SessionDataCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetModelGlobals();
        DataFolder = m_dir.path() + u'/';
        const SessionDatabaseSettings settings = SessionSettingsIn(m_dir.path());
        m_database = std::make_unique<SessionDatabase>(settings);
        // The temporary folder is new, so this call has to make the file; tests that reopen an
        // existing one pass false.
        ASSERT_TRUE(m_database->OpenSessionDatabase(QStringLiteral("Spring_Cup.abs"), true));
        m_commands = std::make_unique<SessionDataCommands>(*m_database, m_announcements, m_clock);
    }
    void TearDown() override
    {
        // The commands were built on *m_database, so they are destroyed before it.
        m_commands.reset();
        m_database.reset();
        ResetModelGlobals();
    }

    void addSession(const QString &code)
    {
        // A failed ASSERT returns only from this helper: the test is marked as failed, but its
        // body runs on.
        ASSERT_NE(m_database->table(u"SessionInfo").insert({{"SessionCode", code}, {"StartDateTime", 1.0}}),
                  DbTable::Failed);
    }

    QTemporaryDir m_dir;
    ScriptedDialogs m_dialogs;
    // Members are destroyed in reverse order, so the scope ends while the dialogs it was given
    // still exist.
    DialogsScope m_scope{m_dialogs};
    ManualClock m_clock{Stamp};
    Announcements m_announcements;
    std::unique_ptr<SessionDatabase> m_database;
    std::unique_ptr<SessionDataCommands> m_commands;
};

// The name for a moved database puts the stamp before the extension, while the proposal for a copy
// keeps the whole old name and adds the stamp and a second extension behind it.
TEST_F(SessionDataCommandsTest, StampedNames)
{
    EXPECT_EQ(SessionDataCommands::stampedDatabaseName(QStringLiteral("/d/race.abs"), Stamp),
              QStringLiteral("/d/race_2026-03-04_050607.abs"));
    EXPECT_EQ(SessionDataCommands::copyDatabaseProposal(QStringLiteral("/d/race.abs"), Stamp),
              QStringLiteral("/d/race.abs_2026_03_04_05-06-07.abs"));
}

TEST_F(SessionDataCommandsTest, ANewDatabaseKeepsThePreviousOneUnderItsStampedName)
{
    const QString file = m_database->fileName();
    addSession(QStringLiteral("R1"));
    ASSERT_TRUE(m_commands->newDatabase());
    EXPECT_EQ(m_database->fileName(), file);
    EXPECT_EQ(m_database->table(u"SessionInfo").count(), 0);
    // A second database object with the same settings reads the moved file while the new one stays
    // open; its single row is the session added above.
    SessionDatabase previous(m_database->settings());
    ASSERT_TRUE(previous.OpenSessionDatabase(SessionDataCommands::stampedDatabaseName(file, Stamp), false));
    EXPECT_EQ(previous.table(u"SessionInfo").count(), 1);
}

TEST_F(SessionDataCommandsTest, WhenTheFileCannotBeMovedTheNewDatabaseTakesTheStampedName)
{
    const QString file = m_database->fileName();
    const QString stamped = SessionDataCommands::stampedDatabaseName(file, Stamp);
    addSession(QStringLiteral("R1"));
    // An empty file already lying under the stamped name keeps the old database from being moved
    // there, which forces the other way round: the old file keeps its name and the new database
    // gets the stamped one.
    QFile blocker(stamped);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ASSERT_TRUE(m_commands->newDatabase());
    EXPECT_EQ(m_database->fileName(), stamped);
    EXPECT_EQ(m_database->table(u"SessionInfo").count(), 0);
    SessionDatabase previous(m_database->settings());
    ASSERT_TRUE(previous.OpenSessionDatabase(file, false));
    EXPECT_EQ(previous.table(u"SessionInfo").count(), 1) << "the old file stays as it was";
}

TEST_F(SessionDataCommandsTest, CopyDatabaseProposesAStampedCopyAndAnnouncesIt)
{
    addSession(QStringLiteral("R1"));
    // With no file queued the question counts as cancelled, so nothing is copied, yet the script
    // has recorded the proposed name.
    EXPECT_FALSE(m_commands->copyDatabase());
    ASSERT_EQ(m_dialogs.questions().size(), 1);
    EXPECT_EQ(m_dialogs.questions().first().defaultText,
              QStringLiteral("Spring_Cup.abs_2026_03_04_05-06-07.abs"));
    const QString copy = m_dir.filePath(QStringLiteral("copy.abs"));
    m_dialogs.queueFile(copy);
    ASSERT_TRUE(m_commands->copyDatabase());
    EXPECT_TRUE(QFile::exists(copy));
    EXPECT_TRUE(
        m_announcements.texts().first().startsWith(QStringLiteral("Database copied to ") + copy + " @ "));
}

TEST_F(SessionDataCommandsTest, RestoreShowsTheFileResumesTheInputAndNamesTheSession)
{
    int resumed = 0;
    QStringList alerts;
    QString caption;
    m_commands->hooks().resumeInput = [&] { ++resumed; };
    m_commands->hooks().showAlert = [&](const QString &text) { alerts << text; };
    m_commands->hooks().setCaption = [&](const QString &text) { caption = text; };
    m_commands->hooks().captionTitle = [] { return QStringLiteral("Timing"); };
    SessionFolder = m_dir.filePath(QStringLiteral("saved/"));
    // No answer is queued here either: the restore fails, but the input must still be resumed.
    EXPECT_FALSE(m_commands->restoreSession());
    EXPECT_EQ(resumed, 1) << "also when the question is cancelled";
    EXPECT_EQ(m_dialogs.questions().last().file.folder, SessionFolder)
        << "the last session folder is offered";
    SessionFolder.clear();

    addSession(QStringLiteral("R7"));
    const QString file = m_database->fileName();
    // Closed first, so that the restore has to open the file itself.
    m_database->close();
    LiveSessionInfo.TicksPerMs = 10;
    Track.Venue = QStringLiteral("O");
    m_dialogs.queueFile(file);
    ASSERT_TRUE(m_commands->restoreSession());
    EXPECT_EQ(resumed, 2);
    // One alert in all, so the cancelled attempt showed none. The session's name comes from the
    // file: Spring_Cup.abs loses its extension and its underscore becomes a space.
    EXPECT_EQ(alerts, QStringList{QStringLiteral("Loading Session \r\nSpring Cup")});
    EXPECT_EQ(LiveSessionInfo.SessionCode, QStringLiteral("R7"));
    EXPECT_EQ(caption, QStringLiteral("Timing - Pellumo [GASKORN] O  (R7)"));
}

TEST_F(SessionDataCommandsTest, PassesAreCountedAgainFromTheCrossings)
{
    LiveCompetitors.append(NewCompetitorInfo(QStringLiteral("7"), 7, -1, -1));
    LiveCompetitors[0].Laps = 2;
    // Three entries make index 1 valid for the stored count below. The car has no crossings, so
    // the 4 must be replaced by 0 rather than kept or added to.
    LiveCompetitors[0].LapList.setLength(3);
    LiveCompetitors[0].LapList[1].Passes = 4;
    EXPECT_EQ(m_commands->recalculatePasses(), 0);
    EXPECT_EQ(LiveCompetitors[0].LapList[1].Passes, 0);
    ASSERT_EQ(m_dialogs.texts().size(), 1);
    EXPECT_TRUE(
        m_dialogs.texts().first().startsWith(QStringLiteral("Recalculate Passes (0 iterations) took ")));
}

TEST_F(SessionDataCommandsTest, TheTrackStatusSetByHand)
{
    SetFlagYELLOW();
    EXPECT_EQ(LiveSessionInfo.TrackStatus, QStringLiteral("Y"));
    SetFlagGREEN();
    EXPECT_EQ(LiveSessionInfo.TrackStatus, QStringLiteral("G"));
}

} // namespace
