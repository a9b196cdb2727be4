/*
 * Checks which files a settings export packs and which archive entries an import accepts, by
 * building folders and zip files in temporary places and comparing names and bytes afterwards.
 * Export chooses by name and folder and blanks secret values in the packed copy only. Import
 * writes the accepted entries into the data folder and passes over the others, but refuses the
 * whole archive when an entry's path leaves that folder or a name occurs twice. Each archive is
 * closed before it is imported, because a zip's directory is written last.
 */
#include "mainwindow/SettingsArchive.h"

#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(SettingsArchive, ExportPacksTheFolderOwnSettingsFilesWithoutSecrets)
{
    QTemporaryDir data;
    WriteFileBytes(data.filePath(QStringLiteral("Pellumo.ini")),
                   "[Feed]\r\nHost=1.2.3.4\r\nPassword=hunter2\r\n");
    // Has the same extension as the main settings file and lies beside it, yet stays out of the
    // archive: the extension alone does not decide.
    WriteFileBytes(data.filePath(QStringLiteral("RemoteSupport.ini")), "[Remote]\r\nKey=x\r\n");
    WriteFileBytes(data.filePath(QStringLiteral("Results.dbg")), "grid");
    WriteFileBytes(data.filePath(QStringLiteral("logging.config")), "Secret=s\r\nLevel=2\r\n");
    WriteFileBytes(data.filePath(QStringLiteral("Results.fields")), "Pos,Car");
    // An .ini file again, but in a subfolder; only files directly in the data folder are packed.
    WriteFileBytes(data.filePath(QStringLiteral("Logs/old.ini")), "[x]");
    WriteFileBytes(data.filePath(QStringLiteral("Databases/Race.abs")), "db");
    WriteFileBytes(data.filePath(QStringLiteral("notes.txt")), "n");

    QTemporaryDir out;
    const QString zip = SettingsArchive::proposedName(data.filePath(QStringLiteral("Pellumo")));
    EXPECT_EQ(zip, data.filePath(QStringLiteral("Pellumo_Settings.zip")));
    QString error;
    const QString archive = out.filePath(QStringLiteral("Pellumo_Settings.zip"));
    ASSERT_TRUE(SettingsArchive::exportTo(archive, data.path(), &error)) << error.toStdString();
    // The lists are compared in order, so a change in the sequence in which files are gathered
    // fails here too.
    EXPECT_EQ(ZipArchive::entryNames(archive),
              (QStringList{QStringLiteral("Pellumo.ini"), QStringLiteral("Results.dbg"),
                           QStringLiteral("logging.config"), QStringLiteral("Results.fields")}));
    // The key stays and only its value is emptied, while the host is kept. The packed text also
    // has its line ends turned from CR LF into LF.
    EXPECT_EQ(ZipArchive::readEntry(archive, QStringLiteral("Pellumo.ini")),
              QByteArray("[Feed]\nHost=1.2.3.4\nPassword=\n"));
    EXPECT_EQ(ZipArchive::readEntry(archive, QStringLiteral("logging.config")),
              QByteArray("Secret=\nLevel=2\n"));
    // The blanking must not reach the user's own file, which keeps its password and its line ends.
    EXPECT_EQ(FileBytes(data.filePath(QStringLiteral("Pellumo.ini"))),
              QByteArray("[Feed]\r\nHost=1.2.3.4\r\nPassword=hunter2\r\n"));
}

TEST(SettingsArchive, ImportReplacesSettingsFilesAndSkipsEverythingElse)
{
    QTemporaryDir source;
    WriteFileBytes(source.filePath(QStringLiteral("Pellumo.ini")), "[Display]\r\nTheme=Dark\r\n");
    WriteFileBytes(source.filePath(QStringLiteral("Race.tee")), "chart");
    QTemporaryDir out;
    const QString archive = out.filePath(QStringLiteral("s.zip"));
    {
        ZipArchive zip(archive);
        zip.addFile(source.filePath(QStringLiteral("Pellumo.ini")), QStringLiteral("Pellumo.ini"));
        zip.addFile(source.filePath(QStringLiteral("Race.tee")), QStringLiteral("Race.tee"));
        zip.addData("x", QStringLiteral("Logs/day.ini"));
        zip.addData("x", QStringLiteral("program.exe"));
        ASSERT_TRUE(zip.close());
    }
    QTemporaryDir data;
    WriteFileBytes(data.filePath(QStringLiteral("Pellumo.ini")), "[Display]\r\nTheme=Light\r\n");
    const ZipArchive::Extraction result = SettingsArchive::importFrom(archive, data.path());
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    // Two of the four entries are taken; the program and the file in a subfolder are skipped
    // without making the import fail.
    EXPECT_EQ(result.files.size(), 2);
    EXPECT_EQ(FileBytes(data.filePath(QStringLiteral("Pellumo.ini"))),
              QByteArray("[Display]\r\nTheme=Dark\r\n"));
    EXPECT_EQ(FileBytes(data.filePath(QStringLiteral("Race.tee"))), QByteArray("chart"));
    EXPECT_FALSE(QFile::exists(data.filePath(QStringLiteral("program.exe"))));
    EXPECT_FALSE(QFile::exists(data.filePath(QStringLiteral("Logs/day.ini"))));

    {
        ZipArchive zip(archive);
        // The acceptable entry comes first, so the unchanged theme below shows that a refused
        // archive leaves nothing of itself behind, not even the entries before the bad one.
        zip.addData("[Display]\r\nTheme=Evil\r\n", QStringLiteral("Pellumo.ini"));
        zip.addData("x", QStringLiteral("../outside.ini"));
        ASSERT_TRUE(zip.close());
    }
    EXPECT_FALSE(SettingsArchive::importFrom(archive, data.path()).ok);
    EXPECT_EQ(FileBytes(data.filePath(QStringLiteral("Pellumo.ini"))),
              QByteArray("[Display]\r\nTheme=Dark\r\n"));
    // Looks in the parent of the data folder, where the "../" entry would have landed.
    EXPECT_FALSE(QFile::exists(QFileInfo(data.path()).dir().filePath(QStringLiteral("outside.ini"))));
}

TEST(SettingsArchive, Issue131_ImportLeavesAccessAndUploadSettingsAloneAndTakesEachFileOnce)
{
    QTemporaryDir out;
    const QString archive = out.filePath(QStringLiteral("s.zip"));
    {
        ZipArchive zip(archive);
        zip.addData("[Display]\r\nTheme=Dark\r\n", QStringLiteral("Pellumo.ini"));
        zip.addData("[Server]\r\nSecret=theirs\r\n", QStringLiteral("RemoteSupport.ini"));
        // Both names of the logging settings are tried, as either could bring in someone else's
        // upload host.
        zip.addData("[FTP]\r\nHostName=their.host\r\n", QStringLiteral("Pellumo_logging.config"));
        zip.addData("[FTP]\r\nHostName=their.host\r\n", QStringLiteral("logging.config"));
        ASSERT_TRUE(zip.close());
    }
    QTemporaryDir data;
    WriteFileBytes(data.filePath(QStringLiteral("RemoteSupport.ini")), "[Server]\r\nSecret=ours\r\n");
    const ZipArchive::Extraction result = SettingsArchive::importFrom(archive, data.path());
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    // The result lists full target paths, not entry names, and leaves out the three skipped
    // entries although the import succeeded.
    EXPECT_EQ(result.files, QStringList{data.filePath(QStringLiteral("Pellumo.ini"))});
    // A skipped entry neither overwrites a file that is there nor, as the next two checks show,
    // creates one that is not.
    EXPECT_EQ(FileBytes(data.filePath(QStringLiteral("RemoteSupport.ini"))), "[Server]\r\nSecret=ours\r\n");
    EXPECT_FALSE(QFile::exists(data.filePath(QStringLiteral("logging.config"))));
    EXPECT_FALSE(QFile::exists(data.filePath(QStringLiteral("Pellumo_logging.config"))));

    // Two entries of one name: which one would win is no choice to make for the user.
    {
        ZipArchive zip(archive);
        zip.addData("[Display]\r\nTheme=First\r\n", QStringLiteral("Pellumo.ini"));
        // Written under a name of the same length and renamed in the raw bytes below. A zip holds
        // each name in the entry's header and in the directory at the end, and replace() changes
        // both; equal length keeps all offsets valid, and the checksum covers only the data.
        zip.addData("[Display]\r\nTheme=Other\r\n", QStringLiteral("Pellumo.inj"));
        ASSERT_TRUE(zip.close());
    }
    QFile file(archive);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray patched = file.readAll().replace("Pellumo.inj", "Pellumo.ini");
    // Reading left the position at the end. The patched bytes are as long as the old ones, so
    // writing from the start replaces the file completely.
    file.seek(0);
    file.write(patched);
    file.close();
    const ZipArchive::Extraction duplicate = SettingsArchive::importFrom(archive, data.path());
    EXPECT_FALSE(duplicate.ok);
    EXPECT_TRUE(duplicate.error.contains(QStringLiteral("two entries named Pellumo.ini")));
    // Still the theme from the first import of this test, so neither of the two entries was
    // written.
    EXPECT_EQ(FileBytes(data.filePath(QStringLiteral("Pellumo.ini"))), "[Display]\r\nTheme=Dark\r\n");
}

} // namespace
