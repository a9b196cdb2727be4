/*
 * Covers decisions around program start: which folders hold logs and databases, whether the feed
 * may be connected without being asked, and how the previous database is set aside. The rules on
 * settings and parameters are checked with plain values, while UsableFolder and
 * KeepPreviousDatabase work on real files in a temporary folder. The argument lists begin with the
 * program itself, as a process receives them.
 */
#include "mainwindow/StartupOptions.h"

#include "support/TestFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// An empty setting gives each kind of file its own subfolder of the data folder. A given one
// serves both kinds alike and gets a slash only if it has none, so "/var/timing" and
// "/var/timing/" end up the same.
TEST(StartupOptions, FoldersEndWithASlashAndFallBackToTheDataFolder)
{
    const QString data = QStringLiteral("/data/");
    const struct
    {
        const char *setting;
        const char *logFolder;
        const char *databaseFolder;
    } cases[] = {
        {"", "/data/Logfiles/", "/data/Databases/"},
        {"/var/timing", "/var/timing/", "/var/timing/"},
        {"/var/timing/", "/var/timing/", "/var/timing/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setting);
        EXPECT_EQ(LogFolderFromSetting(QString::fromUtf8(c.setting), data), QString::fromUtf8(c.logFolder));
        EXPECT_EQ(DatabaseFolderFromSetting(QString::fromUtf8(c.setting), data),
                  QString::fromUtf8(c.databaseFolder));
    }
}

// The last two rows hold a stopping word with more text around it, so a mere substring search
// would fail them.
TEST(StartupOptions, OnlyAWholeOfflineOrOdranParameterStopsTheAutomaticConnection)
{
    const struct
    {
        QStringList arguments;
        bool allowed;
    } cases[] = {
        {{"/opt/tarvosk-analysis"}, true},
        {{"/opt/tarvosk-analysis", "-offline"}, false},
        {{"/opt/tarvosk-analysis", "-Odran"}, false},
        {{"/opt/tarvosk-analysis", "-offline-later"}, true},
        {{"/opt/tarvosk-analysis", "x-ODRAN"}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        EXPECT_EQ(AutomaticConnectionAllowed(c.arguments), c.allowed);
    }
}

TEST(StartupOptions, AFolderThatCannotBeMadeFallsBackThenToTheDataFolder)
{
    QTemporaryDir dir;
    const QString data = dir.path() + u'/';
    // A plain file stands where a folder would be needed, so "file/sub/" cannot be made, whatever
    // rights the test runs with.
    QFile blocker(data + QStringLiteral("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString unmakeable = data + QStringLiteral("file/sub/");
    EXPECT_EQ(UsableFolder(data + QStringLiteral("logs/"), data + QStringLiteral("Logfiles/"), data),
              data + QStringLiteral("logs/"));
    // The folder did not exist before, so UsableFolder makes it rather than only testing for it.
    EXPECT_TRUE(QFileInfo(data + QStringLiteral("logs")).isDir());
    EXPECT_EQ(UsableFolder(unmakeable, data + QStringLiteral("Databases/"), data),
              data + QStringLiteral("Databases/"));
    // When both the wanted folder and its replacement fail, the data folder is the last resort.
    EXPECT_EQ(UsableFolder(unmakeable, unmakeable, data), data);
}

TEST(StartupOptions, ThePreviousDatabaseIsKeptUnlessARunningInstanceHoldsIt)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    const auto write = [&](const QString &name, const QByteArray &content) {
        WriteFileBytes(folder + name, content);
    };
    const auto read = [&](const QString &name) { return FileBytes(folder + name); };
    EXPECT_FALSE(KeepPreviousDatabase(folder, QStringLiteral("pellumo.abs"))); // nothing to keep

    write(QStringLiteral("pellumo.abs"), "previous");
    write(QStringLiteral("pellumo.abs-wal"), "its log");
    write(QStringLiteral("lastdatabase.abs"), "older");
    {
        // The lock is named after the database file and held only within this block. While it is
        // held, the call must leave both databases as they are; once it is released, the same call
        // succeeds.
        QLockFile running(folder + QStringLiteral("pellumo.abs.lock"));
        ASSERT_TRUE(running.tryLock(0));
        EXPECT_FALSE(KeepPreviousDatabase(folder, QStringLiteral("pellumo.abs")));
        EXPECT_EQ(read(QStringLiteral("lastdatabase.abs")), "older");
        EXPECT_EQ(read(QStringLiteral("pellumo.abs")), "previous");
    }
    EXPECT_TRUE(KeepPreviousDatabase(folder, QStringLiteral("pellumo.abs")));
    EXPECT_EQ(read(QStringLiteral("lastdatabase.abs")), "previous");
    // The side file moves along under the new base name, so that it still belongs to its database.
    EXPECT_EQ(read(QStringLiteral("lastdatabase.abs-wal")), "its log");
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("pellumo.abs")));
}

// Any part of a parameter matches: "STALL" is found inside "-Installing". "UPDATING" occurs only
// in the program's path, which is not searched.
TEST(CommandLineHas, SearchesTheParametersButNotTheProgramInAnyCase)
{
    const QStringList arguments = {QStringLiteral("/opt/UPDATING/pellumo"), QStringLiteral("-Installing")};
    EXPECT_TRUE(CommandLineHas(arguments, QStringLiteral("installing")));
    EXPECT_TRUE(CommandLineHas(arguments, QStringLiteral("STALL")));
    EXPECT_FALSE(CommandLineHas(arguments, QStringLiteral("UPDATING")));
}

// Each refused case differs from the first, accepted one in a single argument, so each condition
// is shown to stop the connection by itself.
TEST(StartupOptions, ActivationReconnectsOnlyAClosedFeedWithoutBridgeOrOdranParameter)
{
    const QStringList plain = {QStringLiteral("pellumo")};
    // Contains the word without being it: the activation check finds it inside the parameter,
    // while AutomaticConnectionAllowed wants the whole parameter to match.
    const QStringList odran = {QStringLiteral("pellumo"), QStringLiteral("--with-odran-feed")};
    EXPECT_TRUE(ActivationConnectsFeed(true, true, false, plain));
    EXPECT_FALSE(ActivationConnectsFeed(false, true, false, plain)); // the connect item unchecked
    EXPECT_FALSE(ActivationConnectsFeed(true, false, false, plain)); // already connected
    EXPECT_FALSE(ActivationConnectsFeed(true, true, true, plain));   // the bridge carries the timing
    // Such a parameter leaves the automatic connection of the first show on, but keeps activations off.
    EXPECT_TRUE(AutomaticConnectionAllowed(odran));
    EXPECT_FALSE(ActivationConnectsFeed(true, true, false, odran));
}
