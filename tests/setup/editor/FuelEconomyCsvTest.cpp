/*
 * Follows fuel economy values from the live cars through the table and grid into CSV text, and
 * back through the import into the cars and the ini file. An import has two steps: the text is
 * parsed into lines or an error, and only an import without error is applied. Cars hold miles per
 * gallon and gallons, so metric columns are converted on the way in.
 */
#include "setup/editor/FuelEconomyCsv.h"

#include "platform/FormatSettings.h"
#include "platform/IniFile.h"
#include "session/Classes.h"
#include "session/CompetitorRegistry.h"
#include "session/FuelEconomyFile.h"
#include "session/ModelTestFolder.h"
#include "setup/editor/FuelEconomyTable.h"
#include "ui/grid/GridModel.h"

#include <gtest/gtest.h>

namespace {

class FuelEconomyCsvTest : public ::testing::Test
{
protected:
    // The separator is global state. It is fixed so that texts such as 72.37 do not depend on the
    // machine's locale, and the destructor gives the system's setting back.
    FuelEconomyCsvTest() { FormatSettings::setDecimalSeparator(u'.'); }
    ~FuelEconomyCsvTest() override { FormatSettings::resetToSystem(); }

    // Adds the car when it is not listed yet. The reference points into LiveCompetitors, so fetch
    // it again after a call that may add another car.
    TCompetitorInfo &car(const QString &number) { return LiveCompetitors[FindCompetitor(number, -1, true)]; }
    void import(const QByteArray &text)
    {
        const FuelEconomyImport read = ReadFuelEconomyImport(text);
        ASSERT_TRUE(read.error.isEmpty());
        IniFile file(FuelEconomyFileName(), IniFile::Mode::InMemory);
        ApplyFuelEconomyImport(read, file);
        // The file is built in memory, so the values reach the disk only here. A test that opens
        // it afresh depends on this.
        ASSERT_TRUE(file.flush());
    }

    ModelTestFolder folder;
};

TEST_F(FuelEconomyCsvTest, MetricExportImportsBackAsMpgAndKeepsTheCapacity)
{
    TCompetitorInfo &seven = car(QStringLiteral("7"));
    // The comma in the name forces the export to quote the field, and the import has to undo that.
    seven.LastName = QStringLiteral("Smith, J.");
    seven.FuelEconomyGreen = 3.25;
    seven.FuelEconomyYellow = 7.0;
    seven.TankCapacity = 18.5;
    FuelEconomyTable table;
    table.show(LiveCompetitors, IniFile(FuelEconomyFileName(), IniFile::Mode::InMemory), true);
    GridModel grid;
    table.fillGrid(grid);

    const QString text = FuelEconomyExportText(grid, true);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Car,Driver,Green(L/100KM),Yellow(L/100KM),Corrected\r\n")));
    // 235.2146 / 3.25 gives 72.37 and 235.2146 / 7 gives 33.60 litres per 100 km.
    EXPECT_TRUE(text.contains(QStringLiteral("7,\"Smith, J.\",72.37,33.60,\r\n"))) << text.toStdString();

    // Spoils the values so that the checks below can pass only if the import wrote them.
    seven.FuelEconomyGreen = 1;
    seven.Driver.clear();
    import(text.toUtf8());
    // The export rounded to two decimals, so the value comes back as about 3.2502 and not as the
    // 3.25 it started from.
    EXPECT_NEAR(seven.FuelEconomyGreen, 235.21458432752723 / 72.37, 1e-9);
    EXPECT_NEAR(seven.FuelEconomyYellow, 235.21458432752723 / 33.60, 1e-9);
    EXPECT_EQ(seven.TankCapacity, 18.5) << "no capacity column";
    EXPECT_EQ(seven.Driver, QStringLiteral("Smith, J."));
}

TEST_F(FuelEconomyCsvTest, HeaderMarksPickTheUnitsOfEachColumn)
{
    // Set before the import, whose line for car 7 says LMP, to show which of the two wins.
    car(QStringLiteral("7")).Class = QStringLiteral("GT");
    import("nr,GREEN(MPG),YELLOW(L/100KM),CAPACITY,Class\r\n"
           "7,4,47.04,75.7,LMP\r\n"
           ",9,9,9,\r\n"
           "\"31\",0,abc,,LMP\r\n");
    // Fetched only after the import, because that also adds car 31.
    const TCompetitorInfo &seven = car(QStringLiteral("7"));

    EXPECT_EQ(seven.FuelEconomyGreen, 4.0);
    // 47.04 litres per 100 km is about 5 miles per gallon, while the 4 in the MPG column is taken
    // as it stands.
    EXPECT_NEAR(seven.FuelEconomyYellow, 235.21458432752723 / 47.04, 1e-9);
    // The capacity header names no unit, so the column before it decides: 75.7 litres become about
    // 20 gallons.
    EXPECT_NEAR(seven.TankCapacity, 75.7 / 3.7854118, 1e-9) << "litres after a metric yellow column";
    EXPECT_EQ(seven.Class, QStringLiteral("GT")) << "a car's class is kept";

    const qint32 added = FindCompetitor(QStringLiteral("31"));
    ASSERT_GE(added, 0) << "an unknown car is added";
    const TCompetitorInfo &thirtyOne = LiveCompetitors[added];
    EXPECT_EQ(thirtyOne.Class, QStringLiteral("LMP"));
    EXPECT_EQ(thirtyOne.ClassNr, FindClass(QStringLiteral("LMP"), false));
    // The file gives 0 and "abc" for car 31, so it keeps the 3.25 and 7.0 that a new car starts
    // with.
    EXPECT_EQ(thirtyOne.FuelEconomyGreen, 3.25) << "a 0 or unreadable value is stored nowhere";
    EXPECT_EQ(thirtyOne.FuelEconomyYellow, 7.0);

    // Opened afresh, so this reads what the import flushed to disk.
    const IniFile file(FuelEconomyFileName());
    EXPECT_EQ(file.readFloat(QStringLiteral("Car_7"), QStringLiteral("Green"), 0), 4.0);
    EXPECT_FALSE(file.valueExists(QStringLiteral("Car_31"), QStringLiteral("Green")));
    EXPECT_EQ(LiveCompetitors.size(), 2) << "a line without a car is skipped";
}

TEST_F(FuelEconomyCsvTest, OversizedOrEmptyFilesChangeNothing)
{
    // One byte over the limit is enough to be refused.
    EXPECT_FALSE(ReadFuelEconomyImport(QByteArray(MaxFuelEconomyCsvBytes + 1, 'x')).error.isEmpty());
    // "Number" is not taken as the car column, although "Car" and "nr" are.
    EXPECT_FALSE(ReadFuelEconomyImport("Number,Green\r\n7,4\r\n").error.isEmpty()) << "no car column";
    // An empty file is no list either: the user is told rather than left wondering (issue 145).
    for (const QByteArray &empty :
         {QByteArray(), QByteArray("\r\n"), QByteArray("\xEF\xBB\xBF  \r\n7,4\r\n")}) {
        // The third text has a byte order mark and blanks as its first line. That counts as an
        // empty header, so the data line after it does not make it a list.
        const FuelEconomyImport read = ReadFuelEconomyImport(empty);
        EXPECT_TRUE(read.error.endsWith(u"is not a fuel economy list.")) << read.error.toStdString();
        EXPECT_TRUE(read.lines.isEmpty());
    }
    // Windows-1252 text still reads.
    const FuelEconomyImport latin = ReadFuelEconomyImport("Car,Driver\r\n7,M\xfcller\r\n");
    // The byte FC cannot occur in UTF-8, so the text is read as Windows-1252, where it is ü.
    ASSERT_EQ(latin.lines.size(), 1);
    EXPECT_EQ(latin.lines[0].driver, QStringLiteral("M\u00fcller"));
}

} // namespace
