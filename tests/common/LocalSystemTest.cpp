/*
 * Starts a real child process to check finding and ending processes by name, then compares what is
 * reported about rights, names and addresses with the system's own answers.
 */
#include "common/LocalSystem.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(LocalSystem, FindsAndEndsAChildByNameWithoutCase)
{
    QTemporaryDir dir;
    const QString sleepProgram = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    ASSERT_FALSE(sleepProgram.isEmpty());
    // The process id makes the name unique, so that no other program on the machine is found or
    // ended. Its capitals let the calls below differ in case.
    const QString name = QStringLiteral("TtHelper%1").arg(getpid());
    const QString copy = dir.filePath(name);
    ASSERT_TRUE(QFile::copy(sleepProgram, copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcess child;
    child.start(copy, {QStringLiteral("30")});
    ASSERT_TRUE(child.waitForStarted());
    EXPECT_TRUE(IsProcessRunning(name.toUpper()));
    EXPECT_TRUE(IsProcessRunning(copy));
    EXPECT_EQ(KillProcessByName(name.toLower()), 1);
    // Waiting also collects the ended child, which would otherwise stay in the process list as a
    // zombie.
    EXPECT_TRUE(child.waitForFinished(5000));
    EXPECT_FALSE(IsProcessRunning(name));
    EXPECT_EQ(KillProcessByName(name), 0);
}

TEST(LocalSystem, RightsNamesAndAddresses)
{
    EXPECT_FALSE(RunElevated(QStringLiteral("/bin/true"), QString()));
    // Compared with the effective user id, so the test holds for root and for other users.
    EXPECT_EQ(IsElevated(), geteuid() == 0);
    EXPECT_EQ(IsAdministrator(), geteuid() == 0);
    EXPECT_FALSE(GetLocalComputerName().isEmpty());
    EXPECT_FALSE(GetLocalUserName().isEmpty());
    EXPECT_TRUE(GetLocalIPAddresses().contains(QStringLiteral("127.0.0.1")));
}

} // namespace
