/*
 * Exercises the address list file and the folder cleanup helpers on real files in a temporary
 * folder that goes away with each test. The address tests compare the bytes on disk as well as the
 * lines read back. The cleanup tests cover the choice of files by pattern less a list of spared
 * ones, the check of the folder, and the deletion with a caption for each file.
 */
#include "setup/editor/AddressHistory.h"

#include "setup/editor/FolderCleanup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// ASSERT_TRUE leaves only this helper, so the calling test carries on after a failed open. The
// file is closed when the helper returns, so the bytes can be read back at once.
void writeBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened reads as empty, just like a file without content.
QByteArray readBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(AddressHistoryTest, LinesRoundTripWithCrLfAndKeepTheirEmptyLines)
{
    QTemporaryDir dir;
    const QString file = AddressHistoryFile(dir.path() + u'/');
    EXPECT_TRUE(file.endsWith(u"/ServerAddress.txt"));
    // Nothing has been written yet: a missing file is an empty history.
    EXPECT_TRUE(ReadAddressHistory(file).isEmpty());

    const QStringList lines{QStringLiteral("10.0.0.5"), QString(), QStringLiteral("feed.example")};
    QString error;
    ASSERT_TRUE(WriteAddressHistory(file, lines, &error)) << error.toStdString();
    // The last line gets its CR LF too, and that final pair must not come back as a fourth, empty
    // line.
    EXPECT_EQ(readBytes(file), QByteArray("10.0.0.5\r\n\r\nfeed.example\r\n"));
    EXPECT_EQ(ReadAddressHistory(file), lines);
}

TEST(AddressHistoryTest, OlderFilesReadInTheWindowsCodePage)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ServerAddress.txt"));
    // The byte E9 followed by a hyphen is not valid UTF-8, but it is é in Windows-1252. The text
    // also has a bare LF and no ending on its last line, and both lines must still be read.
    writeBytes(file, QByteArray("caf\xE9-host\n127.0.0.1"));
    EXPECT_EQ(ReadAddressHistory(file),
              (QStringList{QStringLiteral("café-host"), QStringLiteral("127.0.0.1")}));
}

TEST(AddressHistoryTest, AFailedWriteSaysWhyAndLeavesTheFile)
{
    QTemporaryDir dir;
    // The folder "missing" is not created, so the file cannot be opened for writing.
    const QString blocked = dir.filePath(QStringLiteral("missing/ServerAddress.txt"));
    QString error;
    EXPECT_FALSE(WriteAddressHistory(blocked, {QStringLiteral("A")}, &error));
    EXPECT_TRUE(error.contains(blocked));
}

TEST(FolderCleanupTest, OnlyMatchingFilesOfTheFolderItselfAndNoneSpared)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    for (const char *name : {"a.log", "b.log", "running.log", "keep.txt", "s.abs", "s.abs-journal", "t.bin"})
        writeBytes(folder + QLatin1String(name), "x");
    // A folder whose own name fits *.log: neither it nor the file inside it may be listed.
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("sub.log")));
    writeBytes(folder + QStringLiteral("sub.log/c.log"), "x");

    EXPECT_EQ(FilesToClean(folder, {QStringLiteral("*.log")}, {folder + QStringLiteral("running.log")}),
              (QStringList{folder + QStringLiteral("a.log"), folder + QStringLiteral("b.log")}));
    // The database's own files serve as the spared list, so s.abs fits *.abs and is still held
    // back.
    const QStringList database = DatabaseFilesOf(folder + QStringLiteral("s.abs"));
    EXPECT_TRUE(database.contains(folder + QStringLiteral("s.abs-journal")));
    EXPECT_EQ(FilesToClean(folder, {QStringLiteral("*.abs"), QStringLiteral("*.bin")}, database),
              (QStringList{folder + QStringLiteral("t.bin")}));
}

TEST(FolderCleanupTest, OnlyAnExistingFolderIsCleaned)
{
    QTemporaryDir dir;
    EXPECT_FALSE(CleanupFolderProblem(QString()).isEmpty());
    EXPECT_FALSE(CleanupFolderProblem(QStringLiteral("  ")).isEmpty());
    EXPECT_FALSE(CleanupFolderProblem(dir.filePath(QStringLiteral("gone"))).isEmpty());
    EXPECT_TRUE(CleanupFolderProblem(dir.path() + u'/').isEmpty());
}

TEST(FolderCleanupTest, EachFileIsReportedAndAFailureDoesNotStopTheRest)
{
    QTemporaryDir dir;
    const QString kept = dir.filePath(QStringLiteral("a.log"));
    const QString gone = dir.filePath(QStringLiteral("already-gone.log"));
    writeBytes(kept, "x");
    QStringList captions;
    // The missing file comes first, so the second caption proves that the loop went on. The result
    // counts only the files deleted, here 1 of 2.
    EXPECT_EQ(DeleteFiles({gone, kept}, [&](const QString &caption) { captions.append(caption); }), 1);
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Not Deleted: ") + QDir::toNativeSeparators(gone),
                                     QStringLiteral("Deleted: ") + QDir::toNativeSeparators(kept)}));
    EXPECT_FALSE(QFile::exists(kept));
}

} // namespace
