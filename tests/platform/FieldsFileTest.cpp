/*
 * Checks that a list of titles, one per line, survives writing and reading, and that the reader
 * copes with several encodings and keeps to its limits. Files are made in a temporary folder,
 * either by WriteFieldsFile or byte by byte through writeBytes.
 */
#include "platform/FieldsFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each call overwrites the same x.fields. The file closes on return, so the bytes are on disk
// before the caller reads them.
QString writeBytes(const QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString path = dir.filePath(QStringLiteral("x.fields"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

} // namespace

TEST(FieldsFileTest, ReadsEveryEncodingItMayMeet)
{
    QTemporaryDir dir;
    const QStringList titles = {QStringLiteral("Nr"), QStringLiteral("±"), QStringLiteral("Gap2Us")};
    const QString path = dir.filePath(QStringLiteral("t.fields"));
    ASSERT_TRUE(WriteFieldsFile(path, titles));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_FALSE(written.readAll().startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(ReadFieldsFile(path, {}), titles);

    const struct
    {
        const char *name;
        // The UTF-16 row gives its length, 2 + 8 + 2 = 12 bytes, because the text holds zero bytes
        // and would otherwise end at the first.
        QByteArray bytes;
    } cases[] = {
        {"UTF-8 with mark", QByteArray("\xEF\xBB\xBFNr\r\n\xC2\xB1\r\n")},
        {"UTF-16 LE with mark", QByteArray("\xFF\xFEN\0r\0\r\0\n\0\xB1\0", 12)},
        {"8-bit, LF only", QByteArray("Nr\n\xB1")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReadFieldsFile(writeBytes(dir, c.bytes), {}), QStringList({"Nr", "±"})) << c.name;
}

TEST(FieldsFileTest, LimitsCutTitlesAndRefuseBigFiles)
{
    QTemporaryDir dir;
    const QString path = writeBytes(dir, "a\nb\nc\n");
    // The first limit is in bytes, the second in titles: here the third title is cut, while below
    // 6 bytes exceed 4 and the whole file is refused.
    EXPECT_EQ(ReadFieldsFile(path, {1024, 2}), QStringList({"a", "b"}));
    QString error;
    EXPECT_FALSE(ReadFieldsFile(path, {4, 20}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(ReadFieldsFile(dir.filePath(QStringLiteral("missing")), {}));
}
