#include "common/BoundedFileRead.h"

#include "support/LargestAllocation.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

} // namespace

// A file up to the limit is read whole; one byte more is refused with the limit, a file that cannot be
// opened with the system's reason.
TEST(BoundedFileReadTest, ReadsUpToTheLimitAndRefusesMore)
{
    QTemporaryDir dir;
    struct Case
    {
        const char *name;
        qsizetype size;
        qint64 limit;
        const char *refusal; // empty when the file is read
    };
    const Case cases[] = {
        {"empty", 0, 10, ""},
        {"small", 3, 10, ""},
        {"at the limit", 10, 10, ""},
        {"a byte over", 11, 10, "larger than 10 bytes"},
        {"over whole MiB", 2 * 1024 * 1024 + 1, 2 * 1024 * 1024, "larger than 2 MiB"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes(c.size, 'x');
        QString error;
        const std::optional<QByteArray> read =
            ReadBoundedFile(writeFile(dir, QString::fromLatin1(c.name), bytes), c.limit, &error);
        if (*c.refusal) {
            EXPECT_FALSE(read);
            EXPECT_EQ(error.toStdString(), c.refusal);
        } else {
            ASSERT_TRUE(read) << error.toStdString();
            EXPECT_EQ(*read, bytes);
        }
    }
    QString error;
    EXPECT_FALSE(ReadBoundedFile(dir.filePath(QStringLiteral("missing")), 10, &error));
    EXPECT_FALSE(error.isEmpty());
}

// A small file under a large limit costs a buffer of its own size, not one of the limit's (issue 161).
TEST(BoundedFileReadTest, Issue161ASmallFileCostsNoBufferOfTheLimitsSize)
{
    if (!LargestAllocation::available())
        GTEST_SKIP() << "allocations are seen under the address sanitizer only";
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("small"), QByteArray(2000, 'x'));
    LargestAllocation largest;
    const std::optional<QByteArray> read = ReadBoundedFile(path, 256 * 1024 * 1024, nullptr);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size(), 2000);
    EXPECT_LT(largest.bytes(), 1024u * 1024u);
}
