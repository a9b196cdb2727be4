/*
 * Checks the pieces of the update check that need no network: comparing versions, building the
 * address to ask, reading the information file that comes back, and wording the messages.
 * Information files are written to a temporary folder and read through ReadUpdateInfo, whose
 * result also feeds UpdateInfoLines.
 */
#include "common/UpdateCheck.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

TEST(UpdateCheck, ComparesVersionsNumberByNumber)
{
    const struct
    {
        const char *offered;
        const char *current;
        bool newer;
    } cases[] = {
        {"1.10.0.0", "1.9.0.0", true},   {"1.4.2.17", "1.4.2.17", false}, {"N/A", "1.4.2.17", false},
        {"1.4.2.16", "1.4.2.17", false}, {"2", "1.9.9.9", true},          {"1.4.x.0", "1.0.0.0", false},
        {"1.4.2.18", "1.4.2", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NeedUpdateVersion(QString::fromLatin1(c.offered), QString::fromLatin1(c.current)), c.newer)
            << c.offered << " vs " << c.current;
    // The current version comes first here, while NeedUpdateVersion takes the offered one first.
    // Both are strings, so the compiler would not catch a swap.
    EXPECT_EQ(UpdateVersionText(QStringLiteral("1.9.0.0"), QStringLiteral("1.10.0.0")),
              QStringLiteral("Current: 1.9.0.0. New version available: 1.10.0.0."));
    EXPECT_EQ(UpdateVersionText(QStringLiteral("1.9.0.0"), QStringLiteral("1.9.0.0")),
              QStringLiteral("Current: 1.9.0.0 is up to date (1.9.0.0)."));
}

TEST(UpdateCheck, BuildsTheCheckAddressWithTheNamesIntact)
{
    // Without a host there is nothing to ask, and the address is empty.
    EXPECT_TRUE(UpdateCheckUrl(QString(), QStringLiteral("tt"), {}, {}, {}).isEmpty());
    const QUrl url =
        UpdateCheckUrl(QStringLiteral("updates.example"), QStringLiteral("ttanalysis"),
                       QStringLiteral("pit-1"), QStringLiteral("a&b c"), QStringLiteral("1.2.3.4 "));
    EXPECT_EQ(url.scheme(), QStringLiteral("https"));
    EXPECT_EQ(url.host(), QStringLiteral("updates.example"));
    EXPECT_EQ(url.path(), QStringLiteral("/updates/ttanalysis.txt"));
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("machine"), QUrl::FullyDecoded), QStringLiteral("pit-1"));
    // The ampersand has to be escaped in the address; left bare it would end the user value after
    // "a" and start another query item.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("user"), QUrl::FullyDecoded), QStringLiteral("a&b c"));
    // The version went in with a trailing blank, which is trimmed.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("version"), QUrl::FullyDecoded), QStringLiteral("1.2.3.4"));
}

TEST(UpdateCheck, ReadsTheInformationFileAndSurvivesABadDate)
{
    QTemporaryDir dir;
    // Each call truncates and rewrites the same file. It must be closed before ReadUpdateInfo
    // opens it by name, or the text could still sit in the write buffer.
    const auto write = [&](const QByteArray &text) {
        const QString name = dir.filePath(QStringLiteral("info.txt"));
        QFile file(name);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(text);
        file.close();
        return ReadUpdateInfo(name);
    };
    const UpdateInfo good =
        write("[Updater]\r\nVersion=1.10.0.0\r\ndate=05/01/2024\r\nURL=https://h/u/tt.zip\r\n");
    EXPECT_TRUE(good.found());
    // The date is read month first: 05/01/2024 is 1 May.
    EXPECT_EQ(good.date, QDate(2024, 5, 1));
    EXPECT_EQ(UpdateInfoLines(good),
              (QStringList{QStringLiteral("Version=1.10.0.0"), QStringLiteral("Updated 05/01/2024"),
                           QStringLiteral("URL:https://h/u/tt.zip")}));

    // A version is enough for the file to count as found. The unreadable date and the absent URL
    // are shown as "unknown" and "N/A", so the list keeps its three lines in the same positions.
    const UpdateInfo badDate = write("[Updater]\nVersion=1.10.0.0\ndate=yesterday\n");
    EXPECT_TRUE(badDate.found());
    EXPECT_FALSE(badDate.date.isValid());
    EXPECT_EQ(UpdateInfoLines(badDate).at(1), QStringLiteral("Updated unknown"));
    EXPECT_EQ(UpdateInfoLines(badDate).at(2), QStringLiteral("URL:N/A"));

    // A server's error page saved in place of the information file must not pass for an update.
    EXPECT_FALSE(write("<html><body>502 Bad Gateway</body></html>").found());
}

TEST(UpdateCheck, ProgressTextWithAndWithoutASize)
{
    EXPECT_EQ(DownloadProgressText(512, 1024), QStringLiteral("Downloading Update:512/1024 (50.00%)"));
    // With a total of 0 or -1, the value Qt reports for an unknown size, the total and the
    // percentage are left out, which also avoids a division by zero.
    EXPECT_EQ(DownloadProgressText(512, 0), QStringLiteral("Downloading Update:512"));
    EXPECT_EQ(DownloadProgressText(512, -1), QStringLiteral("Downloading Update:512"));
}

} // namespace
