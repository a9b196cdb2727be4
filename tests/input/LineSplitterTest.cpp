/*
 * Feeds byte segments to a LineSplitter and checks the lines handed to the callback, CR LF
 * included, and the unfinished bytes held for the next segment.
 */
#include "input/LineSplitter.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase
{
    const char *name;
    QList<QByteArray> segments;
    QList<QByteArray> lines;
    QByteArray pending;
};

TEST(LineSplitter, CutsAtCrLfOnlyWhateverTheSegments)
{
    // The literals are broken after \xA6 where a hex digit follows, since the escape would swallow
    // it. In "split inside" the CR ends one segment and its LF opens the next, yet they still end
    // the line.
    const QList<SplitCase> cases = {
        {"one line",
         {"$H\xA6"
          "1\r\n"},
         {"$H\xA6"
          "1\r\n"},
         {}},
        {"merged", {"$A\r\n$B\r\n$C"}, {"$A\r\n", "$B\r\n"}, "$C"},
        {"split inside", {"$A\xA6", "x\r", "\n$B"}, {"$A\xA6x\r\n"}, "$B"},
        {"bare LF stays", {"$T\xA6la\nst\r\n"}, {"$T\xA6la\nst\r\n"}, {}},
        {"bare CR stays", {"a\rb\r", "\r\n"}, {"a\rb\r\r\n"}, {}},
        {"8-bit bytes", {"\xE9\xFF\x80\r\n"}, {"\xE9\xFF\x80\r\n"}, {}},
        {"byte by byte", {"$", "A", "\r", "\n", "\r", "\n"}, {"$A\r\n", "\r\n"}, {}},
    };
    for (const SplitCase &c : cases) {
        // Pending bytes outlive a feed, so each case needs its own splitter.
        LineSplitter splitter;
        QList<QByteArray> lines;
        for (const QByteArray &segment : c.segments)
            splitter.feed(segment, [&lines](QByteArrayView line) { lines.append(line.toByteArray()); });
        EXPECT_EQ(lines, c.lines) << c.name;
        EXPECT_EQ(splitter.take(), c.pending) << c.name;
    }
}

TEST(LineSplitter, DropsALineThatOutgrowsAnyMessage)
{
    LineSplitter splitter;
    QList<QByteArray> lines;
    auto sink = [&lines](QByteArrayView line) { lines.append(line.toByteArray()); };
    splitter.feed(QByteArray(LineSplitter::MaximumLineLength + 1, 'x'), sink);
    EXPECT_EQ(splitter.takeDroppedCount(), LineSplitter::MaximumLineLength + 1);
    EXPECT_EQ(splitter.pendingSize(), 0);
    // The dropped line's own CR LF arrives only now and comes out as an empty line.
    splitter.feed("\r\n$A\r\n", sink);
    EXPECT_EQ(lines, (QList<QByteArray>{"\r\n", "$A\r\n"}));
}

} // namespace
