/*
 * Checks LayoutGridPrint, which turns a grid into pages of positioned, styled boxes without
 * needing a printer, and AskPrintMargins, which fills the margins from dialogs. Page size and both
 * fonts are fixed numbers here, so each expected rectangle can be worked out by hand. The boxes of
 * a page come in reading order: the title line, the header row, then the cells row by row. The
 * margin test replaces the dialogs with queued answers.
 */
#include "ui/grid/GridPrintLayout.h"

#include "platform/FormatSettings.h"
#include "platform/ScriptedDialogs.h"
#include "ui/grid/GridRows.h"
#include "ui/grid/TextMetrics.h"

#include <gtest/gtest.h>

namespace {

// A 100 dpi page of 850 x 1100 pixels with half-inch margins; the printer font is twice the screen's.
const PrintPage Letter{850, 1100, 100, 100};
const FixedTextMetrics Screen(7, 10);
const FixedTextMetrics Printer(14, 20);

CellStyle darkHeaderAndBlackCells(const GridModel &grid, int column, int row)
{
    CellStyle style;
    style.text = grid.cell(column, row);
    // The header brush is dark but not pure black, while the cells of column 1 are pure black: the
    // layout treats the two differently, with white text for the one and a white fill for the
    // other.
    style.brush = row == 0 ? clBlack + 0x202020 : (column == 1 ? clBlack : 0x00FFFF);
    return style;
}

} // namespace

TEST(GridPrintLayoutTest, NarrowTableKeepsScaleAndPrintsStyledBoxes)
{
    GridModel grid;
    fillGrid(grid, {{"P", "Nr", "Driver", "Time"}, {"1", "12", "Ann", "83.5"}, {"2", "5", "Bo", "-1"}});
    for (int column = 0; column < 4; ++column)
        grid.setColumnWidth(column, 50);
    GridPrintOptions options;
    options.title = "Results";
    options.timeColumns = true;
    options.blankMinusOne = true;
    const GridPrintLayout layout =
        LayoutGridPrint(grid, darkHeaderAndBlackCells, Screen, Printer, Letter, PrintMargins{}, options);
    ASSERT_EQ(layout.pages.size(), 1);
    const QList<PrintBox> &boxes = layout.pages.first();
    // One title, four headers and two rows of four cells, so the first data row is boxes 5 to 8
    // and the second is 9 to 12.
    ASSERT_EQ(boxes.size(), 1 + 4 + 8);
    EXPECT_EQ(boxes[0].text, "Results");
    EXPECT_EQ(boxes[0].rect.topLeft(), QPoint(50, 50));
    EXPECT_DOUBLE_EQ(layout.fontScale, 1.0);

    const PrintBox &header = boxes[1];
    // The title line takes 20 pixels below the top margin of 50, and 50 screen pixels become 100
    // because the printer font is twice as wide.
    EXPECT_EQ(header.rect, QRect(50, 70, 100, 20));
    EXPECT_EQ(header.font, clWhite); // a dark header prints white text
    EXPECT_EQ(header.penWidth, 5);

    const PrintBox &number = boxes[6];
    EXPECT_EQ(number.fill, clWhite);                                 // black cells print white
    EXPECT_EQ(boxes[5].alignment, Qt::AlignCenter);                  // first column centred
    EXPECT_EQ(boxes[7].alignment, Qt::AlignLeft | Qt::AlignVCenter); // Driver
    EXPECT_EQ(boxes[8].text, "1:23.500");
    EXPECT_EQ(boxes[8].textGap, 4);
    // The "-1" in the Time column of the second data row, left blank by blankMinusOne.
    EXPECT_EQ(boxes[12].text, "");
    EXPECT_EQ(layout.end, 70 + 3 * 20);
}

TEST(GridPrintLayoutTest, WideTableShrinksToThePageAndLongTableRepeatsTheHeader)
{
    GridModel grid;
    grid.setTitles({"A", "B"});
    grid.setColumnWidth(0, 600);
    grid.setColumnWidth(1, 900);
    grid.setRowCount(200);
    GridPrintOptions options;
    options.gridLineWidth = 0;
    const GridPrintLayout layout =
        LayoutGridPrint(grid, {}, Screen, Printer, Letter, PrintMargins{}, options);
    // 750 printable pixels for 1500 screen pixels: half a pixel each, a quarter of the doubled font.
    EXPECT_DOUBLE_EQ(layout.fontScale, 0.25);
    EXPECT_EQ(layout.pages.first()[1].rect.width(), 300);
    EXPECT_EQ(layout.pages.first()[2].rect.width(), 450);
    ASSERT_GT(layout.pages.size(), 1);
    EXPECT_EQ(layout.pages[1][1].text, "A");
    // Later pages also keep a line ahead of the header: 20 pixels at scale 0.25 are 5.
    EXPECT_EQ(layout.pages[1][1].rect.top(), 50 + 5);
    for (const QList<PrintBox> &page : layout.pages)
        for (const PrintBox &box : page)
            EXPECT_LE(box.rect.bottom(), 1100 - 50);
}

TEST(GridPrintLayoutTest, StartBelowTheTopMovesToANewPageOnlyWhenTheTableFitsThere)
{
    GridModel grid;
    grid.setTitles({"A"});
    grid.setRowCount(10);
    GridPrintOptions options;
    // Ten rows of 20 pixels need 200, but from 900 only 150 remain above the bottom margin at
    // 1050. The first page is therefore left empty and the table goes to the second.
    options.start = 900;
    EXPECT_EQ(LayoutGridPrint(grid, {}, Screen, Printer, Letter, PrintMargins{}, options).pages.size(), 2);
    EXPECT_TRUE(
        LayoutGridPrint(grid, {}, Screen, Printer, Letter, PrintMargins{}, options).pages.first().isEmpty());
    options.start = 100;
    EXPECT_EQ(LayoutGridPrint(grid, {}, Screen, Printer, Letter, PrintMargins{}, options).pages.size(), 1);

    // A zero character width and negative margins must still give a page with boxes; the margins
    // then count as zero.
    const FixedTextMetrics broken(0, 10);
    const GridPrintLayout layout = LayoutGridPrint(grid, {}, broken, Printer, Letter, {-1, -1, -1, -1}, {});
    EXPECT_EQ(layout.pages.first().first().rect.topLeft(), QPoint(0, 0));
}

TEST(GridPrintLayoutTest, MarginQuestionsStopAtTextThatIsNoMargin)
{
    // The separators are shared by the whole program, so they are saved here and put back at the
    // end, or later tests would read numbers with this one's setting.
    const FormatSettings::Separators separators = FormatSettings::current();
    FormatSettings::setDecimalSeparator(u'.');
    ScriptedDialogs dialogs;
    DialogsScope scope(dialogs);
    dialogs.queueInput("1.25");
    // No answer keeps the 0.5 of the left margin and the questions go on, whereas "-2" keeps the
    // bottom margin and ends them: no fourth question is asked.
    dialogs.queueInput(std::nullopt);
    dialogs.queueInput("-2");
    PrintMargins margins;
    AskPrintMargins(margins);
    EXPECT_DOUBLE_EQ(margins.top, 1.25);
    EXPECT_DOUBLE_EQ(margins.left, 0.5);
    EXPECT_DOUBLE_EQ(margins.bottom, 0.5);
    EXPECT_EQ(dialogs.texts(),
              QStringList({"Top Margin (inches)", "Left Margin (inches)", "Bottom Margin (inches)"}));
    FormatSettings::set(separators);
}
