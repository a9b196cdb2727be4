/*
 * Checks writing, listing, reading and extracting zip archives with ZipArchive. Packing tests go
 * through addFile and close and then read the result back with the static functions. Extraction
 * tests build their input directly with libzip, which allows entries such as links and parent
 * paths, and some then damage the raw bytes. The rule behind the refusal tests is all or nothing:
 * one bad entry means an error text, an empty file list and an untouched output folder.
 */
#include "common/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

namespace {

TEST(ZipArchive, PacksFilesAndReplacesAnOlderArchive)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("Race (R1).log"));
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The literal is split after \xA6 because a hex escape takes every hex digit that follows and
    // would swallow the "1". Each line has 6 bytes, so the feed is 6000 bytes long.
    const QByteArray feed = QByteArray("$H\xA6"
                                       "1\r\n")
                                .repeated(1000);
    file.write(feed);
    file.close();
    const QString archive = dir.filePath(QStringLiteral("Race (R1).zip"));
    QFile old(archive);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The target already exists and is no archive, so it has to be replaced and cannot be opened
    // for adding entries.
    old.write("not a zip");
    old.close();

    ZipArchive zip(archive);
    ASSERT_TRUE(zip.addFile(log, QStringLiteral("Race (R1).log"))) << zip.errorString().toStdString();
    ASSERT_TRUE(zip.close()) << zip.errorString().toStdString();
    EXPECT_EQ(ZipArchive::entryNames(archive), QStringList{QStringLiteral("Race (R1).log")});
    EXPECT_EQ(ZipArchive::readEntry(archive, QStringLiteral("Race (R1).log")), feed);
    // Below 600 bytes for 6000 of input, which holds only if the entry was compressed.
    EXPECT_LT(QFile(archive).size(), feed.size() / 10);

    // An archive closed without entries is still written, as an empty one.
    ZipArchive empty(archive);
    ASSERT_TRUE(empty.close()) << empty.errorString().toStdString();
    // 22 bytes is the size of the end-of-central-directory record without a comment, which is all
    // an empty zip contains.
    EXPECT_EQ(QFile(archive).size(), 22);
    EXPECT_TRUE(ZipArchive::extract(archive, dir.filePath(QStringLiteral("out"))).ok);
}

TEST(ZipArchive, AMissingFileFailsTheCloseAndLeavesNoArchive)
{
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("x.zip"));
    {
        ZipArchive zip(archive);
        // The missing file may be reported by addFile or not until close; either is accepted, but
        // one of them must fail.
        EXPECT_FALSE(
            zip.addFile(dir.filePath(QStringLiteral("missing.log")), QStringLiteral("missing.log")) &&
            zip.close());
        EXPECT_FALSE(zip.errorString().isEmpty());
    }
    // Looked at after the block so that the destructor has run as well and cannot have left a file
    // behind.
    EXPECT_FALSE(QFile::exists(archive));
    EXPECT_TRUE(ZipArchive::entryNames(archive).isEmpty());
}

// An archive of the given entries; a name starting with "@" becomes a symbolic link to the entry's text.
QString archiveOf(const QTemporaryDir &dir, const QList<std::pair<QString, QByteArray>> &entries,
                  zip_int32_t method = ZIP_CM_DEFAULT)
{
    const QString path = dir.filePath(QStringLiteral("in.zip"));
    int code = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    for (const auto &[name, bytes] : entries) {
        const bool link = name.startsWith(u'@');
        // The final 0 means libzip neither owns nor frees the buffer. It reads the bytes no
        // earlier than zip_close, so the entries must live until then, which they do as the
        // caller's argument.
        zip_source_t *source = zip_source_buffer(zip, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        const zip_int64_t index =
            zip_file_add(zip, (link ? name.mid(1) : name).toUtf8().constData(), source, 0);
        zip_set_file_compression(zip, zip_uint64_t(index), method, 0);
        // The Unix file mode belongs in the upper 16 bits of the external attributes, hence the
        // shift. Without the link type there the entry would be an ordinary file.
        if (link)
            zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(S_IFLNK | 0777) << 16);
    }
    zip_close(zip);
    return path;
}

TEST(ZipArchive, ExtractsIntoItsFolderAndSubfolders)
{
    QTemporaryDir dir;
    const QString zip = archiveOf(dir, {{QStringLiteral("race.log"), "$H\r\n"},
                                        {QStringLiteral("maps/track.ini"), "[Track]\r\n"},
                                        {QStringLiteral("notes.txt"), "old"}});
    const QString out = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    QFile existing(out + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    // Despite the wording, "replaced" is the text already on disk and "old" the one in the
    // archive, which must win.
    existing.write("replaced");
    existing.close();

    const ZipArchive::Extraction all = ZipArchive::extract(zip, out);
    ASSERT_TRUE(all.ok) << all.error.toStdString();
    // Full paths in archive order. The maps folder has no entry of its own, so extraction has to
    // create it.
    EXPECT_EQ(all.files,
              (QStringList{out + QStringLiteral("/race.log"), out + QStringLiteral("/maps/track.ini"),
                           out + QStringLiteral("/notes.txt")}));
    EXPECT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), QByteArray("old"));

    const ZipArchive::Extraction some = ZipArchive::extract(
        zip, out, [](const QString &name) { return name.endsWith(QStringLiteral(".log")); });
    EXPECT_EQ(some.files, QStringList{out + QStringLiteral("/race.log")});
}

TEST(ZipArchive, AnEntryOutsideTheFolderOrTooLargeRefusesTheWholeArchive)
{
    // Each row pairs an entry name with a size cap. The names cover parent steps, absolute paths,
    // a backslash, a drive letter and a link; the last is a harmless name whose 19 bytes exceed a
    // cap of 10.
    const std::pair<const char *, qint64> cases[] = {
        {"../x.log", ZipArchive::MaxExtractedBytes},
        {"/x.log", ZipArchive::MaxExtractedBytes},
        {"a/../../x.log", ZipArchive::MaxExtractedBytes},
        {"..\\x.log", ZipArchive::MaxExtractedBytes},
        {"C:/x.log", ZipArchive::MaxExtractedBytes},
        {"@link.log", ZipArchive::MaxExtractedBytes},
        {"big.log", 10},
    };
    for (const auto &[name, cap] : cases) {
        SCOPED_TRACE(name);
        QTemporaryDir dir;
        // A good entry comes first, so an extraction that wrote files while still checking would
        // leave first.log behind.
        const QString zip = archiveOf(dir, {{QStringLiteral("first.log"), "$H\r\n"},
                                            {QString::fromUtf8(name), QByteArray("/etc/passwd........")}});
        // Two levels deep, so that ../x.log would land in "a", still inside the temporary folder,
        // where the last check looks for it.
        const QString out = dir.filePath(QStringLiteral("a/b"));
        QDir().mkpath(out);
        const ZipArchive::Extraction result = ZipArchive::extract(zip, out, {}, cap);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.isEmpty());
        EXPECT_TRUE(result.files.isEmpty());
        EXPECT_TRUE(QDir(out).isEmpty());
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("a/x.log"))));
    }
}

// The archive's bytes with every header of entry `name` changed by `patch`, given the offset of the entry's
// CRC in that header: the local header's and the central directory's.
QByteArray patchedHeaders(QByteArray zip, const QByteArray &name,
                          const std::function<void(QByteArray &, qsizetype crc)> &patch)
{
    // The offsets count from the signature: CRC at 14 and name at 30 in a local header, 16 and 46
    // in a central one. The search resumes after the 4 signature bytes. Just the first name.size()
    // bytes of the stored name are compared, so a longer name with the same start would match too.
    // The patch must keep the length, or the offsets stored in the archive would no longer fit.
    for (const auto &[signature, crc, nameAt] :
         {std::tuple{QByteArray("PK\x03\x04"), 14, 30}, std::tuple{QByteArray("PK\x01\x02"), 16, 46}}) {
        for (qsizetype at = zip.indexOf(signature); at >= 0; at = zip.indexOf(signature, at + 4))
            if (zip.mid(at + nameAt, name.size()) == name)
                patch(zip, at + crc);
    }
    return zip;
}

TEST(ZipArchive, Issue131_ABrokenEntryFailsTheWholeExtractionWithItsReasonAndWritesNothing)
{
    // Raises the lowest byte of the little-endian size. The entry has 22 bytes, so it becomes 32
    // with no carry into the next byte.
    const auto grow = [](QByteArray &zip, qsizetype crc) {
        // The uncompressed size follows the CRC and the compressed size.
        zip[crc + 8] = char(zip[crc + 8] + 10);
    };
    struct Case
    {
        const char *name;
        std::function<QByteArray(const QByteArray &)> damage;
        const char *reason;
    };
    const Case cases[] = {
        {"wrong checksum",
         [](QByteArray zip) {
             // Changes one letter of the stored text and leaves its length and recorded CRC alone,
             // so nothing but the checksum disagrees.
             zip[zip.indexOf("Password=kept")] = 'p';
             return zip;
         },
         "other.ini: CRC error"},
        {"shorter than announced",
         [&grow](const QByteArray &zip) { return patchedHeaders(zip, "other.ini", grow); },
         "other.ini: ends after 22 of its 32 bytes"},
        {"two entries of one name", [](QByteArray zip) { return zip.replace("other.ini", "first.ini"); },
         "Refused zip archive with two entries named first.ini"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        // Stored without compression so that the entry's text appears literally in the archive and
        // can be found and changed there. The two names are equally long, so renaming one to the
        // other shifts no offsets.
        const QString zip = archiveOf(dir,
                                      {{QStringLiteral("first.ini"), "[A]\r\nB=1\r\n"},
                                       {QStringLiteral("other.ini"), "[FTP]\r\nPassword=kept\r\n"}},
                                      ZIP_CM_STORE);
        QFile file(zip);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const QByteArray damaged = c.damage(file.readAll());
        // Back to the start to overwrite in place. Every damage keeps the length, so no old bytes
        // remain at the end.
        file.seek(0);
        file.write(damaged);
        file.close();
        const QString out = dir.filePath(QStringLiteral("out"));
        QDir().mkpath(out);
        // The archive's first entry is intact in the first two cases and bears this name, so the
        // old text survives only if no file is replaced before the later entry has been checked.
        QFile kept(out + QStringLiteral("/first.ini"));
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
        kept.write("old");
        kept.close();

        const ZipArchive::Extraction result = ZipArchive::extract(zip, out);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.error.startsWith(QLatin1String(c.reason))) << result.error.toStdString();
        EXPECT_TRUE(result.files.isEmpty());
        // Hidden files are listed too, so a leftover temporary file with a leading dot would also
        // fail the test.
        EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("first.ini")});
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("old"));
    }
}

} // namespace
