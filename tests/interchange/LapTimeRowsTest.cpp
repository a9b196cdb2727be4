/*
 * Checks the list of cars whose lap times go to a spreadsheet, a row holding a car number, a sheet
 * and the start cells of its items, and the cell addresses derived from one lap cell. Rows are
 * added, deleted, saved to an INI file and loaded back. The file tests write through one IniFile,
 * flush it, and read through a new one on the same path, so the rows have to come from the file on
 * disk.
 */
#include "interchange/LapTimeRows.h"

#include "interchange/LiveItems.h"
#include "platform/IniFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Gives the rows values derived from their index, so that a mixed-up move shows: row 1 has car 12,
// Sheet1, K2, S1 and last lap 20, and is the only disabled one.
LapTimeRows threeRows()
{
    LapTimeRows rows;
    for (const char *car : {"7", "12", "33"})
        rows.AddCarToList(QString::fromLatin1(car), 2);
    for (int i = 0; i < 3; ++i) {
        rows.row(i).sheet = QStringLiteral("Sheet%1").arg(i);
        rows.row(i).cells[TLapTimeSettings::LapCell] = QStringLiteral("K%1").arg(i + 1);
        rows.row(i).sectionCells[0] = QStringLiteral("S%1").arg(i);
        rows.row(i).LastLapUpdated = 10 * (i + 1);
        rows.row(i).enabled = i != 1;
    }
    return rows;
}

TEST(LapTimeRowsTest, CarNumbersAreComparedExactlyAndEmptyAddsNothing)
{
    LapTimeRows rows;
    EXPECT_TRUE(rows.AddCarToList(QStringLiteral("12"), 3));
    EXPECT_FALSE(rows.AddCarToList(QStringLiteral("12"), 3));
    EXPECT_TRUE(rows.AddCarToList(QStringLiteral(" 12"), 3));
    EXPECT_FALSE(rows.AddCarToList(QString(), 3));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.rows()[0].sectionCells.size(), 3);
    EXPECT_EQ(rows.rows()[0].cells[TLapTimeSettings::FlagCell], u"E1");
    EXPECT_EQ(rows.rows()[0].cells[TLapTimeSettings::CrossingCell], u"D1");
    EXPECT_EQ(rows.rows()[0].sheet, u"Select");

    LapTimeRows trackless;
    trackless.AddCarToList(QStringLiteral("5"), 0);
    EXPECT_TRUE(trackless.rows()[0].sectionCells.isEmpty());
}

TEST(LapTimeRowsTest, DeletingTheFirstOfThreeMovesContentsAndLastLapUp)
{
    LapTimeRows rows = threeRows();
    // The whole row has to move, including LastLapUpdated: if that stayed by position, car 12
    // would take over car 7's 10 in place of its own 20.
    rows.deleteRow(0);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.rows()[0].carNumber, u"12");
    EXPECT_EQ(rows.rows()[0].sheet, u"Sheet1");
    EXPECT_FALSE(rows.rows()[0].enabled);
    EXPECT_EQ(rows.rows()[0].cells[TLapTimeSettings::LapCell], u"K2");
    EXPECT_EQ(rows.rows()[0].sectionCells[0], u"S1");
    EXPECT_EQ(rows.rows()[0].LastLapUpdated, 20);
    EXPECT_EQ(rows.rows()[1].carNumber, u"33");
    EXPECT_EQ(rows.rows()[1].LastLapUpdated, 30);

    // An index past the end is ignored.
    rows.deleteRow(5);
    EXPECT_EQ(rows.size(), 2);
}

class LapTimeRowsFileTest : public ::testing::Test
{
protected:
    QTemporaryDir folder;
    // Declared after folder because its initializer uses it.
    QString path = folder.filePath(QStringLiteral("settings.ini"));
};

TEST_F(LapTimeRowsFileTest, SavedRowsComeBackWithEveryCellAndAShorterListEndsWhereItShould)
{
    LapTimeRows rows = threeRows();
    rows.row(2).cells[TLapTimeSettings::DriverCell] = QStringLiteral("Z9");
    {
        IniFile file(path, IniFile::Mode::InMemory);
        rows.save(file);
        ASSERT_TRUE(file.flush());
    }
    rows.deleteRow(1);
    {
        IniFile file(path, IniFile::Mode::InMemory);
        rows.save(file);
        ASSERT_TRUE(file.flush());
        // The first save wrote Car_0 to Car_2. With two rows left, Car_2 must go, since load would
        // otherwise read on into the old section.
        EXPECT_FALSE(file.sectionExists(QStringLiteral("Car_2")));
    }
    LapTimeRows loaded;
    loaded.load(IniFile(path, IniFile::Mode::InMemory), 2);
    ASSERT_EQ(loaded.size(), 2);
    EXPECT_EQ(loaded.rows()[0].carNumber, u"7");
    EXPECT_TRUE(loaded.rows()[0].enabled);
    EXPECT_EQ(loaded.rows()[1].carNumber, u"33");
    EXPECT_EQ(loaded.rows()[1].sheet, u"Sheet2");
    EXPECT_EQ(loaded.rows()[1].cells[TLapTimeSettings::DriverCell], u"Z9");
    EXPECT_EQ(loaded.rows()[1].cells[TLapTimeSettings::LapCell], u"K3");
    EXPECT_EQ(loaded.rows()[1].sectionCells[0], u"S2");
    // Loading again replaces the rows rather than adding to them.
    loaded.load(IniFile(path, IniFile::Mode::InMemory), 2);
    EXPECT_EQ(loaded.size(), 2);
}

TEST_F(LapTimeRowsFileTest, AFileWithoutTheExtraKeysLoadsTheDefaultsAndSkipsEmptyCars)
{
    {
        IniFile file(path, IniFile::Mode::InMemory);
        file.writeString(QStringLiteral("Car_0"), QStringLiteral("RegNr"), QStringLiteral("9"));
        file.writeString(QStringLiteral("Car_0"), QStringLiteral("LapCell"), QStringLiteral("X1"));
        file.writeString(QStringLiteral("Car_1"), QStringLiteral("Sheet"), QStringLiteral("Laps"));
        file.writeString(QStringLiteral("Car_2"), QStringLiteral("RegNr"), QStringLiteral("4"));
        // Car_1 has no RegNr and is skipped, but reading goes on to Car_2. Car_3 does not exist,
        // so reading ends there and Car_4 is left out.
        file.writeString(QStringLiteral("Car_4"), QStringLiteral("RegNr"), QStringLiteral("5"));
        ASSERT_TRUE(file.flush());
    }
    LapTimeRows rows;
    rows.load(IniFile(path, IniFile::Mode::InMemory), 1);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.rows()[0].cells[TLapTimeSettings::LapCell], u"X1");
    EXPECT_EQ(rows.rows()[0].cells[TLapTimeSettings::GapCell], u"J1");
    // The list gets its length from the section count passed to load, so one section without a key
    // yields one empty cell.
    EXPECT_EQ(rows.rows()[0].sectionCells, QStringList{QString()});
    EXPECT_EQ(rows.rows()[1].carNumber, u"4");
}

TEST(LiveItemsTest, PopulateCellsRunsFromTheLapCellAcrossTheColumns)
{
    // The addresses start one column right of the lap cell and keep its row: from C, 18 columns
    // run from D to U, and index 6 is J. Past Z the letters go on with AA.
    const auto cells = PopulatedCells(QStringLiteral("C5"));
    ASSERT_EQ(cells.size(), 18);
    EXPECT_EQ(cells.first(), qMakePair(QStringLiteral("edtDriverCell"), QStringLiteral("D5")));
    EXPECT_EQ(cells[6], qMakePair(QStringLiteral("edtDiffCell"), QStringLiteral("J5")));
    EXPECT_EQ(cells.last(), qMakePair(QStringLiteral("edtPitOutTimeCELL"), QStringLiteral("U5")));
    EXPECT_EQ(PopulatedCells(QStringLiteral("Z1")).first().second, u"AA1");
}

} // namespace
