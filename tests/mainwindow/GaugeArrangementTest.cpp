/*
 * Checks the geometry used to arrange gauge windows: reading a "columns x rows" answer, placing
 * windows in a grid, aligning a block on the desktop and resizing its windows. The functions take
 * and return plain rectangles, so no window is opened. The expected positions follow from a 1920
 * by 1080 desktop and, in most cases, windows of 300 by 200.
 */
#include "mainwindow/GaugeArrangement.h"

#include <gtest/gtest.h>

namespace {

const QRect Desktop(0, 0, 1920, 1080);

// 3 × 2 windows of 300 × 200 edge to edge from (x, y).
QList<QRect> Block3x2(int x = 0, int y = 0)
{
    // Filled row by row, so index 3 is the first window of the second row and index 5 the last
    // window of the block.
    QList<QRect> block;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            block.append(QRect(x + column * 300, y + row * 200, 300, 200));
    return block;
}

} // namespace

TEST(GaugeArrangement, ParsesDimensionAnswers)
{
    // Blanks and letter case do not matter, and a part that is not a number gives 0. "4x2x1" is
    // split at its first x, which leaves "2x1" as the second part and so 0. Without an x both
    // numbers stay 0 and the trimmed text is kept for the caller.
    const struct
    {
        const char *answer;
        bool hasX;
        int first;
        int second;
    } cases[] = {
        {"4x2", true, 4, 2},   {" 2X3 ", true, 2, 3}, {"x", true, 0, 0}, {"ax5", true, 0, 5},
        {"3 x 4", true, 3, 4}, {"12", false, 0, 0},   {"", false, 0, 0}, {"4x2x1", true, 4, 0},
    };
    for (const auto &c : cases) {
        const DimensionAnswer parsed = ParseDimensionAnswer(QString::fromLatin1(c.answer));
        EXPECT_EQ(parsed.hasX, c.hasX) << c.answer;
        EXPECT_EQ(parsed.first, c.first) << c.answer;
        EXPECT_EQ(parsed.second, c.second) << c.answer;
    }
    EXPECT_EQ(ParseDimensionAnswer(QStringLiteral(" 12 ")).text, QStringLiteral("12"));
    EXPECT_EQ(InvalidColumnsRowsMessage(0, 3), QStringLiteral("Invalid Columns (0) and Rows (3)"));
    EXPECT_EQ(InvalidGaugeSizeMessage(300, 0), QStringLiteral("Invalid Size (Width:300 Height:0)"));
}

TEST(GaugeArrangement, GridPlacesRowsOfTheColumnCountAndWrapsAtTheDesktopEdge)
{
    const QList<QRect> eight = GaugeGridPlacement(8, 4, QSize(300, 200), Desktop);
    ASSERT_EQ(eight.size(), 8);
    EXPECT_EQ(eight[3], QRect(900, 0, 300, 200));
    EXPECT_EQ(eight[4], QRect(0, 200, 300, 200));
    EXPECT_EQ(eight[7], QRect(900, 200, 300, 200));

    // Ten columns of 300 do not fit 1920: the seventh window would pass the edge and starts a new row.
    const QList<QRect> wide = GaugeGridPlacement(8, 10, QSize(300, 200), Desktop);
    // Six windows take 6 * 300 = 1800 pixels; a seventh would end at 2100, past 1920.
    EXPECT_EQ(wide[5], QRect(1500, 0, 300, 200));
    EXPECT_EQ(wide[6], QRect(0, 200, 300, 200));
}

TEST(GaugeArrangement, AlignsTheBlockToEachCorner)
{
    // The block measures 900 by 400, so the right edge gives 1920 - 900 = 1020, the bottom 1080 -
    // 400 = 680, and the centre half of each, 510 and 340.
    const struct
    {
        GaugeAlignment alignment;
        QPoint start;
    } cases[] = {
        {GaugeAlignment::TopLeft, {0, 0}},          {GaugeAlignment::TopRight, {1020, 0}},
        {GaugeAlignment::Center, {510, 340}},       {GaugeAlignment::BottomLeft, {0, 680}},
        {GaugeAlignment::BottomRight, {1020, 680}},
    };
    for (const auto &c : cases) {
        // The block starts away from the corner, so that TopLeft has to move it too.
        const QList<QRect> aligned = AlignGaugeBlock(Block3x2(100, 100), c.alignment, Desktop);
        ASSERT_EQ(aligned.size(), 6);
        EXPECT_EQ(aligned[0].topLeft(), c.start) << int(c.alignment);
        EXPECT_EQ(aligned[3].topLeft(), c.start + QPoint(0, 200)) << int(c.alignment);
        EXPECT_EQ(aligned[5], QRect(c.start + QPoint(600, 200), QSize(300, 200))) << int(c.alignment);
    }
    // A desktop that does not start at the origin moves the block with it.
    EXPECT_EQ(
        AlignGaugeBlock(Block3x2(), GaugeAlignment::BottomRight, QRect(-1920, 0, 1920, 1080))[0].topLeft(),
        QPoint(-900, 680));
}

TEST(GaugeArrangement, WithoutWindowsAlignmentAndSizingDoNothing)
{
    EXPECT_TRUE(AlignGaugeBlock({}, GaugeAlignment::Center, Desktop).isEmpty());
    EXPECT_TRUE(ResizeGaugeBlock({}, QSize(300, 200), Desktop.size()).isEmpty());
}

TEST(GaugeArrangement, ResizeKeepsTheOldBlocksColumnCount)
{
    // Three columns and two rows of 100 by 100. The column count is not passed on; it has to be
    // found from these positions.
    QList<QRect> small;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            small.append(QRect(column * 100, row * 100, 100, 100));
    const QList<QRect> resized = ResizeGaugeBlock(small, QSize(300, 200), Desktop.size());
    ASSERT_EQ(resized.size(), 6);
    for (const QRect &window : resized)
        EXPECT_EQ(window.size(), QSize(300, 200));
    EXPECT_EQ(resized[2], QRect(600, 0, 300, 200));
    EXPECT_EQ(resized[3], QRect(0, 200, 300, 200));

    // Wider than the screen allows: the row wraps at the screen's width.
    const QList<QRect> huge = ResizeGaugeBlock(small, QSize(800, 200), Desktop.size());
    // Two windows of 800 take 1600 and a third would end at 2400, so the row holds two although
    // the old block had three columns.
    EXPECT_EQ(huge[1], QRect(800, 0, 800, 200));
    EXPECT_EQ(huge[2], QRect(0, 200, 800, 200));
}
