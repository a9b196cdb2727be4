/*
 * Packs a settings folder, a crash folder and a log into a zip, then checks which files went in
 * and that secrets did not. A second test sets the modification times of some logs and checks
 * which of them each choice by age returns. Both tests create their files with writeFile in a
 * temporary folder, which is deleted at the end of the test.
 */
#include "common/DiagnosticPackage.h"

#include "common/ZipArchive.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// An invalid `written`, which is the default, leaves the file with the time of its writing. The
// function returns void because the ASSERT macros need that.
void writeFile(const QString &fileName, const QByteArray &bytes, const QDateTime &written = {})
{
    ASSERT_NO_FATAL_FAILURE(WriteFileBytes(fileName, bytes));
    if (written.isValid()) {
        QFile file(fileName);
        // The time can only be set on an open file, and ReadWrite opens it without emptying it.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(written, QFileDevice::FileModificationTime);
    }
}

TEST(DiagnosticPackage, PacksSettingsAndReportsWithoutSecrets)
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    const QString crashes = dir.filePath(QStringLiteral("crashes"));
    writeFile(data + QStringLiteral("/main.ini"),
              "[FTP]\nHostName=h\nPassword=hunter2\n[Encryption]\nSalt=abc\n");
    writeFile(data + QStringLiteral("/RemoteSupport.ini"), "[Remote]\nUser=me\n");
    writeFile(data + QStringLiteral("/layouts/race.tee"), "layout");
    writeFile(data + QStringLiteral("/notes.txt"), "not packed");
    writeFile(crashes + QStringLiteral("/crash.el"), "report");
    writeFile(dir.filePath(QStringLiteral("logs/race.log")), "$H feed");

    const QString archive =
        DiagnosticArchiveName(data, QStringLiteral("Team"), QStringLiteral("/opt/tt/ttanalysis"),
                              QDateTime(QDate(2026, 12, 13), QTime(16, 5, 9)));
    // The name joins the team, the date, the time with two digits for each part (16:05:09 gives
    // 160509) and the last part of the program's path.
    EXPECT_EQ(QFileInfo(archive).fileName(),
              QStringLiteral("Team_2026-12-13_160509_ttanalysis_debugfiles.zip"));
    QString error;
    ASSERT_TRUE(BuildDiagnosticArchive(archive, crashes, data,
                                       {dir.filePath(QStringLiteral("logs/race.log"))}, &error))
        << error.toStdString();
    QStringList entries = ZipArchive::entryNames(archive);
    entries.sort();
    // The list is sorted first, so the order inside the zip does not matter. The crash report and
    // the log lie at the top under their bare names, while race.tee keeps its subfolder.
    // RemoteSupport.ini and notes.txt are left out.
    EXPECT_EQ(entries, (QStringList{QStringLiteral("crash.el"), QStringLiteral("layouts/race.tee"),
                                    QStringLiteral("main.ini"), QStringLiteral("race.log")}));
    const QByteArray settings = ZipArchive::readEntry(archive, QStringLiteral("main.ini"));
    EXPECT_TRUE(settings.contains("HostName=h"));
    EXPECT_FALSE(settings.contains("hunter2"));
    EXPECT_FALSE(settings.contains("abc"));
    EXPECT_EQ(ZipArchive::readEntry(archive, QStringLiteral("race.log")), QByteArray("$H feed"));
}

TEST(DiagnosticPackage, PicksLogsByAge)
{
    QTemporaryDir dir;
    const QDateTime now = QDateTime::currentDateTime();
    writeFile(dir.filePath(QStringLiteral("a.log")), "a", now.addSecs(-3600));
    writeFile(dir.filePath(QStringLiteral("b.log")), "b", now.addDays(-3));
    writeFile(dir.filePath(QStringLiteral("c.log")), "c", now.addDays(-30));
    writeFile(dir.filePath(QStringLiteral("d.txt")), "d", now);
    // Folders are cut off and the names joined in the order they were returned, so the checks
    // below depend on that order too.
    const auto names = [&](LogChoice choice) {
        QStringList files = DiagnosticLogs(dir.path(), choice, now);
        for (QString &file : files)
            file = QFileInfo(file).fileName();
        return files.join(QLatin1Char(','));
    };
    // The logs are an hour, three days and thirty days old. d.txt has the newest time but is in
    // none of the lists, as it is not a .log file.
    EXPECT_EQ(names(LogChoice::All), QStringLiteral("a.log,b.log,c.log"));
    EXPECT_EQ(names(LogChoice::LastWeek), QStringLiteral("a.log,b.log"));
    EXPECT_EQ(names(LogChoice::Today), QStringLiteral("a.log"));
    EXPECT_EQ(names(LogChoice::None), QString());
}

} // namespace
