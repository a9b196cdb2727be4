/*
 * Exercises the start-up steps that choose a folder for data and record each program version in an
 * INI registry, within a temporary tree. SettleDataFolder sets the globals DataFolder and
 * SettingsFileBase. UpdateVersionRegistry compares the running program with the registered copies,
 * may ask to replace an older one, and returns false when this process should not carry on. Dialog
 * answers are queued before the call, and the texts shown and programs launched are checked after
 * it.
 */
#include "common/DataFolder.h"

#include "common/ProgramFiles.h"
#include "common/VersionRegistry.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"
#include "support/ProgramTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Googletest builds a new fixture for each test, so the dialog script and launch list start empty.
// The globals DataFolder and SettingsFileBase carry over between tests, so a test has to call
// SettleDataFolder before it reads them.
class DataFolderTest : public ::testing::Test, protected ProgramTree
{
protected:
    // A program file in the given folder of the temporary tree, with the user's folders beside it; the
    // programs it starts are noted.
    ProgramEnvironment environment(const QString &programFolder,
                                   const QString &version = QStringLiteral("1.4.2.17"))
    {
        // The content "new program" lets a test tell a copy of this file from the "old program" it
        // replaces.
        ProgramEnvironment env =
            programEnvironment(programFolder + QStringLiteral("/Pellumo.bin"), "new program",
                               QStringLiteral("Tarvosk Pellumo T&S Analysis Module"), version);
        // The callback holds a pointer to the fixture, so an environment must not outlive its
        // test. Returning true reports a successful start without running anything.
        env.launch = [this](const QString &program) {
            m_launched.append(program);
            return true;
        };
        return env;
    }

    ScriptedDialogs m_dialogs;
    // Must stay below m_dialogs: members are built in order and destroyed in reverse, so the scope
    // refers to a live object throughout.
    DialogsScope m_scope{m_dialogs};
    QStringList m_launched;
};

} // namespace

TEST_F(DataFolderTest, ProgramFolderIsTheDataFolderWhenWritable)
{
    // The name merely begins with "Desktop". Only a folder called exactly that, as in the next
    // test, moves the data away, so a prefix match would fail here.
    const ProgramEnvironment env = environment(QStringLiteral("Desktop Tools"));
    SettleDataFolder(env);
    EXPECT_EQ(DataFolder, m_root.filePath(QStringLiteral("Desktop Tools/")));
    EXPECT_EQ(SettingsFileBase, env.programFile);
    EXPECT_TRUE(m_dialogs.questions().isEmpty());
    // DataFolder ends in a slash, so file names are appended directly. No trial file may be left
    // behind in it.
    EXPECT_FALSE(QFile::exists(DataFolder + QStringLiteral("testfile.tmp")));
}

TEST_F(DataFolderTest, DesktopMovesDataToTheAppDataFolderAndSaysSo)
{
    const ProgramEnvironment env = environment(QStringLiteral("u/Desktop"));
    SettleDataFolder(env);
    const QString appData = m_root.filePath(QStringLiteral("home/data/Pellumo/"));
    EXPECT_EQ(DataFolder, appData);
    // The settings base keeps the program's file name and changes just the folder, whereas a
    // writable program folder gives the program's own path.
    EXPECT_EQ(SettingsFileBase, appData + QStringLiteral("Pellumo.bin"));
    EXPECT_EQ(m_dialogs.texts(),
              QStringList{QStringLiteral("Running ") + env.programFile +
                          QStringLiteral(" from Desktop is not recommended. Please consider moving ") +
                          env.programFile +
                          QStringLiteral(" to a different location.\nSaving data files to ") + appData});
}

TEST_F(DataFolderTest, UnwritableProgramFolderSilentlyUsesTheAppDataFolder)
{
    ProgramEnvironment env = environment(QStringLiteral("install"));
    // The parent folder does not exist, so creating a file fails even for a user whom permission
    // bits would not stop.
    env.programFile =
        m_root.filePath(QStringLiteral("missing/Pellumo.bin")); // a folder no file can be made in
    SettleDataFolder(env);
    EXPECT_EQ(DataFolder, m_root.filePath(QStringLiteral("home/data/Pellumo/")));
    // The fallback folder has to exist by the time the call returns, as data files are written
    // straight into it.
    EXPECT_TRUE(QFileInfo(DataFolder).isDir());
    EXPECT_TRUE(m_dialogs.questions().isEmpty());
}

TEST_F(DataFolderTest, SameVersionRegistersAgainWithoutAsking)
{
    const ProgramEnvironment env = environment(QStringLiteral("race"));
    ASSERT_TRUE(InitDataFolderAndVersionRegistry(env));
    IniFile registry(env.registryFileName());
    EXPECT_TRUE(
        env.registryFileName().endsWith(QStringLiteral("/Korvane/Tarvosk Pellumo T&S Analysis Module.ini")));
    EXPECT_EQ(registry.readString(QStringLiteral("1.4.2.17"), QStringLiteral("FileLocation")),
              env.programFile);
    const QDateTime first = registry.readDateTime(QStringLiteral("1.4.2.17"), QStringLiteral("LastUsed"));
    EXPECT_TRUE(first.isValid());

    ASSERT_TRUE(InitDataFolderAndVersionRegistry(env)); // the second run
    // Both runs may fall within one step of the stored time, so an equal value is accepted.
    EXPECT_GE(registry.readDateTime(QStringLiteral("1.4.2.17"), QStringLiteral("LastUsed")), first);
    // Sections are keyed by version, so a second run refreshes its entry instead of adding
    // another.
    EXPECT_EQ(registry.sections(), QStringList{QStringLiteral("1.4.2.17")});
    EXPECT_TRUE(m_dialogs.questions().isEmpty());
}

TEST_F(DataFolderTest, NewVersionRegistersWithoutAskingWhenNoOtherCopyExists)
{
    const ProgramEnvironment old = environment(QStringLiteral("race"), QStringLiteral("1.4.2.16"));
    ASSERT_TRUE(UpdateVersionRegistry(old));
    // In-place update: the old section points to this very file.
    const ProgramEnvironment inPlace = environment(QStringLiteral("race"), QStringLiteral("1.4.2.17"));
    ASSERT_TRUE(UpdateVersionRegistry(inPlace));
    // Beside old copies that were deleted meanwhile.
    const ProgramEnvironment elsewhere = environment(QStringLiteral("other"), QStringLiteral("1.5.0.0"));
    // Both older sections name this one path, so removing it leaves neither with a file; the next
    // line confirms that.
    QFile::remove(old.programFile);
    ASSERT_FALSE(QFile::exists(inPlace.programFile));
    ASSERT_TRUE(UpdateVersionRegistry(elsewhere));
    EXPECT_TRUE(m_dialogs.questions().isEmpty());

    // The same version from another path keeps the last path.
    const ProgramEnvironment moved = environment(QStringLiteral("moved"), QStringLiteral("1.5.0.0"));
    ASSERT_TRUE(UpdateVersionRegistry(moved));
    EXPECT_EQ(
        IniFile(old.registryFileName()).readString(QStringLiteral("1.5.0.0"), QStringLiteral("FileLocation")),
        moved.programFile);
}

TEST_F(DataFolderTest, FirstRunOffersToReplaceAnOlderCopy)
{
    const QString oldProgram = file(QStringLiteral("race/Pellumo.bin"), "old program");
    const ProgramEnvironment env = environment(QStringLiteral("download"), QStringLiteral("1.5.0.0"));
    IniFile registry(env.registryFileName());
    // This section sits among the version sections but is not one. It must not be offered as an
    // old copy, and its value must survive the update.
    registry.writeString(QStringLiteral("Application"), QStringLiteral("MapPath"), QStringLiteral("/maps"));
    registry.writeString(QStringLiteral("1.4.2.17"), QStringLiteral("FileLocation"), oldProgram);

    // Answering No registers the program where it stands and returns true, so start-up goes on.
    m_dialogs.queueButton(Dialogs::Button::No);
    EXPECT_TRUE(UpdateVersionRegistry(env));
    EXPECT_EQ(registry.readString(QStringLiteral("1.5.0.0"), QStringLiteral("FileLocation")),
              env.programFile);
    EXPECT_EQ(m_dialogs.texts(),
              QStringList{QStringLiteral("First time running this version (1.5.0.0).\nWould you "
                                         "like to replace version 1.4.2.17 found at: ") +
                          oldProgram +
                          QStringLiteral("?\nYes to update, No to register software in "
                                         "current location.")});

    // Erasing the section restores the state of a first run, so the question comes up again for
    // the Yes answer.
    registry.eraseSection(QStringLiteral("1.5.0.0"));
    m_dialogs.clear();
    m_dialogs.queueButton(Dialogs::Button::Yes);
    // Yes moves the old file to a name carrying its version, copies the new program to the old
    // path and points both sections at the new places. False tells the caller to quit, because the
    // updated copy has been launched instead.
    EXPECT_FALSE(UpdateVersionRegistry(env));
    const QString backup = m_root.filePath(QStringLiteral("race/Pellumo_V1.4.2.17.bin"));
    EXPECT_EQ(FileBytes(backup), "old program");
    EXPECT_EQ(FileBytes(oldProgram), "new program");
    // The older version stays registered under its backup path, so the entry still leads to an
    // existing file.
    EXPECT_EQ(registry.readString(QStringLiteral("1.4.2.17"), QStringLiteral("FileLocation")), backup);
    EXPECT_EQ(registry.readString(QStringLiteral("1.5.0.0"), QStringLiteral("FileLocation")), oldProgram);
    EXPECT_EQ(registry.readString(QStringLiteral("Application"), QStringLiteral("MapPath")),
              QStringLiteral("/maps"));
    EXPECT_EQ(m_dialogs.texts().last(),
              QStringLiteral("Update complete. The program will close and the updated version will launch."));
    // The copy at the old path is started, not the downloaded file the user ran.
    EXPECT_EQ(m_launched, QStringList{oldProgram});
}

TEST_F(DataFolderTest, FailedBackupStopsStartUp)
{
    const ProgramEnvironment env = environment(QStringLiteral("download"), QStringLiteral("1.5.0.0"));
    const QString oldProgram = file(QStringLiteral("race/Pellumo.bin"), "old program");
    // A folder where the backup should go makes the move fail.
    QDir().mkpath(m_root.filePath(QStringLiteral("race/Pellumo_V1.4.2.17.bin/x")));
    IniFile(env.registryFileName())
        .writeString(QStringLiteral("1.4.2.17"), QStringLiteral("FileLocation"), oldProgram);
    m_dialogs.queueButton(Dialogs::Button::Yes);
    // A failed backup also returns false, though here no other program takes over.
    EXPECT_FALSE(UpdateVersionRegistry(env));
    EXPECT_TRUE(
        m_dialogs.texts().last().startsWith(QStringLiteral("Error backing up old version ") + oldProgram));
    // The backup comes before the copy, so when the move fails the old program has not been
    // overwritten yet.
    EXPECT_EQ(FileBytes(oldProgram), "old program");
    EXPECT_TRUE(m_launched.isEmpty());
}

TEST_F(DataFolderTest, ResetDeletesOnlyOurOwnOldCopies)
{
    const ProgramEnvironment env = environment(QStringLiteral("race"), QStringLiteral("1.5.0.0"));
    const QString backup = file(QStringLiteral("race/Pellumo_V1.4.2.17.bin"), "old");
    const QString copy = file(QStringLiteral("old/Pellumo.bin"), "old");
    const QString foreign = file(QStringLiteral("old/notes.txt"), "keep me");
    IniFile registry(env.registryFileName());
    registry.writeString(QStringLiteral("1.4.2.17"), QStringLiteral("FileLocation"), backup);
    registry.writeString(QStringLiteral("1.4.2.18"), QStringLiteral("FileLocation"), copy);
    registry.writeString(QStringLiteral("1.4.2.19"), QStringLiteral("FileLocation"), foreign);
    registry.writeString(QStringLiteral("1.5.0.0"), QStringLiteral("FileLocation"), env.programFile);
    registry.writeString(QStringLiteral("Application"), QStringLiteral("MapPath"), QStringLiteral("/maps"));

    EXPECT_TRUE(ResetVersionRegistry(true, env));
    EXPECT_FALSE(QFile::exists(backup));
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_TRUE(QFile::exists(foreign));
    EXPECT_TRUE(QFile::exists(env.programFile));
    // The entry for notes.txt goes although its file remains. What is left is the running version
    // and the section that is not a version.
    EXPECT_EQ(registry.sections(), (QStringList{QStringLiteral("Application"), QStringLiteral("1.5.0.0")}));
    EXPECT_EQ(registry.readString(QStringLiteral("1.5.0.0"), QStringLiteral("FileLocation")),
              env.programFile);
}

TEST(ProgramFiles, FileDateTimeHasTwoSecondSteps)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.txt"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    // The time is set while the file is open, as QFile requires. 31.5 seconds is cut down to 30,
    // not rounded to 32.
    file.setFileTime(QDateTime(QDate(2026, 3, 1), QTime(10, 20, 31, 500)), QFileDevice::FileModificationTime);
    file.close();
    EXPECT_EQ(GetFileDateTime(path), QDateTime(QDate(2026, 3, 1), QTime(10, 20, 30)));

    // Taken before the calls because a folder or a missing file yields a time no earlier than the
    // call itself. Cutting that fallback to two-second steps could put it below this value.
    const QDateTime before = QDateTime::currentDateTime();
    EXPECT_GE(GetFileDateTime(dir.path()), before);
    EXPECT_GE(GetFileDateTime(dir.filePath(QStringLiteral("missing"))), before);
    EXPECT_TRUE(GetFileVersionText(path).isEmpty());
    EXPECT_EQ(GetFileVersionText(QCoreApplication::applicationFilePath()).count(QLatin1Char('.')), 3);
}
