/*
 * Checks that UpdateInstall takes a downloaded zip, swaps the program file for the one inside,
 * keeps the old one as a backup and starts the new one, or refuses and leaves the program alone.
 * Everything happens in a temporary folder. The hooks for asking the user, opening a folder and
 * launching a program are replaced by ones that record their arguments, so a test places a zip
 * with downloadZip, calls install and then looks at the result, the files and the records.
 */
#include "common/UpdateInstall.h"

#include "common/ZipArchive.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// A fake program folder holding "ttanalysis" (a copy of `true`) and a Downloads folder.
class UpdateInstallTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("program")));
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("downloads")));
        // Two real executables are needed because install refuses content that is not a program.
        m_oldProgram = FileBytes(QStandardPaths::findExecutable(QStringLiteral("true")));
        m_newProgram = FileBytes(QStandardPaths::findExecutable(QStringLiteral("false")));
        ASSERT_FALSE(m_oldProgram.isEmpty());
        // Were the two files identical, the later comparisons could not tell a replaced program
        // from an untouched one.
        ASSERT_NE(m_oldProgram, m_newProgram);
        // A file created this way has no execute permission on Unix, so the permission check after
        // an installation shows that install set it.
        QFile program(programFile());
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write(m_oldProgram);
        program.close();

        m_install.programFile = programFile();
        m_install.currentVersion = QStringLiteral("1.9.0.0");
        m_install.downloadFolder = m_dir.filePath(QStringLiteral("downloads"));
        // The answer is read through this at the time of the call, so a test can change m_answer
        // between two installations.
        m_install.confirm = [this](const QString &question) {
            m_questions << question;
            return m_answer;
        };
        m_install.openFolder = [this](const QString &folder) { m_opened << folder; };
        // Reports success without starting anything, which lets install reach its restart result.
        m_install.launch = [this](const QString &program, const QStringList &arguments) {
            m_launched << program + QLatin1Char(' ') + arguments.join(QLatin1Char(' '));
            return true;
        };
    }

    QString programFile() const { return m_dir.filePath(QStringLiteral("program/ttanalysis")); }
    // Every call writes the same update.zip, replacing the one before. The extra readme.txt means
    // install has to pick the program out of several entries.
    void downloadZip(const QString &entry, const QByteArray &bytes)
    {
        ZipArchive zip(m_dir.filePath(QStringLiteral("downloads/update.zip")));
        zip.addData(bytes, entry);
        zip.addData("notes", QStringLiteral("readme.txt"));
        ASSERT_TRUE(zip.close());
    }

    QTemporaryDir m_dir;
    QByteArray m_oldProgram;
    QByteArray m_newProgram;
    UpdateInstall m_install;
    // No unless a test says otherwise, so an unexpected question does not lead to an installation.
    bool m_answer = false;
    QStringList m_questions;
    QStringList m_opened;
    QStringList m_launched;
};

TEST_F(UpdateInstallTest, ASameNameZipInstallsKeepsABackupAndRestarts)
{
    downloadZip(QStringLiteral("ttanalysis"), m_newProgram);
    const UpdateInstall::Result result = m_install.install(QStringLiteral("update.zip"));
    EXPECT_TRUE(result.restart) << result.message.toStdString();
    // The entry has the program's own name, so there is nothing to ask.
    EXPECT_TRUE(m_questions.isEmpty());
    EXPECT_EQ(FileBytes(programFile()), m_newProgram);
    EXPECT_TRUE(QFile::permissions(programFile()) & QFile::ExeOwner);
    // The backup sits beside the program, its name extended by "_V" and the current version.
    EXPECT_EQ(FileBytes(m_dir.filePath(QStringLiteral("program/ttanalysis_V1.9.0.0"))), m_oldProgram);
    EXPECT_EQ(m_launched, QStringList{programFile() + QStringLiteral(" -UPDATING")});
}

TEST_F(UpdateInstallTest, AnotherNameAsksFirstAndNoOnlyShowsTheFolder)
{
    downloadZip(QStringLiteral("Setup.exe"), m_newProgram);
    UpdateInstall::Result result = m_install.install(QStringLiteral("update.zip"));
    ASSERT_EQ(m_questions.size(), 1);
    // The text after the bracket is left open, so just the start is compared.
    EXPECT_TRUE(
        m_questions.first().startsWith(QStringLiteral("Different filename: Setup.exe <> ttanalysis (")));
    EXPECT_FALSE(result.restart);
    EXPECT_EQ(m_opened, QStringList{m_install.downloadFolder});
    EXPECT_EQ(FileBytes(programFile()), m_oldProgram);
    EXPECT_TRUE(m_launched.isEmpty());

    // The same zip is installed again without a new download, so a refusal must leave it in the
    // downloads folder.
    m_answer = true;
    result = m_install.install(QStringLiteral("update.zip"));
    EXPECT_TRUE(result.restart) << result.message.toStdString();
    EXPECT_EQ(FileBytes(programFile()), m_newProgram);
}

TEST_F(UpdateInstallTest, RefusesANonProgramAndAReadOnlyFolderLeavingTheProgram)
{
    // The name matches, so no question arises and the content alone has to cause the refusal.
    downloadZip(QStringLiteral("ttanalysis"), "#!/bin/sh\nrm -rf ~\n");
    UpdateInstall::Result result = m_install.install(QStringLiteral("update.zip"));
    EXPECT_FALSE(result.restart);
    EXPECT_TRUE(result.message.contains(QStringLiteral("not a program"))) << result.message.toStdString();
    EXPECT_EQ(FileBytes(programFile()), m_oldProgram);

    // Permission bits do not hold root back, so the second half would fail there. The skip stands
    // here and not at the top so that the first half still runs for root.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes a read-only folder";
    downloadZip(QStringLiteral("ttanalysis"), m_newProgram);
    const QString folder = m_dir.filePath(QStringLiteral("program"));
    // Without write permission the folder can be entered and read, but no file in it can be
    // created, renamed or removed.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    result = m_install.install(QStringLiteral("update.zip"));
    // Restored before the expectations, since the temporary folder cannot be cleared while this
    // one is read-only.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(result.restart);
    EXPECT_TRUE(result.message.startsWith(QStringLiteral("The program folder")))
        << result.message.toStdString();
    EXPECT_EQ(FileBytes(programFile()), m_oldProgram);
    // The record spans both attempts, so neither refusal launched anything.
    EXPECT_TRUE(m_launched.isEmpty());
}

} // namespace
