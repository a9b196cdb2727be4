/*
 * Builds small zips in temporary folders, unpacks them with ReplayArchive::extract and checks the
 * file it picks for replay, its error text and what then lies on disk. The entries share the same
 * content, so names and their order decide the outcome.
 */
#include "input/ReplayArchive.h"

#include "common/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString zipOf(const QTemporaryDir &dir, const QStringList &names)
{
    const QString path = dir.filePath(QStringLiteral("session.zip"));
    ZipArchive zip(path);
    for (const QString &name : names)
        zip.addData("$H\r\n", name);
    EXPECT_TRUE(zip.close());
    return path;
}

TEST(ReplayArchive, TheFirstLogElseTheFirstTextIsReplayedAndEveryEntryLiesBesideTheZip)
{
    struct Case
    {
        QStringList entries;
        QString replayed;
    };
    const Case cases[] = {
        {{QStringLiteral("notes.txt"), QStringLiteral("race.log"), QStringLiteral("b.log")},
         QStringLiteral("race.log")},
        {{QStringLiteral("readme.md"), QStringLiteral("feed.TXT")}, QStringLiteral("feed.TXT")},
        {{QStringLiteral("readme.md")}, QString()},
    };
    // Entry order decides, not the alphabet: race.log wins over b.log because it comes earlier in
    // the zip, and feed.TXT shows that the ending may be in capitals. With readme.md alone,
    // nothing is replayed, yet that is no error.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entries.join(u' ').toStdString());
        QTemporaryDir dir;
        const ReplayArchive archive = ReplayArchive::extract(zipOf(dir, c.entries));
        EXPECT_TRUE(archive.error.isEmpty());
        EXPECT_EQ(archive.replayFile, c.replayed.isEmpty() ? QString() : dir.filePath(c.replayed));
        for (const QString &entry : c.entries)
            EXPECT_TRUE(QFile::exists(dir.filePath(entry)));
    }
}

TEST(ReplayArchive, AnEntryOutsideTheFolderExtractsNothing)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("zips")));
    const QString zip = dir.filePath(QStringLiteral("zips/session.zip"));
    // The zip moves one folder down so that "../x.log" would land inside the temporary folder,
    // where its absence can be checked. The harmless race.log comes first and must stay unwritten
    // too.
    QFile::rename(zipOf(dir, {QStringLiteral("race.log"), QStringLiteral("../x.log")}), zip);
    const ReplayArchive archive = ReplayArchive::extract(zip);
    EXPECT_TRUE(archive.replayFile.isEmpty());
    EXPECT_TRUE(archive.error.contains(QStringLiteral("../x.log")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("zips/race.log"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.log"))));
}

} // namespace
