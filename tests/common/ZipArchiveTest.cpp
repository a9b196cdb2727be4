#include "common/ZipArchive.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ZipArchive, PacksFilesAndReplacesAnOlderArchive)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("Race (R1).log"));
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray feed = QByteArray("$H\xA6"
                                       "1\r\n")
                                .repeated(1000);
    file.write(feed);
    file.close();
    const QString archive = dir.filePath(QStringLiteral("Race (R1).zip"));
    QFile old(archive);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("not a zip");
    old.close();

    ZipArchive zip(archive);
    ASSERT_TRUE(zip.addFile(log, QStringLiteral("Race (R1).log"))) << zip.errorString().toStdString();
    ASSERT_TRUE(zip.close()) << zip.errorString().toStdString();
    EXPECT_EQ(ZipArchive::entryNames(archive), QStringList{QStringLiteral("Race (R1).log")});
    EXPECT_EQ(ZipArchive::readEntry(archive, QStringLiteral("Race (R1).log")), feed);
    EXPECT_LT(QFile(archive).size(), feed.size() / 10);
}

TEST(ZipArchive, AMissingFileFailsTheCloseAndLeavesNoArchive)
{
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("x.zip"));
    {
        ZipArchive zip(archive);
        EXPECT_FALSE(
            zip.addFile(dir.filePath(QStringLiteral("missing.log")), QStringLiteral("missing.log")) &&
            zip.close());
        EXPECT_FALSE(zip.errorString().isEmpty());
    }
    EXPECT_FALSE(QFile::exists(archive));
    EXPECT_TRUE(ZipArchive::entryNames(archive).isEmpty());
}

} // namespace
