/*
 * Runs the theoretical lap report against a fake spreadsheet to check what an export does around
 * its rows: where the start cell puts the table, how the sheet is found, what is cleared and
 * coloured, and which row a car gets. Each test adds cars to the live model, exports, then reads
 * back cells, fills, captions and the fake's call log. The window and its sheet last for a whole
 * test, so loops that export several times reset whatever the next pass compares.
 */
#include "ReportFixture.h"

namespace {

// The leading capitals count in base 26, so "AB12" gives 1 * 26 + 2 = column 28 and row 12. A
// remainder that is not a plain positive number gives row 0, as "B-2" and "A1x" show, and a text
// without leading capitals gives column 0.
TEST(ReportStartTest, LeadingCapitalsNameTheColumnAndTheRestTheTitleRow)
{
    struct Case
    {
        const char *cell;
        int column;
        int row;
    };
    const Case cases[] = {
        {"A1", 1, 1},  {"C5", 3, 5},  {"AB12", 28, 12}, {"c5", 0, 0}, {"A0", 1, 0},
        {"B-2", 2, 0}, {"A1x", 1, 0}, {"7", 0, 7},      {"", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cell);
        const ReportStart start = ReportStart::parse(QString::fromLatin1(c.cell));
        EXPECT_EQ(start.column, c.column);
        EXPECT_EQ(start.titleRow, c.row);
    }
}

TEST_F(ReportTest, TheStartCellPlacesTitlesColumnsAndRanks)
{
    struct Case
    {
        const char *cell;
        int titleRow;
        int firstColumn;
        const char *deltaOfRankTwo;
    };
    const Case cases[] = {
        {"C5", 5, 3, "=F7-F$6"}, {"Z3", 3, 26, "=AC5-AC$4"}, // the columns after Z are AA, AB and so on
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cell);
        // The framework has already called SetUp once; calling it again for each case empties the
        // live model, so the cars of the case before are not ranked along with the new ones.
        SetUp();
        window.captions.clear();
        addCar(QStringLiteral("5"), 91000);
        addCar(QStringLiteral("9"), 90000);
        settings.theoreticalCell = QString::fromLatin1(c.cell);
        ASSERT_EQ(exportTheoretical(), ReportOutcome::Complete);
        EXPECT_EQ(window.value(c.titleRow, c.firstColumn), CellValue(QStringLiteral("P")));
        EXPECT_EQ(window.value(c.titleRow, c.firstColumn + 5), CellValue(QStringLiteral("± FL")));
        EXPECT_EQ(window.value(c.titleRow + 1, c.firstColumn + 1), CellValue(QStringLiteral("'9")));
        EXPECT_EQ(window.value(c.titleRow + 2, c.firstColumn + 1), CellValue(QStringLiteral("'5")));
        // The lap time stands three columns after the first and the delta four. From C5 that is F
        // and G, with rank 1 on row 6 and rank 2 on row 7, hence "=F7-F$6"; from Z3 the time
        // column is 26 + 3 = 29, which is AC.
        EXPECT_EQ(window.value(c.titleRow + 2, c.firstColumn + 4),
                  CellValue(QString::fromLatin1(c.deltaOfRankTwo)));
        EXPECT_FALSE(window.value(c.titleRow, c.firstColumn - 1));
        EXPECT_EQ(window.captions, (QStringList{ExportingTheoretical, TheoreticalComplete}));
        TearDown();
    }
}

// A start cell that names no cell fails the first block: the message, and no write anywhere, also not to
// row 0 or to a row read from a text that is no number.
TEST_F(ReportTest, AStartCellThatNamesNoCellWritesNothing)
{
    addCar(QStringLiteral("5"), 91000);
    // "c5" parses to column 0 and row 0, the other two to column 1 and row 0, so a valid column
    // alone is not enough to start an export.
    for (const char *cell : {"c5", "A0", "A1x"}) {
        for (const bool clearCells : {false, true}) {
            SCOPED_TRACE(std::string(cell) + (clearCells ? " with Clear Cells" : ""));
            window.fake.clearCalls();
            dialogs.clear();
            window.captions.clear();
            settings.theoreticalCell = QString::fromLatin1(cell);
            settings.clearCells = clearCells;
            EXPECT_EQ(exportTheoretical(), ReportOutcome::Failed);
            EXPECT_EQ(dialogs.texts(), QStringList{InteractiveMode});
            EXPECT_EQ(window.captions, QStringList{ExportingTheoretical});
            // Looking up "Report", the second sheet of the workbook, is the one call allowed. The
            // whole log is compared, so a logged clear fails the test too.
            EXPECT_EQ(window.fake.calls(), QStringList{QStringLiteral("sheet 2")});
        }
    }
}

TEST_F(ReportTest, ASheetMissingFromTheListReloadsTheWorkbookOnce)
{
    addCar(QStringLiteral("5"), 91000);
    window.sheetNames = {QStringLiteral("Laps")}; // the lists were filled before "Report" was added

    settings.theoreticalSheet = QStringLiteral("Summary");
    EXPECT_EQ(exportTheoretical(), ReportOutcome::NoSheet);
    EXPECT_EQ(window.reloads, 1);
    // A missing sheet still ends with the completion caption, unlike a failed block, which leaves
    // the exporting caption standing.
    EXPECT_EQ(window.captions, (QStringList{ExportingTheoretical, TheoreticalComplete}));
    EXPECT_TRUE(window.fake.calls().isEmpty());

    settings.theoreticalSheet = QStringLiteral("Report");
    // The reload of the first export has put "Report" back in the list, so it is taken out again
    // to make the second export reload as well.
    window.sheetNames = {QStringLiteral("Laps")};
    EXPECT_EQ(exportTheoretical(), ReportOutcome::Complete);
    EXPECT_EQ(window.reloads, 2);
    EXPECT_EQ(window.value(2, 2), CellValue(QStringLiteral("'5")));
}

// With three cars and titles on row 5 the range ends at row 5 + 3 = 8. It stops at H, the sixth
// column from C, even when Speed and Engine add columns to the right of it.
TEST_F(ReportTest, ClearCellsClearsARowPerLiveCarFromTheTitleRowUpToTheFastLapColumn)
{
    addCar(QStringLiteral("5"), 91000);
    addCar(QStringLiteral("9"), 90000);
    addCar(QStringLiteral("12"), 92000);
    settings.clearCells = true;
    settings.theoreticalCell = QStringLiteral("C5");
    for (const bool options : {false, true}) {
        SCOPED_TRACE(options ? "with Speed and Engine" : "without options");
        window.fake.clearCalls();
        settings.includeSpeed = settings.includeEngine = options;
        ASSERT_EQ(ExportTheoretical(window, settings, style), ReportOutcome::Complete);
        EXPECT_EQ(window.callsOf(QStringLiteral("clear")), QStringList{QStringLiteral("clear Report!C5:H8")});
    }
}

// The first followed car takes the team colour and the other one the highlight colour. With car
// colours on, a car's own colour wins over both, but car 7 still has DefaultCarColor, which does
// not count as its own, so it keeps the team colour.
TEST_F(ReportTest, RowsTakeTheFollowedCarsColoursUnlessTheCarsOwnColourIsUsed)
{
    addCar(QStringLiteral("7"), 90000);
    addCar(QStringLiteral("12"), 91000).CarColor = 0x000080FF;
    addCar(QStringLiteral("3"), 92000);
    addCar(QStringLiteral("4"), 93000).CarColor = 0x00008000;
    FollowedCars = QStringLiteral("7,12");
    struct Case
    {
        bool useCarColors;
        std::optional<TColor> fills[4];
    };
    const Case cases[] = {
        {false, {style.teamCarColor, style.highlightColor, std::nullopt, std::nullopt}},
        {true, {style.teamCarColor, 0x000080FF, std::nullopt, 0x00008000}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.useCarColors ? "Use Car Colors" : "followed colours");
        window.fake.clear(window.fake.sheetNamed(window.book, QStringLiteral("Report")),
                          CellRange(1, 1, 9, 9));
        settings.useCarColors = c.useCarColors;
        ASSERT_EQ(exportTheoretical(), ReportOutcome::Complete);
        for (int rank = 1; rank <= 4; ++rank) {
            SCOPED_TRACE(rank);
            // Titles take row 1, so rank 1 is on row 2; the cars were added fastest first, which
            // makes the rank the index into the expected fills.
            EXPECT_EQ(window.state(1 + rank, 1).fill, c.fills[rank - 1]);
            EXPECT_EQ(window.state(1 + rank, 6).fill, c.fills[rank - 1]); // to the last column
            EXPECT_FALSE(window.state(1 + rank, 7).fill);
        }
    }
}

TEST_F(ReportTest, TwoCarsOfOneRankShareARowWithTheLaterCarsValues)
{
    addCar(QStringLiteral("5"), 90000);
    addCar(QStringLiteral("9"), 91000);
    ReportTable table = TheoreticalTable(settings);
    // Every car gets rank 1, and the row follows from the rank rather than from a running count,
    // so both cars land on row 2 and row 3 stays empty.
    table.rank = [](qsizetype) { return 1; };
    table.rowBlocks = {[](ReportCarRow &r) {
        // Columns passed to put count from 0 at the table's first column: 1 is read back below as
        // sheet column 2, and 3 as column 4.
        r.sheet.put(r.row, 1, LiteralText(r.car.Number));
        r.sheet.put(r.row, 3, ReportSeconds(r.car.BestSections.LapTime));
    }};
    ASSERT_EQ(RunReportExport(window, table, settings, style), ReportOutcome::Complete);
    EXPECT_EQ(window.value(2, 2), CellValue(QStringLiteral("'9")));
    EXPECT_EQ(window.value(2, 4), CellValue(91.0));
    EXPECT_FALSE(window.value(3, 2));
}

} // namespace
