#include "mainwindow/StartupOptions.h"

#include <gtest/gtest.h>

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
