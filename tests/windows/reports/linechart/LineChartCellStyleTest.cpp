/*
 * Checks how line chart cells are coloured, framed and labelled. A crossing cell's text is a car
 * number with marks; the marks select brush, font and frame and are removed from the text shown.
 * Timeline labels take their colour from the crossings in LapDetails instead, and lap index rows
 * from the finishing order. The remaining cases cover a slot header partly scrolled out of view
 * and the removal of marks by itself.
 */
#include "windows/reports/linechart/LineChartCellStyle.h"

#include "LineChartFixture.h"

namespace {

// Four different values, so that a brush shows which of the paint's colours was picked.
constexpr TColor Shaded = 0xEEEEEE;
constexpr TColor Window = 0xF0F0F0;
constexpr TColor Title = 0xC0C0C0;
constexpr TColor Highlight = 0x00A5FF;

class LineChartCellStyleTest : public LineChartTest
{
protected:
    void SetUp() override
    {
        LineChartTest::SetUp();
        setLines({"SF", "T1"});
        // Filled by position, so these values depend on the order in which LineChartPaint declares
        // its fields.
        m_paint = {Title, Shaded, Window, Highlight, {}, QStringLiteral("SF"), 2};
        // The label row tells which timeline a column belongs to: column 1 is the control line,
        // column 2 is not.
        m_cells.setCell(1, LineChartGrid::LabelRow, QStringLiteral("SF"));
        m_cells.setCell(2, LineChartGrid::LabelRow, QStringLiteral("T1"));
    }
    // The text has to be in the grid before the style is asked for, because the style is worked
    // out from the grid. By default the cell is in an unshaded row and off the control line.
    CellStyle cell(const char *text, int column = 2, int row = 3)
    {
        m_cells.setCell(column, row, QString::fromLatin1(text));
        return LineChartCellStyle(m_cells, column, row, m_paint, LapDetails);
    }

    GridModel m_cells{5, 6};
    LineChartPaint m_paint;
};

TEST_F(LineChartCellStyleTest, CrossingCellsShowTheirMarksAsColoursAndFrames)
{
    struct Case
    {
        const char *text;
        int row;
        TColor brush;
        TColor font;
        bool framed;
        const char *shown;
    };
    // Serves as the brush of the chequered cell, whose font is then worked out against this colour
    // rather than against the window's.
    const TColor onDark = ReadableTextColor(clBlack, Window);
    // Marks act on separate attributes and can combine: in 12YP- the Y sets the brush, the P the
    // frame and the minus the font. Row 3 has the window colour and row 4 the shaded one, which
    // shows only where no mark sets the brush.
    const Case cases[] = {
        {"12YP-", 3, clYellow, clRed, true, "12"},                         // caution, pit, lap down
        {"7R", 3, clRed, clWhite, false, "7"},                             // red flag
        {"9K", 3, onDark, ReadableTextColor(onDark, clBlack), false, "9"}, // chequered
        {"4U", 3, clAqua, ReadableTextColor(clAqua, clBlack), false, "4"}, // before the start
        {"5*", 3, clLime, ReadableTextColor(clLime, clBlack), false, "5"},
        {"PC", 3, Window, clRed, false, "PC"}, // the pace car: its "P" is no pit mark; red
        {"PCY", 3, clYellow, ReadableTextColor(clYellow, clRed), false, "PC"},
        {"8-", 4, Shaded, clYellow, false, "8"}, // lap down on a shaded row
        {"8", 4, Shaded, ReadableTextColor(Shaded, clBlack), false, "8"},
    };
    for (const Case &c : cases) {
        const CellStyle style = cell(c.text, 2, c.row);
        EXPECT_EQ(style.brush, c.brush) << c.text;
        EXPECT_EQ(style.font, c.font) << c.text;
        EXPECT_EQ(style.frameWidth > 0 && style.frame == clBlue, c.framed) << c.text;
        EXPECT_EQ(style.text, QString::fromLatin1(c.shown)) << c.text;
        EXPECT_FALSE(style.bold) << c.text; // T1 is not the control line
    }
    m_paint.windowColor = clWhite;
    EXPECT_EQ(cell("8-").brush, 0xA9A9A9); // lap down on white: dark grey, yellow number
    EXPECT_EQ(cell("8-").font, clYellow);
}

TEST_F(LineChartCellStyleTest, TheHighlightedCarAndTheControlLineStandOut)
{
    m_paint.highlightCar = QStringLiteral("12");
    // The highlight wins over the caution yellow, and the car is matched with its mark removed.
    EXPECT_EQ(cell("12Y").brush, Highlight);
    // The whole number is compared: 120 starts with 12 but is another car.
    EXPECT_EQ(cell("120").brush, Window);
    EXPECT_TRUE(cell("3", 1).bold);
    EXPECT_FALSE(cell("3", 2).bold);
    // Nothing was written to column 0. The text comes from the row, with crossings starting at row
    // 2, so row 5 is position 4.
    EXPECT_EQ(LineChartCellStyle(m_cells, 0, 5, m_paint, LapDetails).text, u"4"); // the position
}

TEST_F(LineChartCellStyleTest, TimelineLabelsTakeTheColourOfTheFirstCrossingsStatus)
{
    // Puts a single crossing, under status Y, on the control line of slot 0; the slot's T1 list
    // stays empty.
    m_placement.BuildChart(QStringLiteral("SF"), QStringLiteral("1"), 1000, 1, QStringLiteral("Y"),
                           QStringLiteral("T"), Start + 1000, 1);
    m_cells.setCell(3, LineChartGrid::LabelRow, QStringLiteral("SF")); // a slot not held
    const CellStyle held = LineChartCellStyle(m_cells, 1, LineChartGrid::LabelRow, m_paint, LapDetails);
    EXPECT_EQ(held.brush, clYellow);
    EXPECT_EQ(held.text, u"S/F");
    EXPECT_TRUE(held.bold);
    // T1 has no crossing in this slot, so there is no status to take a colour from and the title
    // colour stays.
    const CellStyle empty = LineChartCellStyle(m_cells, 2, LineChartGrid::LabelRow, m_paint, LapDetails);
    EXPECT_EQ(empty.brush, Title);
    EXPECT_EQ(empty.text, u"T1");
    EXPECT_FALSE(empty.bold);
    for (const auto &[status, colour] :
         {std::pair{"C", clNavy}, {"G", clLime}, {"K", clBlack}, {"R", clRed}, {"U", clAqua}, {"W", Title}}) {
        // Changes the stored crossing in place, so the next style must come from LapDetails and
        // not from the cell. W has no colour of its own and leaves the title colour.
        LapDetails[0].LineCrossings[0].Crossings[0].TrackStatus = QString::fromLatin1(status);
        EXPECT_EQ(LineChartCellStyle(m_cells, 1, LineChartGrid::LabelRow, m_paint, LapDetails).brush, colour)
            << status;
    }
}

TEST_F(LineChartCellStyleTest, ASlotHeaderHalfScrolledOutIsDrawnFromTheGridsLeftEdge)
{
    // Columns 30 pixels wide after a 40-pixel row label column; slots of three timelines from column 1.
    ChartColumns columns{40, 1, [](int) { return 30; }};
    // Column 4 has three columns of 30 after the 40 of row labels: 40 + 3 * 30 = 130, and the slot
    // is 3 * 30 = 90 wide.
    EXPECT_EQ(SlotHeaderExtent(columns, 4, 3)->left, 130);
    EXPECT_EQ(SlotHeaderExtent(columns, 4, 3)->width, 90);
    columns.firstColumn = 5; // column 4 scrolled out, its second column (5) still shown
    EXPECT_EQ(SlotHeaderExtent(columns, 4, 3)->left, 40);
    columns.firstColumn = 6; // the second column gone too
    // The slot's third column, 6, is still in view here, yet no header is given.
    EXPECT_FALSE(SlotHeaderExtent(columns, 4, 3));
}

TEST_F(LineChartCellStyleTest, LapIndexRowsTakeTheFlagOfTheLapsFirstFinisher)
{
    GridModel index(LineChartGrid::IndexColumnCount, 6);
    // Blanks before a number are allowed. The heading, a negative lap and plain text must not be
    // used as an index into the order.
    const char *labels[] = {"LAP", "  1", "  2", "  3", " -1", "abc"};
    for (int row = 0; row < 6; ++row)
        index.setCell(LineChartGrid::LapColumn, row, QString::fromLatin1(labels[row]));
    DynArray<DynArray<TLapInfo>> order;
    // Indexed by lap, then by finishing place from 1. Entry 0 of a lap is not a finisher, so a
    // length of 1 means no one has completed it.
    order.setLength(4);
    order[1].setLength(2);
    order[1][1].TrackStatus = QStringLiteral("Y");
    order[2].setLength(3);
    order[2][1].TrackStatus = QStringLiteral("G");
    order[3].setLength(1); // nobody finished it yet
    const TColor expected[] = {Title, clYellow, clLime, Window, Window, Window};
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(LapIndexStyle(index, LineChartGrid::TodColumn, row, Title, Window, order).brush,
                  expected[row])
            << row;
}

TEST(CrossingCarNumber, TakesOutTheFirstOfEachMark)
{
    EXPECT_EQ(CrossingCarNumber(QStringLiteral("12YP-")), u"12");
    EXPECT_EQ(CrossingCarNumber(QStringLiteral("*7R")), u"7");
    // Only one Y is removed, so the second remains as part of the number.
    EXPECT_EQ(CrossingCarNumber(QStringLiteral("YY")), u"Y");
    // The P belongs to the pace car's name and is kept; only the caution mark goes.
    EXPECT_EQ(CrossingCarNumber(QStringLiteral("PCY")), u"PC");
}

} // namespace
