/*
 * Checks three separate helpers: cleaning and shortening file names, turning points around a
 * centre, and reading UTF-16 text into lines. The name tests go from replacing single characters
 * to the length limit and to sharing that limit among several parts. The text test writes the same
 * lines in different byte orders and expects the same list from each.
 */
#include "common/FileNames.h"
#include "common/PointRotation.h"
#include "common/Utf16TextFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <numbers>

TEST(FileNames, DashAndSanitize)
{
    // The slash becomes an underscore, while the colon and the blank each become a dash, hence the
    // two dashes in a row.
    EXPECT_EQ(DashFileName(QStringLiteral("A/B: C")), QStringLiteral("A_B--C"));
    EXPECT_EQ(DashFileName(QStringLiteral("a\\b*c?d\"e<f>g|h")), QStringLiteral("a-b-c-d-e-f-g-h"));
    // Blanks at the ends are trimmed but those inside stay, unlike with DashFileName.
    EXPECT_EQ(SanitizeFileName(QStringLiteral("  A/B: C  ")), QStringLiteral("A_B_ C"));
    EXPECT_EQ(SanitizeFileName(QStringLiteral("\t\"x*y\x01z?\"\r\n")), QStringLiteral("_x_y_z__"));
    // Names from the feed must not climb out of the folder they are put in.
    EXPECT_EQ(SanitizeFileName(QStringLiteral(" .. ")), QStringLiteral("__"));
    // With the slash replaced, the two dots are just the start of a plain name, so they can stay.
    EXPECT_EQ(SanitizeFileName(QStringLiteral("../etc")), QStringLiteral(".._etc"));
    EXPECT_EQ(DashFileName(QStringLiteral(".")), QStringLiteral("_"));
    EXPECT_EQ(SanitizeFileName(QStringLiteral("Race 1.db")), QStringLiteral("Race 1.db"));
}

TEST(FileNames, Issue131_LongNamesAreCutToWhatTheFileSystemsTake)
{
    const QString long300 = QString(300, u'x');
    // The limit is 255 bytes and the extension is kept: 251 letters and the 4 bytes of ".log".
    EXPECT_EQ(SanitizeFileName(long300 + u".log"), QString(251, u'x') + u".log");
    EXPECT_EQ(DashFileName(long300), QString(255, u'x'));
    // Two-byte letters count twice, and a four-byte one is never split.
    EXPECT_EQ(CapFileName(QString(200, u'\u00e9') + u".ini"), QString(125, u'\u00e9') + u".ini");
    // This character takes four bytes in UTF-8. Two letters and 63 of them make 254 bytes, and a
    // 64th would make 258.
    const QString emoji = QStringLiteral("\U0001F3C1");
    EXPECT_EQ(CapFileName(QString(2, u'a') + emoji.repeated(70)), QString(2, u'a') + emoji.repeated(63));
    // A dot inside a long name is no extension.
    EXPECT_EQ(CapFileName(u"a." + long300).size(), 255);

    struct Case
    {
        // `other` is the length already taken by the rest of the name. In the second case 255 - 15
        // leaves 240. The short part keeps its 8 and the two long ones share 232, 116 each. In the
        // third, nothing is left, so the part becomes empty.
        QStringList parts;
        qsizetype other;
        QList<qsizetype> sizes;
    };
    const Case cases[] = {
        {{QString(10, u'a'), QString(20, u'b')}, 100, {10, 20}},
        {{long300, QString(8, u'b'), long300}, 15, {116, 8, 116}},
        {{long300}, 300, {0}},
    };
    for (const Case &c : cases) {
        const QStringList fitted = FitFileNameParts(c.parts, c.other);
        QList<qsizetype> sizes;
        for (const QString &part : fitted)
            sizes.append(part.size());
        EXPECT_EQ(sizes, c.sizes);
    }
}

TEST(PointRotation, TurnsClockwiseOnScreen)
{
    EXPECT_EQ(RotatePointXY(10, 0, std::numbers::pi / 2, 0, 0), QPoint(0, -10));
    // Seen from the centre (10, 5) the point is at (5, 0), and half a turn takes it to (-5, 0).
    EXPECT_EQ(RotatePointXY(15, 5, std::numbers::pi, 10, 5), QPoint(5, 5));
    EXPECT_EQ(RotatePoint(QPoint(3, 4), 0, QPoint(100, 100)), QPoint(3, 4));
    // The exact result is about (2.12, -2.12), which is brought to whole numbers.
    EXPECT_EQ(RotatePointXY(3, 0, std::numbers::pi / 4, 0, 0), QPoint(2, -2));
}

TEST(Utf16TextFile, ReadsEveryByteOrder)
{
    QTemporaryDir dir;
    // Each of \r\n, \n and \r ends a line. The empty line in the middle is kept, but the line end
    // at the close of the text adds no further one.
    const QString text = QStringLiteral("Pos,Car,Zoë\r\n1,12\r\n\r\n2,7\n3\r4\r\n");
    const QStringList expected = {QStringLiteral("Pos,Car,Zoë"), QStringLiteral("1,12"), QString(),
                                  QStringLiteral("2,7"),         QStringLiteral("3"),    QStringLiteral("4")};
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    };
    // utf16() gives the machine's own byte order, so these bytes are little-endian only on a
    // little-endian machine. Each unit takes two bytes.
    QByteArray little(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    QByteArray big = little;
    for (qsizetype i = 0; i + 1 < big.size(); i += 2)
        std::swap(big[i], big[i + 1]);

    EXPECT_EQ(LoadUtf16TextFile(write(QStringLiteral("le.csv"), "\xFF\xFE" + little)), expected);
    // Without a byte order mark the text is read as little-endian.
    EXPECT_EQ(LoadUtf16TextFile(write(QStringLiteral("plain.csv"), little)), expected);
    EXPECT_EQ(LoadUtf16TextFile(write(QStringLiteral("be.csv"), "\xFE\xFF" + big)), expected);
    // Text ends at a zero character; a last odd byte is dropped.
    EXPECT_EQ(LoadUtf16TextFile(write(QStringLiteral("zero.csv"), QByteArray("a\0\0\0b\0", 6))),
              QStringList{QStringLiteral("a")});
    EXPECT_EQ(LoadUtf16TextFile(write(QStringLiteral("odd.csv"), QByteArray("a\0b", 3))),
              QStringList{QStringLiteral("a")});
    EXPECT_THROW(LoadUtf16TextFile(dir.filePath(QStringLiteral("missing.csv"))), FileReadError);
}
