/*
 * Checks the conversion between the feed's Windows-1252 bytes and the model's QString in both
 * directions. The last test holds the comparison and the assignment against fromFeedText, so that
 * these shortcuts agree with a full conversion.
 */
#include "feed/FeedText.h"

#include <gtest/gtest.h>

namespace {

TEST(FeedText, ReadsTheWindowsCodePage)
{
    EXPECT_EQ(fromFeedText("P\xe9rez \x80 \x8a\x9f \xa6 \x81"), QString::fromUtf16(u"Pérez € ŠŸ ¦ \u0081"));
    EXPECT_TRUE(fromFeedText("").isEmpty());
}

TEST(FeedText, WritesTheWindowsCodePageBackAndMarksWhatItLacks)
{
    const QByteArray bytes("P\xe9rez \x80 \x8a\x9f \xa6 \x81");
    EXPECT_EQ(toFeedText(fromFeedText(bytes)), bytes);
    // Neither U+0100 nor U+4E2D has a byte in the code page, so both become a question mark, while
    // the space between them stays.
    EXPECT_EQ(toFeedText(u"\u0100 \u4e2d"), QByteArray("? ?"));
}

TEST(FeedText, ComparesAndAssignsWithoutBuildingTheModelText)
{
    struct Case
    {
        QByteArrayView text;
        QString model;
        bool same;
    };
    const Case cases[] = {
        {"", QString(), true},
        {"", QStringLiteral(""), true},
        {"Active", QStringLiteral("Active"), true},
        {"Active", QStringLiteral("active"), false},
        {"Active", QStringLiteral("Activ"), false},
        {"Activ", QStringLiteral("Active"), false},
        {"P\xe9rez \x80", QString::fromUtf16(u"Pérez €"), true},
        {"\x80", QStringLiteral("\u0080"), false}, // the code page's byte is not the Latin-1 character
        {"\x81", QStringLiteral("\u0081"), true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(isFeedText(c.text, c.model), c.same) << c.text.data();
        QString model = c.model;
        // The copy shares the buffer of model, and constData() does not detach, so equal addresses
        // below prove that assignFeedText left the string alone.
        const QString before = model;
        assignFeedText(model, c.text);
        EXPECT_EQ(model, fromFeedText(c.text)) << c.text.data();
        EXPECT_FALSE(model.isNull()) << c.text.data(); // as fromFeedText's text, even where it is empty
        if (c.same && !before.isNull()) { // an equal text is kept, not rebuilt
            EXPECT_EQ(model.constData(), before.constData()) << c.text.data();
        }
    }
}

} // namespace
