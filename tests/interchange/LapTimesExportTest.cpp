/*
 * Checks how recorded laps become spreadsheet cells and how these are written. LapTimeCells turns
 * a row's settings, one lap and the track into a list of cells with values; UpdateLapTimes,
 * RefreshLapTimesJob and UpdateNewLapTimes send laps to the sheet through the window interface,
 * here a fake one over the fake spreadsheet. The row's LastLapUpdated decides which laps are still
 * due, and a refused cell keeps it back and is reported in the caption. Cars come from the global
 * LiveCompetitors, so the fixture resets the globals before and after a test.
 */
#include "interchange/LapTimesExport.h"

#include "session/LapRecords.h"
#include "session/ModelGlobals.h"
#include "session/TrackRecords.h"
#include "support/FakeSpreadsheetBackend.h"

#include <gtest/gtest.h>

namespace {

TLapTimes lap3()
{
    TLapTimes lap;
    lap.Lap = 3;
    lap.Rank = 4;
    lap.LapTime = 951234; // ticks of a tenth of a millisecond: 95.1234 s
    // In the same ticks this is 3600 s, written as 01:00:00.000.
    lap.ElapsedTime = 36000000;
    lap.TrackStatus = QStringLiteral("G");
    lap.LapStatus = QStringLiteral("T");
    lap.Driver = QStringLiteral("Ann Lee");
    lap.GapToLeader = QStringLiteral("1.234");
    lap.GapToPrevious = QStringLiteral("0.500");
    lap.Sections.append(TSectionTimes{});
    lap.Sections.append(TSectionTimes{});
    lap.Sections[0].SectionTime = 301000;
    lap.Sections[1].SectionTime = 652340;
    return lap;
}

TTrackData trackWithSections(const QStringList &names)
{
    TTrackData track;
    for (const QString &name : names) {
        TSectionData section;
        section.Name = name;
        track.SectionList.append(section);
    }
    return track;
}

TLapTimeSettings car7Row()
{
    TLapTimeSettings row;
    row.carNumber = QStringLiteral("7");
    row.sectionCells = {QStringLiteral("K1"), QStringLiteral("L1")};
    return row;
}

TEST(LapTimeCellsTest, EachItemGoesBelowItsStartCellAsItsKind)
{
    const TLapTimeSettings row = car7Row();
    const QList<LapTimeCell> cells = LapTimeCells(
        row, lap3(), {10, 3, false}, trackWithSections({QStringLiteral("S01"), QStringLiteral("S02")}));
    ASSERT_EQ(cells.size(), 12);
    const auto at = [&](int i) { return std::tuple(cells[i].row, cells[i].column, cells[i].value); };
    // The row is the start cell's row plus the lap number, 1 + 3 = 4. The apostrophe makes the
    // spreadsheet keep the car number as text.
    EXPECT_EQ(at(0), std::tuple(4, 1, CellValue(QStringLiteral("'7"))));
    EXPECT_EQ(at(1), std::tuple(4, 2, CellValue(qint32(3))));
    EXPECT_EQ(at(2), std::tuple(4, 3, CellValue(QStringLiteral("95.123"))));
    // Items come in their own order and not by column: E is filled before D.
    EXPECT_EQ(at(3), std::tuple(4, 5, CellValue(QStringLiteral("G"))));
    EXPECT_EQ(at(4), std::tuple(4, 4, CellValue(QStringLiteral("T"))));
    EXPECT_EQ(at(5), std::tuple(4, 6, CellValue(QStringLiteral("Ann Lee"))));
    EXPECT_EQ(at(6), std::tuple(4, 7, CellValue(QStringLiteral("01:00:00.000"))));
    EXPECT_EQ(at(7), std::tuple(4, 8, CellValue(QStringLiteral("4"))));
    EXPECT_EQ(at(8), std::tuple(4, 9, CellValue(QStringLiteral("1.234"))));
    EXPECT_EQ(at(9), std::tuple(4, 10, CellValue(QStringLiteral("0.500"))));
    EXPECT_EQ(std::tuple(cells[10].row, cells[10].column, cells[10].value.kind()),
              std::tuple(4, 11, CellValue::Kind::Double));
    // Section times are numbers in seconds, not texts: 301000 ticks give 30.1.
    EXPECT_DOUBLE_EQ(cells[10].value.number(), 30.1);
    EXPECT_DOUBLE_EQ(cells[11].value.number(), 65.234);
    // The label counts sections from 0, so the second one is 1.
    EXPECT_EQ(cells[11].label, u"SectionTimes (1)");

    const QList<LapTimeCell> minutes = LapTimeCells(row, lap3(), {10, 3, true}, TTrackData{});
    EXPECT_EQ(minutes[2].value, CellValue(QStringLiteral("00:01:35.123")));
}

// Only the rank has an item cell, yet both section cells of car7Row are still set: "S1" and "S2"
// yield nothing because sections are matched by names such as "S01". In the second call S01 is
// third in the track, while the lap has two sections.
TEST(LapTimeCellsTest, EmptyCellsAndSectionsTheTrackDoesNotNameWriteNothing)
{
    TLapTimeSettings row = car7Row();
    row.cells.fill(QString());
    row.cells[TLapTimeSettings::RankCell] = QStringLiteral("H1");
    EXPECT_EQ(LapTimeCells(row, lap3(), {10, 3, false},
                           trackWithSections({QStringLiteral("S1"), QStringLiteral("S2")}))
                  .size(),
              1);
    // A section the lap has no time for is passed over.
    EXPECT_EQ(
        LapTimeCells(row, lap3(), {10, 3, false},
                     trackWithSections({QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("S01")}))
            .size(),
        1);
}

// The window as the lap-time writer sees it: the fake's live workbook with the sheets "Live" and "Laps".
class FakeLapTimesWindow : public LapTimesTarget
{
public:
    FakeLapTimesWindow()
    {
        fake.connect();
        book = fake.addOpenWorkbook(QStringLiteral("Live.ods"),
                                    {QStringLiteral("Live"), QStringLiteral("Laps")});
    }
    SpreadsheetBackend &backend() override { return fake; }
    std::optional<SpreadsheetBackend::Workbook> liveWorkbook() override { return book; }
    QStringList liveSheetNames() override { return {QStringLiteral("Live"), QStringLiteral("Laps")}; }
    LapTimeRows &lapTimeRows() override { return rows; }
    LapTimeFormat lapTimeFormat() override { return {10, 3, false}; }
    void setCaption(const QString &caption) override { captions << caption; }

    const FakeSpreadsheetBackend::Cell *cell(int row, int column) const
    {
        return fake.cell(QStringLiteral("Live.ods"), QStringLiteral("Laps"), row, column);
    }

    FakeSpreadsheetBackend fake;
    std::optional<SpreadsheetBackend::Workbook> book;
    LapTimeRows rows;
    QStringList captions;
};

class LapTimesExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetModelGlobals();
        window.rows.AddCarToList(QStringLiteral("7"), 0);
        // Differs in case from the sheet "Laps", which must still be found.
        row().sheet = QStringLiteral("laps");
        row().enabled = true;
    }
    void TearDown() override { ResetModelGlobals(); }

    TLapTimeSettings &row() { return window.rows.row(0); }

    // Car 7 with timed laps 1 to `laps`, their numbers left 0 as a restored session may hold them.
    void car7(int laps)
    {
        TCompetitorInfo car;
        car.Number = QStringLiteral("7");
        car.Laps = laps;
        // Fills index 0, so that lap n stands at index n.
        car.LapList.append(TLapTimes{});
        for (int lap = 1; lap <= laps; ++lap) {
            TLapTimes entry = lap3();
            entry.Lap = 0;
            entry.LapTime = 900000 + lap;
            car.LapList.append(entry);
        }
        LiveCompetitors.append(car);
    }

    FakeLapTimesWindow window;
};

TEST_F(LapTimesExportTest, ARefusedCellNamesItsItemAndKeepsTheLapPending)
{
    // Without a column letter this is no cell address, so the Lap item is refused. The car number
    // before it stays in A4, and the lap time after it is not written.
    row().cells[TLapTimeSettings::LapCell] = QStringLiteral("12");
    UpdateLapTimes(window, row(), lap3());
    EXPECT_EQ(window.captions,
              QStringList{QStringLiteral("Lap - Please make sure Excel is not in Interactive Mode.")});
    EXPECT_EQ(row().LastLapUpdated, 0);
    ASSERT_NE(window.cell(4, 1), nullptr);
    EXPECT_EQ(window.cell(4, 3), nullptr);
}

TEST_F(LapTimesExportTest, ASheetNotInTheWorkbookWritesNothing)
{
    row().sheet = QStringLiteral("Select");
    window.fake.clearCalls();
    UpdateLapTimes(window, row(), lap3());
    EXPECT_TRUE(window.fake.calls().isEmpty());
    EXPECT_EQ(row().LastLapUpdated, 0);
}

TEST_F(LapTimesExportTest, RefreshRewritesABehindRowFromLapOneAndLeavesAnUpToDateOneAlone)
{
    car7(3);
    // One lap behind is enough to rewrite laps 1 to 3, not just lap 3.
    row().LastLapUpdated = 2;
    SlicedRun::runToEnd(*RefreshLapTimesJob(window));
    EXPECT_EQ(row().LastLapUpdated, 3);
    for (int lap = 1; lap <= 3; ++lap) {
        ASSERT_NE(window.cell(1 + lap, 2), nullptr) << lap;
        EXPECT_EQ(window.cell(1 + lap, 2)->value, CellValue(qint32(lap)));
    }
    // The entry held 0; the refresh put in the number from its place in the list.
    EXPECT_EQ(LiveCompetitors[0].LapList[2].Lap, 2);

    window.fake.clearCalls();
    SlicedRun::runToEnd(*RefreshLapTimesJob(window));
    EXPECT_TRUE(window.fake.calls().isEmpty());
}

TEST_F(LapTimesExportTest, TheTimerWritesOnlyTheLapsAfterTheLastWritten)
{
    car7(4);
    row().LastLapUpdated = 2;
    UpdateNewLapTimes(window);
    EXPECT_EQ(row().LastLapUpdated, 4);
    // Laps 3 and 4 belong in rows 4 and 5; row 3 would hold lap 2, which counts as written
    // already.
    EXPECT_EQ(window.cell(3, 2), nullptr);
    EXPECT_NE(window.cell(5, 2), nullptr);
}

// The timer's laps are written away from the GUI thread; a refused cell still ends the row there, its last
// lap written kept before it so that the next tick writes it again.
TEST_F(LapTimesExportTest, TheTimerStopsARowAtARefusedLapAndWritesItAgainNextTime)
{
    car7(4);
    row().LastLapUpdated = 1;
    window.fake.failCell(QStringLiteral("Laps"), 4, 3); // the LapTime of lap 3
    // The result tells that laps were due, not that they were written: it is true here despite the
    // refused cell and false once the row is up to date.
    EXPECT_TRUE(UpdateNewLapTimes(window));
    // Lap 2 went through before lap 3 failed, and lap 4, due in row 5, is not written.
    EXPECT_EQ(row().LastLapUpdated, 2);
    EXPECT_EQ(window.captions,
              QStringList{QStringLiteral("LapTime - Please make sure Excel is not in Interactive Mode.")});
    EXPECT_EQ(window.cell(5, 2), nullptr);

    window.fake.clearFailures();
    EXPECT_TRUE(UpdateNewLapTimes(window));
    EXPECT_EQ(row().LastLapUpdated, 4);
    ASSERT_NE(window.cell(5, 2), nullptr);
    EXPECT_FALSE(UpdateNewLapTimes(window)); // nothing left to write
}

} // namespace
