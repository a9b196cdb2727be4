/*
 * Runs the save and load commands for sessions and telemetry against a temporary database, with
 * dialogs answered by script and hooks that count their calls. A test sets up the global model,
 * calls a command and then checks the files on disk, the questions asked, the announcements and
 * the counters. A manual clock and fixed number formats make the announced durations predictable.
 */
#include "input/SnapshotCommands.h"

#include "common/DataFolder.h"
#include "platform/Announcements.h"
#include "platform/FormatSettings.h"
#include "platform/ScriptedDialogs.h"
#include "session/ModelGlobals.h"
#include "storage/SessionDatabase.h"
#include "storage/SessionSnapshotFile.h"
#include "support/SessionSettingsIn.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The fixture owns the database and the commands and resets the global model before and after a
// test, so that no car or session name leaks into the next one.
class SnapshotCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetModelGlobals();
        // The announcements contain a formatted duration such as "0.000s", which would otherwise
        // change with the system's decimal mark.
        FormatSettings::set({u'.', u'-', u':'});
        // The trailing slash belongs to the value, unlike the path returned by databaseFolder
        // below.
        DataFolder = m_dir.path() + u'/';
        LiveSessionInfo.TicksPerMs = 1;
        const SessionDatabaseSettings settings = SessionSettingsIn(m_dir.path());
        m_database = std::make_unique<SessionDatabase>(settings);
        ASSERT_TRUE(m_database->OpenSessionDatabase(QStringLiteral("event.abs"), true));
        m_commands = std::make_unique<SnapshotCommands>(*m_database, m_announcements, m_clock);
        // The hooks only count, which lets a test tell a save from a load and see whether the team
        // car was applied.
        m_commands->hooks().applyTeamCar = [this] { ++m_teamCarApplied; };
        m_commands->hooks().sessionSaved = [this] { ++m_saved; };
        m_commands->hooks().sessionLoaded = [this] { ++m_loaded; };
    }
    void TearDown() override
    {
        // The commands hold a reference to the database, so they have to go first.
        m_commands.reset();
        m_database.reset();
        ResetModelGlobals();
        FormatSettings::resetToSystem();
    }

    QString databaseFolder() const { return QFileInfo(m_database->fileName()).absolutePath(); }
    static void addCar(const QString &number)
    {
        LiveCompetitors.append(NewCompetitorInfo(number, number.toInt(), -1, -1));
    }

    QTemporaryDir m_dir;
    ScriptedDialogs m_dialogs;
    // Declared after m_dialogs, which it refers to, and so destroyed before it.
    DialogsScope m_scope{m_dialogs};
    ManualClock m_clock;
    Announcements m_announcements;
    std::unique_ptr<SessionDatabase> m_database;
    std::unique_ptr<SnapshotCommands> m_commands;
    int m_teamCarApplied = 0;
    int m_saved = 0;
    int m_loaded = 0;
};

// Empty parts leave no stray underscore, and characters such as ":" and "/" become "_". The run
// name takes precedence over the session code: "A:B", "O", "Race" and "R1" give A_B_O_Race.bin,
// while "Spring/Cup" with only the code "Q2" gives Spring_Cup_Q2.bin.
TEST_F(SnapshotCommandsTest, TheDefaultNameIsBuiltFromTheSessionAndCleaned)
{
    const struct
    {
        const char *event;
        const char *venue;
        const char *run;
        const char *code;
        const char *name;
    } cases[] = {
        {"", "", "", "", ".bin"},
        {"A:B", "O", "Race", "R1", "A_B_O_Race.bin"},
        {"Spring/Cup", "", "", "Q2", "Spring_Cup_Q2.bin"},
    };
    for (const auto &c : cases) {
        LiveSessionInfo.EventName = QString::fromLatin1(c.event);
        Track.Venue = QString::fromLatin1(c.venue);
        LiveSessionInfo.RunName = QString::fromLatin1(c.run);
        LiveSessionInfo.SessionCode = QString::fromLatin1(c.code);
        EXPECT_EQ(m_commands->defaultSessionFileName(), databaseFolder() + u'/' + QLatin1String(c.name));
    }
}

TEST_F(SnapshotCommandsTest, SaveFromTheMenuAsksAndCancelSavesNothing)
{
    LiveSessionInfo.EventName = QStringLiteral("Spring");
    LiveSessionInfo.SessionCode = QStringLiteral("R1");
    addCar(QStringLiteral("7"));
    // No answer has been queued, which counts as cancelling: the question is recorded, but no file
    // is written and nothing is announced.
    EXPECT_FALSE(m_commands->saveSession(true));
    ASSERT_EQ(m_dialogs.questions().size(), 1);
    EXPECT_EQ(m_dialogs.questions().first().kind, ScriptedDialogs::Kind::SaveFile);
    EXPECT_EQ(m_dialogs.questions().first().defaultText, QStringLiteral("Spring_R1.bin"));
    EXPECT_FALSE(QFile::exists(m_commands->defaultSessionFileName()));
    EXPECT_TRUE(m_announcements.texts().isEmpty());

    const QString chosen = m_dir.filePath(QStringLiteral("race.bin"));
    m_dialogs.queueFile(chosen);
    ASSERT_TRUE(m_commands->saveSession(true));
    EXPECT_TRUE(QFile::exists(chosen));
    EXPECT_EQ(m_saved, 1);
    ASSERT_EQ(m_announcements.texts().size(), 1);
    // The clock does not move during the save, hence 0.000s. The text after "@" is left out of the
    // comparison.
    EXPECT_TRUE(m_announcements.texts().first().startsWith(QStringLiteral("Session Saved ") + chosen +
                                                            QStringLiteral(" (0.000s) @ ")));

    // Without the menu the default name is used, no question asked.
    ASSERT_TRUE(m_commands->saveSession(false));
    EXPECT_TRUE(QFile::exists(m_commands->defaultSessionFileName()));
    // Still the two questions of the menu saves; the save without the menu added none.
    EXPECT_EQ(m_dialogs.questions().size(), 2);
}

TEST_F(SnapshotCommandsTest, ABinFileLoadsTheSnapshotAnyOtherRestoresTheDatabase)
{
    LiveSessionInfo.SessionCode = QStringLiteral("R1");
    const QString file = m_dir.filePath(QStringLiteral("race.bin"));
    ASSERT_TRUE(SaveSessionSnapshotFile(file));
    // Emptying the model proves that the code R1 seen afterwards comes from the file.
    ResetModelGlobals();
    ASSERT_TRUE(m_commands->loadSessionFile(file));
    EXPECT_EQ(LiveSessionInfo.SessionCode, QStringLiteral("R1"));
    EXPECT_EQ(m_teamCarApplied, 1);
    EXPECT_EQ(m_loaded, 1) << "the windows take the loaded session up (issue 170)";
    EXPECT_TRUE(m_announcements.texts().first().startsWith(QStringLiteral("Session Loaded ") + file));

    // ".BIN" is not a snapshot: the newest session of the open database is restored.
    ASSERT_NE(m_database->table(u"SessionInfo").insert({{"SessionCode", "R9"}, {"StartDateTime", 1.0}}),
              DbTable::Failed);
    // Forgets the earlier dialogs, so that the count below covers the restore alone.
    m_dialogs.clear();
    ASSERT_TRUE(m_commands->loadSessionFile(m_dir.filePath(QStringLiteral("race.BIN"))));
    ASSERT_EQ(m_dialogs.questions().size(), 1);
    EXPECT_EQ(m_dialogs.questions().first().title, QStringLiteral("Restore Session"));
    EXPECT_EQ(LiveSessionInfo.SessionCode, QStringLiteral("R9"));
    // Still 1 from the snapshot: a database restore reports the loaded session but does not apply
    // the team car.
    EXPECT_EQ(m_teamCarApplied, 1);
    EXPECT_EQ(m_loaded, 2);
}

TEST_F(SnapshotCommandsTest, ABrokenSnapshotLeavesTheModelAndIsAnnouncedAsAnError)
{
    addCar(QStringLiteral("7"));
    const QString file = m_dir.filePath(QStringLiteral("race.bin"));
    ASSERT_TRUE(SaveSessionSnapshotFile(file));
    // Half a file stands for a snapshot that was not written to its end.
    QFile cut(file);
    ASSERT_TRUE(cut.resize(cut.size() / 2));
    // Added after the save, so the model has two cars and the file one. A load that replaced or
    // emptied the model before failing would change the count.
    addCar(QStringLiteral("8"));
    EXPECT_FALSE(m_commands->loadSessionFile(file));
    EXPECT_EQ(LiveCompetitors.size(), 2);
    EXPECT_EQ(m_teamCarApplied, 0);
    EXPECT_EQ(m_loaded, 0);
    EXPECT_TRUE(m_announcements.texts().first().startsWith(QStringLiteral("ERROR: Session NOT Loaded ")));
}

TEST_F(SnapshotCommandsTest, TelemetryIsSavedBesideTheChosenNameOnlyWhileLogged)
{
    addCar(QStringLiteral("7"));
    const QString chosen = m_dir.filePath(QStringLiteral("race.bin"));
    const QString telemetry = m_dir.filePath(QStringLiteral("race_Telemetry.bin"));
    bool logging = false;
    // Captures the flag by reference, so switching it on later takes effect without setting the
    // hook again.
    m_commands->hooks().logTelemetry = [&] { return logging; };
    m_dialogs.queueFile(chosen);
    EXPECT_FALSE(m_commands->saveTelemetry());
    EXPECT_FALSE(QFile::exists(telemetry));
    EXPECT_TRUE(m_announcements.texts().isEmpty());

    logging = true;
    // A second answer for the second save; the file name gets "_Telemetry" before its ending,
    // while the announcement names the chosen file.
    m_dialogs.queueFile(chosen);
    ASSERT_TRUE(m_commands->saveTelemetry());
    EXPECT_TRUE(QFile::exists(telemetry));
    EXPECT_TRUE(m_announcements.texts().first().startsWith(QStringLiteral("Telemetry Saved ") + chosen));

    // Loading takes the name as given, so the telemetry file itself has to be chosen.
    m_dialogs.queueFile(telemetry);
    ASSERT_TRUE(m_commands->loadTelemetry());
    // The first text is now the load's, not the save's: the latest announcement stands in front.
    EXPECT_TRUE(m_announcements.texts().first().startsWith(QStringLiteral("Session Telemetry Loaded ") + telemetry));
    EXPECT_EQ(m_teamCarApplied, 1);
}

} // namespace
