/*
 * Puts pairs of strings through the caseless comparison and the upper-casing, which have to agree,
 * both as UTF-16 text and as UTF-8 bytes.
 */
#include "common/AsciiCase.h"

#include <gtest/gtest.h>

TEST(AsciiCase, OnlyAToZFold)
{
    struct Case
    {
        const char16_t *a;
        const char16_t *b;
        bool same;
    };
    // '[' and '{' differ by 0x20 just as 'A' and 'a' do, so a fold that merely masked that bit
    // would match them.
    const Case cases[] = {
        {u"s1a", u"S1A", true},         {u"", u"", true},      {u"SF", u"SFP", false}, {u"é", u"É", false},
        {u"straße", u"STRASSE", false}, {u"a[", u"A{", false},
    };
    for (const Case &c : cases) {
        const QString a = QString::fromUtf16(c.a);
        const QString b = QString::fromUtf16(c.b);
        SCOPED_TRACE(a.toStdString() + " / " + b.toStdString());
        EXPECT_EQ(sameTextAscii(a, b), c.same);
        EXPECT_EQ(toUpperAscii(a) == toUpperAscii(b), c.same);
        EXPECT_EQ(sameTextAscii(a.toUtf8(), b.toUtf8()), c.same);
    }
}
