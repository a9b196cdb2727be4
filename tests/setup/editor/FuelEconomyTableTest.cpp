/*
 * Checks the fuel economy table from end to end: cars go into the global LiveCompetitors list, the
 * table fills a grid, and the boxes and grid are read back, applied to the session and written to
 * an ini file. The fixture splits reading from applying, so a test can look at the parsed result
 * or its error before any car, session value or file changes. Row 0 of the grid holds the titles,
 * so cars start at row 1. Other tests cover refused input and moving the file to its backup.
 */
#include "setup/editor/FuelEconomyTable.h"

#include "platform/FormatSettings.h"
#include "platform/IniFile.h"
#include "session/CompetitorRegistry.h"
#include "session/FuelEconomyFile.h"
#include "session/ModelSettings.h"
#include "session/ModelTestFolder.h"
#include "ui/grid/GridModel.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Cars 7 and 12 in a session of 100 laps on a 2.5-mile track, a fresh data folder, "." decimals.
class FuelEconomyTableTest : public ::testing::Test
{
protected:
    FuelEconomyTableTest()
    {
        // Texts such as "3.25" only read and print as expected with a point, so the separator is
        // fixed here and the destructor gives the system's own back.
        FormatSettings::setDecimalSeparator(u'.');
        LiveSessionInfo.TrackLength = 2.5;
        LiveSessionInfo.TotalLaps = 100;
        LiveSessionInfo.PaceLaps = 2;
        boxes = {QStringLiteral("3.25"), QStringLiteral("7.0"),   QStringLiteral("18.5"),
                 QStringLiteral("2.5"),  QStringLiteral("100"),   QStringLiteral("2"),
                 QStringLiteral("0"),    QStringLiteral("30.000")};
    }
    ~FuelEconomyTableTest() override { FormatSettings::resetToSystem(); }

    // The third argument makes FindCompetitor add a car it does not find, and the result indexes
    // LiveCompetitors. The returned reference points into that global list, so a test sees a later
    // save through it.
    TCompetitorInfo &addCar(const QString &number, double green, double yellow)
    {
        TCompetitorInfo &car = LiveCompetitors[FindCompetitor(number, -1, true)];
        car.LastName = QStringLiteral("Driver ") + number;
        car.FuelEconomyGreen = green;
        car.FuelEconomyYellow = yellow;
        return car;
    }
    // Each call reads the file anew, so a test calls it after applySave() to see what reached the
    // disk.
    IniFile file() const { return IniFile(FuelEconomyFileName(), IniFile::Mode::InMemory); }
    // The order matters: show() takes in the cars and the file's defaults, and fillGrid() then
    // writes what the table holds. show() also writes defaults into cars that have no economy.
    void showTable(bool metric = false)
    {
        table.show(LiveCompetitors, file(), metric);
        table.fillGrid(grid);
    }
    FuelEconomySave save() const { return ReadFuelEconomySave(boxes, grid, table, 1); }
    void applySave()
    {
        // The error is checked before anything is applied. A failed ASSERT leaves only this
        // helper, so the calling test still runs on.
        const FuelEconomySave read = save();
        ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
        IniFile written(FuelEconomyFileName(), IniFile::Mode::InMemory);
        ApplyFuelEconomySave(read, written, LiveSessionInfo);
        // In this mode the values stay in memory until flush() writes them out.
        ASSERT_TRUE(written.flush());
    }

    // Declared first, so it is built before the other members and the constructor body, and
    // destroyed after them.
    ModelTestFolder folder;
    FuelEconomyTable table;
    GridModel grid;
    FuelEconomyBoxes boxes;
};

TEST_F(FuelEconomyTableTest, ShowListsEveryCarAndGivesCarsWithoutEconomyTheDefaults)
{
    showTable();
    EXPECT_EQ(grid.rowCount(), 2) << "no cars: the titles and one empty row";
    EXPECT_EQ(grid.titles(), (QStringList{"Car", "Driver", "(mpg)", "(mpg)", "Corrected"}));
    EXPECT_EQ(grid.cell(EconomyCar, 1), QString());

    addCar(QStringLiteral("7"), 0, 0);
    addCar(QStringLiteral("12"), 3.2567, 7.0).EconomyCalibrated = true;
    showTable();
    const TCompetitorInfo &none = LiveCompetitors[0];
    const TCompetitorInfo &own = LiveCompetitors[1];
    // The default is stored in the car itself, not just shown: its 0 has become 3.2.
    EXPECT_EQ(none.FuelEconomyGreen, 3.2) << "no file: 3.2 / 8.0";
    EXPECT_EQ(none.FuelEconomyYellow, 8.0);
    EXPECT_EQ(grid.cell(EconomyCar, 1), QStringLiteral("7"));
    EXPECT_EQ(grid.cell(EconomyDriver, 1), QStringLiteral("Driver 7"));
    EXPECT_EQ(grid.cell(EconomyGreen, 2), QStringLiteral("3.26"));
    // Only the calibrated car gets a corrected text; car 7 in row 1 stays blank there.
    EXPECT_EQ(grid.cell(EconomyCorrected, 2), QStringLiteral("3.26 / 7.00"));
    EXPECT_EQ(grid.cell(EconomyCorrected, 1), QString());
    EXPECT_EQ(own.FuelEconomyGreen, 3.2567) << "showing changes no value";
}

TEST_F(FuelEconomyTableTest, MetricGridShowsLitresPer100KmAndSavesTheKeptValueBack)
{
    // 235.2146 / 3.25 is 72.3737, shown as 72.37. Converting that text back would give 3.25017, so
    // the save has to recognise the untouched cell and keep the car's 3.25.
    TCompetitorInfo &car = addCar(QStringLiteral("7"), 3.25, 7.0);
    showTable(true);
    EXPECT_EQ(grid.title(EconomyGreen), QStringLiteral("(L/100Km)"));
    EXPECT_EQ(grid.cell(EconomyGreen, 1), QStringLiteral("72.37"));
    boxes.green = QStringLiteral("72.37");
    boxes.yellow = QStringLiteral("33.60");
    boxes.capacity = QStringLiteral("70");
    boxes.trackLength = QStringLiteral("4.023");
    applySave();
    EXPECT_EQ(car.FuelEconomyGreen, 3.25) << "an untouched cell keeps its full value";
    // 70 litres are about 18.49 gallons.
    EXPECT_NEAR(car.TankCapacity, 70 / 3.7854118, 1e-9) << "the capacity box means the same in both modes";
    EXPECT_NEAR(LiveSessionInfo.TrackLength, 4.023 / 1.609344, 1e-9);
    // The default box has no kept value behind it, so the file gets the rounded 72.37 converted
    // back, about 3.2502, while the car stays at exactly 3.25.
    EXPECT_NEAR(file().readFloat(QStringLiteral("FuelEconomy"), QStringLiteral("Green"), 0),
                235.21458432752723 / 72.37, 1e-9);
}

TEST_F(FuelEconomyTableTest, SaveWritesEveryRowsCarAndItsPitWindows)
{
    showTable();
    applySave();
    const IniFile empty = file();
    EXPECT_EQ(empty.sections(), QStringList{QStringLiteral("FuelEconomy")}) << "no cars: only the defaults";

    addCar(QStringLiteral("7"), 3.2567, 7.0);
    addCar(QStringLiteral("12"), 3.0, 7.0);
    showTable();
    // The rows in another order than the list, a typed value, an empty cell and a car not in the session.
    grid.setRowCount(4);
    // Swaps rows 1 and 2, so row 1 is now car 12 and row 2 car 7. A save that matched rows to cars
    // by position would give each car the other's values.
    for (int column = 0; column < FuelEconomyColumnCount; ++column) {
        const QString first = grid.cell(column, 1);
        grid.setCell(column, 1, grid.cell(column, 2));
        grid.setCell(column, 2, first);
    }
    grid.setCell(EconomyGreen, 1, QStringLiteral("3.5"));
    grid.setCell(EconomyYellow, 1, QString());
    grid.setCell(EconomyCar, 3, QStringLiteral("99"));
    grid.setCell(EconomyGreen, 3, QStringLiteral("4"));
    // A negative yellow value is taken like an empty cell: car 99 ends up with the default 7.0.
    grid.setCell(EconomyYellow, 3, QStringLiteral("-1"));
    applySave();

    const TCompetitorInfo &seven = LiveCompetitors[FindCompetitor(QStringLiteral("7"))];
    const TCompetitorInfo &twelve = LiveCompetitors[FindCompetitor(QStringLiteral("12"))];
    EXPECT_EQ(twelve.FuelEconomyGreen, 3.5);
    EXPECT_EQ(twelve.FuelEconomyYellow, 7.0) << "an empty cell takes the default box";
    // The cell showed 3.26, yet the full 3.2567 survives the move to another row.
    EXPECT_EQ(seven.FuelEconomyGreen, 3.2567);
    EXPECT_EQ(seven.TankCapacity, 18.5);
    EXPECT_EQ(FuelCapacity, 18.5);
    // 18.5 gallons at 3.2567 mpg last 60.2 miles, or 24 whole laps of 2.5 miles. Counting back
    // from lap 100 in steps of 24 gives 76, 52, 28 and 4.
    EXPECT_EQ(QList<int32_t>(seven.PitWindows.begin(), seven.PitWindows.end()),
              (QList<int32_t>{4, 28, 52, 76}));
    const qint32 added = FindCompetitor(QStringLiteral("99"));
    ASSERT_GE(added, 0) << "a row's number adds its car";
    EXPECT_EQ(LiveCompetitors[added].FuelEconomyYellow, 7.0);
    // The box holds seconds, "30.000", and the global holds milliseconds.
    EXPECT_EQ(PitStopTime, 30000);

    // A fresh session adding the car reads what was saved.
    ClearCompetitors();
    // Had the file held no entry for car 7, the saved default of 3.25 would be expected here, not
    // 3.2567.
    const TCompetitorInfo &fresh = LiveCompetitors[FindCompetitor(QStringLiteral("7"), -1, true)];
    EXPECT_EQ(fresh.FuelEconomyGreen, 3.2567);
    EXPECT_EQ(fresh.FuelEconomyYellow, 7.0);
    EXPECT_EQ(fresh.TankCapacity, 18.5);
}

TEST_F(FuelEconomyTableTest, ABadBoxOrCellIsNamedAndNothingChanges)
{
    TCompetitorInfo &car = addCar(QStringLiteral("7"), 3.25, 7.0);
    showTable();
    struct Case
    {
        const char *what;
        std::function<void()> spoil;
        const char *named;
    };
    const QList<Case> cases{
        {"green cell", [this] { grid.setCell(EconomyGreen, 1, QStringLiteral("abc")); }, "car 7"},
        {"race laps", [this] { boxes.totalLaps = QStringLiteral("1.5"); }, "Race Laps"},
        {"zero default", [this] { boxes.green = QStringLiteral("0"); }, "Green"},
        {"pit time", [this] { boxes.pitTime = QStringLiteral("abc"); }, "Pit Time"},
    };
    // Each case spoils one input, and box and cell are put back afterwards, so an error can only
    // come from that case. The error has to name the box, or the car for a grid cell.
    for (const Case &c : cases) {
        FuelEconomyBoxes kept = boxes;
        const QString cell = grid.cell(EconomyGreen, 1);
        c.spoil();
        const FuelEconomySave read = save();
        EXPECT_TRUE(read.error.contains(QLatin1String(c.named)))
            << c.what << ": " << read.error.toStdString();
        boxes = kept;
        grid.setCell(EconomyGreen, 1, cell);
    }
    // save() only reads, so even four refused attempts leave no file and no changed car.
    EXPECT_FALSE(QFile::exists(FuelEconomyFileName()));
    EXPECT_EQ(car.FuelEconomyGreen, 3.25);
}

TEST_F(FuelEconomyTableTest, ResetMovesTheFileToItsBackupOnlyWhenTheCopyIsThere)
{
    const QString backup = DataFolder + QStringLiteral("FuelEconomy.bak");
    EXPECT_TRUE(BackUpFuelEconomyFile(FuelEconomyFileName(), backup)) << "no file: nothing to move";

    // The file closes when the lambda returns, so the text is on disk before the next step.
    const auto writeFile = [](const QString &name, const QByteArray &text) {
        QFile out(name);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
    };
    writeFile(FuelEconomyFileName(), "[FuelEconomy]\nGreen=4\n");
    writeFile(backup, "old");
    EXPECT_TRUE(BackUpFuelEconomyFile(FuelEconomyFileName(), backup));
    EXPECT_FALSE(QFile::exists(FuelEconomyFileName()));
    QFile moved(backup);
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), "[FuelEconomy]\nGreen=4\n");
    // Some platforms refuse to remove a file that is still open.
    moved.close();

    // A backup that cannot be replaced (a folder of that name) keeps the file.
    QFile::remove(backup);
    // The inner folder keeps the backup's name from being freed by removing an empty folder.
    ASSERT_TRUE(QDir(DataFolder).mkpath(QStringLiteral("FuelEconomy.bak/inside")));
    writeFile(FuelEconomyFileName(), "[FuelEconomy]\nGreen=4\n");
    EXPECT_FALSE(BackUpFuelEconomyFile(FuelEconomyFileName(), backup));
    EXPECT_TRUE(QFile::exists(FuelEconomyFileName()));

    addCar(QStringLiteral("7"), 3.25, 7.0);
    showTable();
    ResetFuelEconomyGrid(grid, QStringLiteral("3.3"), QStringLiteral("7.5"));
    EXPECT_EQ(grid.cell(EconomyGreen, 1), QStringLiteral("3.3"));
    EXPECT_EQ(grid.cell(EconomyYellow, 1), QStringLiteral("7.5"));
}

} // namespace
