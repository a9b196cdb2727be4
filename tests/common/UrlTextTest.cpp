/*
 * Checks the decoding of percent escapes in URL text and the split of a URL into path and file
 * name at the last delimiter.
 */
#include "common/UrlText.h"

#include <gtest/gtest.h>

namespace {

TEST(UrlText, DecodesEscapesAndPlusAndKeepsAStrayPercent)
{
    // An escape needs two hex digits; otherwise the percent sign and what follows stay as written.
    // %E9 becomes U+00E9 although that byte alone is not valid UTF-8.
    const struct
    {
        const char *text;
        const char16_t *decoded;
    } cases[] = {
        {"a+b%41", u"a bA"}, {"My%20File.zip", u"My File.zip"},
        {"%E9", u"\u00e9"},  {"50%", u"50%"},
        {"%4", u"%4"},       {"%zz1", u"%zz1"},
        {"%2F..", u"/.."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UrlDecode(QString::fromLatin1(c.text)), QString::fromUtf16(c.decoded)) << c.text;
}

TEST(UrlText, SplitsAtTheLastDelimiter)
{
    const QString url = QStringLiteral("https://host/files/My%20File.zip");
    EXPECT_EQ(UrlFileNamePart(url, QStringLiteral("/")), QStringLiteral("My File.zip"));
    // The path part keeps its final delimiter and, unlike the file name, is not shown decoded
    // here.
    EXPECT_EQ(UrlPathPart(url, QStringLiteral("/")), QStringLiteral("https://host/files/"));
    EXPECT_EQ(UrlFileNamePart(QStringLiteral("plain.txt"), QStringLiteral("/")), QStringLiteral("plain.txt"));
    EXPECT_EQ(UrlPathPart(QStringLiteral("plain.txt"), QStringLiteral("/")), QString());
}

} // namespace
