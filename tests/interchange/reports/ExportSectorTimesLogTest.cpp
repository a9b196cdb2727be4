/*
 * Runs the sector times log job against a database and a fake spreadsheet, then reads back cells,
 * fills, captions and dialogs. The fixture logs one lap for each of three cars; a test adds
 * section times, adjusts the settings and calls runLog, which drives the job to its end. The start
 * cell is B3, so titles stand in row 3 from column 2 and the fastest time lands in row 4. A
 * finished or stopped run reports Complete and calls the done callback, while a failed one does
 * neither.
 */
#include "interchange/reports/ExportSectorTimesLog.h"

#include "SectorDatabaseFixture.h"

#include <QLocale>

namespace {

class SectorTimesLogTest : public SectorDatabaseTest
{
protected:
    void SetUp() override
    {
        SectorDatabaseTest::SetUp();
        settings.physical = true;
        settings.sectorTimesLogCell = QStringLiteral("B3");
        // 2.5 miles in the 90 s lap gives 100 mph, and the 0.5 mile section in 30 s gives 60 mph,
        // so the expected speeds are round numbers.
        LiveSessionInfo.TrackLength = 2.5;
        addSection(QStringLiteral("S1"), QStringLiteral("S"), 0.5);
        for (const char *car : {"5", "12", "125"}) {
            addEntry(QString::fromLatin1(car), QStringLiteral("V8"));
            addLap(QString::fromLatin1(car), 1, 90000, QStringLiteral("Ann"), 300);
        }
    }

    // Runs the log to its end; `rowsBeforeStop` rows are written before the button is clicked.
    void runLog(int rowsBeforeStop = -1)
    {
        int steps = 0;
        // A negative count short-circuits before steps changes, so the job is never stopped. With
        // 5 the callback answers true six times, yet five rows are written: one answer is spent on
        // a step that writes no row.
        SectorTimesLogJob job(
            window, db(), QStringLiteral("R1"), settings, style,
            [&] { return rowsBeforeStop < 0 || steps++ <= rowsBeforeStop; }, [this] { ++done; });
        SlicedRun::runToEnd(job);
    }

    std::optional<CellValue> value(const QString &sheet, int row, int column) const
    {
        const FakeSpreadsheetBackend::Cell *cell =
            window.fake.cell(QStringLiteral("Report.xlsx"), sheet, row, column);
        return cell ? std::optional<CellValue>(cell->value) : std::nullopt;
    }
    SpreadsheetBackend::CellState state(const QString &sheet, int row, int column)
    {
        return window.fake.cellState(window.fake.sheetNamed(window.book, sheet), row, column);
    }

    // Counts calls of the job's finish callback over the whole test, so two runs in one test add
    // up.
    int done = 0;
};

TEST_F(SectorTimesLogTest, NoChosenSectionWritesNothing)
{
    addTime(QStringLiteral("5"), 1, QStringLiteral("S1"), 30000);
    // The section's type is no longer chosen, so the logged time must not lead to a sheet, a cell
    // or a format.
    settings.physical = false;
    runLog();
    EXPECT_TRUE(window.fake.calls().filter(QRegularExpression(QStringLiteral("^(put|add|set)"))).isEmpty());
    EXPECT_EQ(done, 1);
    EXPECT_EQ(window.captions, QStringList{SectorTimesLogJob::Complete});
}

TEST_F(SectorTimesLogTest, EachSectionGetsItsOwnSheetFastestFirst)
{
    addSection(QStringLiteral("S2"), QStringLiteral("S")); // no length, no times
    // The times are logged out of order, so the row order checked below can't come from insertion.
    // Driver Bo and the tow of 700 ms differ from the lap's own Ann and 300 ms, which shows which
    // record a column is taken from.
    addTime(QStringLiteral("12"), 1, QStringLiteral("S1"), 31000, QStringLiteral("Bo"), QStringLiteral("G"),
            700);
    addTime(QStringLiteral("5"), 1, QStringLiteral("S1"), 30000);
    addTime(QStringLiteral("125"), 1, QStringLiteral("S1"), 32000);
    // Car 125 contains both "12" and "5", so its unfilled row proves that followed cars are
    // matched as whole numbers, not as substrings.
    FollowedCars = QStringLiteral("12,5");
    settings.includeEngine = true;
    runLog();
    runLog(); // into the sheets the first run added
    EXPECT_EQ(window.fake.sheetNames(QStringLiteral("Report.xlsx")),
              (QStringList{"Laps", "Report", "S1", "S2"}));
    // Still two after both runs: the second run finds S1 and S2 by name and reuses them.
    EXPECT_EQ(window.callsOf(QStringLiteral("addSheetAtEnd")).size(), 2);
    EXPECT_EQ(done, 2);

    const QStringList titles = {"Car", "Lap", "Driver", "Tow", "LapTime",
                                "MPH", "'S1", "MPH",    "Tow", "Engine"};
    for (int k = 0; k < titles.size(); ++k)
        EXPECT_EQ(value(QStringLiteral("S1"), 3, 2 + k), CellValue(titles[k])) << k;
    EXPECT_EQ(state(QStringLiteral("S1"), 3, 11).fill, style.titleColor);
    const QLocale locale;
    const std::vector<CellValue> fastest = {
        QStringLiteral("'5"),           qint32(1), QStringLiteral("'Ann"),        0.3, 90.0,
        locale.toString(100.0, 'f', 3), 30.0,      locale.toString(60.0, 'f', 3), 0.0, QStringLiteral("'V8")};
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(value(QStringLiteral("S1"), 4, 2 + k), fastest[k]) << k;
    EXPECT_EQ(value(QStringLiteral("S1"), 5, 4), CellValue(QStringLiteral("'Bo")));
    EXPECT_EQ(value(QStringLiteral("S1"), 5, 10), CellValue(0.7));
    // Car 5 is followed too, but as the fastest row it takes the highlight colour instead of the
    // team colour.
    EXPECT_EQ(state(QStringLiteral("S1"), 4, 11).fill, style.highlightColor); // car 5
    EXPECT_EQ(state(QStringLiteral("S1"), 5, 2).fill, style.teamCarColor);    // car 12
    EXPECT_FALSE(state(QStringLiteral("S1"), 6, 2).fill);                     // car 125
    // A chosen section without times still gets its sheet and title row, just no data rows.
    EXPECT_EQ(value(QStringLiteral("S2"), 3, 8), CellValue(QStringLiteral("'S2")));
    EXPECT_FALSE(value(QStringLiteral("S2"), 4, 2));
}

TEST_F(SectorTimesLogTest, SpeedsNeedALength)
{
    // Both lengths must go, because the lap speed depends on the track and the section speed on
    // the section. The speed cells stay empty while the time keeps its column.
    Track.SectionList[0].Length = 0;
    LiveSessionInfo.TrackLength = 0;
    addTime(QStringLiteral("5"), 1, QStringLiteral("S1"), 30000);
    runLog();
    EXPECT_FALSE(value(QStringLiteral("S1"), 4, 7)); // the lap speed
    EXPECT_FALSE(value(QStringLiteral("S1"), 4, 9)); // the section speed
    EXPECT_EQ(value(QStringLiteral("S1"), 4, 8), CellValue(30.0));
}

TEST_F(SectorTimesLogTest, AStartCellWithoutARowFailsBeforeAnyCell)
{
    addTime(QStringLiteral("5"), 1, QStringLiteral("S1"), 30000);
    // "B" lacks a row number; "b3" has one but is refused as well, so the column letter must be a
    // capital.
    for (const char *cell : {"B", "b3"}) {
        SCOPED_TRACE(cell);
        dialogs.clear();
        window.fake.clearCalls();
        settings.sectorTimesLogCell = QString::fromLatin1(cell);
        runLog();
        EXPECT_EQ(dialogs.texts(), QStringList{InteractiveMode});
        EXPECT_TRUE(window.callsOf(QStringLiteral("put")).isEmpty());
        EXPECT_EQ(done, 0);
    }
}

TEST_F(SectorTimesLogTest, ProgressCountsTheRowsAndAStopSkipsTheRest)
{
    addSection(QStringLiteral("S2"), QStringLiteral("S"));
    for (int lap = 1; lap <= 120; ++lap) {
        // Lap 1 of car 5 exists from SetUp, so these are laps 2 to 121, with 120 times in each
        // section.
        addLap(QStringLiteral("5"), lap + 1, 90000);
        addTime(QStringLiteral("5"), lap + 1, QStringLiteral("S1"), 30000 + lap);
        addTime(QStringLiteral("5"), lap + 1, QStringLiteral("S2"), 30000 + lap);
    }
    runLog(5);
    EXPECT_TRUE(window.captions.contains(SectorTimesLogJob::Exporting + QStringLiteral(" - S1-5/120.")));
    // Titles are in row 3, so row 8 holds the fifth time and row 9 would be the sixth.
    EXPECT_TRUE(value(QStringLiteral("S1"), 8, 2));
    EXPECT_FALSE(value(QStringLiteral("S1"), 9, 2));
    // The stop came while S1 was being written, before the sheet of S2 was added.
    EXPECT_FALSE(window.fake.sheetNames(QStringLiteral("Report.xlsx")).contains(QStringLiteral("S2")));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(window.captions.last(), SectorTimesLogJob::Complete);
}

} // namespace
