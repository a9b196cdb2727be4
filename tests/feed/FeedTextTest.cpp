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
    EXPECT_EQ(toFeedText(u"\u0100 \u4e2d"), QByteArray("? ?"));
}

} // namespace
