/*
 * Tests the telemetry table from its free functions up to the live window. The model tests fill
 * the global car list and the order lists through fixture helpers, then compare the titles,
 * widths, rows, cell texts and autoswitch cars those functions give back. The window tests build a
 * main window and a table over three cars, trigger menu actions by object name or double-click
 * cells, and read the grid, timer, clipboard and dialogs afterwards. Dialog answers have to be
 * queued before the action that asks for them. Fake gauges and a probed table record what a tick
 * does.
 */
#include "TelemFixture.h"
#include "common/DateTimeValue.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TelemDisplayControl.h"
#include "mainwindow/TfrmMain.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"
#include "ui/grid/TextMetrics.h"
#include "ui/widgets/StringGridView.h"
#include "windows/telemetry/TelemetryCellText.h"
#include "windows/telemetry/TelemetryRows.h"
#include "windows/telemetry/TelemetryTitles.h"
#include "windows/telemetry/TfrmTelemetryTable.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Slot 0 is a placeholder with index -1, so real positions start at slot 1: {1, 0, 3} becomes -1,
// 1, 0, 3. An empty list leaves the placeholder alone.
void SetTrackAndPitOrder(std::initializer_list<int> indices)
{
    // Cutting back to one slot lets a second call in the same test replace the order instead of
    // extending it.
    TrackAndPitOrder.setLength(1);
    TrackAndPitOrder[0].Index = -1;
    for (const int index : indices)
        TrackAndPitOrder.append(TScoreboard{{}, index, 0});
}

// Turns positions in the live list into car numbers, so that expectations name cars. Each index
// must lie within LiveCompetitors.
QStringList numbersOf(const QList<int> &rows)
{
    QStringList numbers;
    for (const int index : rows)
        numbers.append(LiveCompetitors[index].Number);
    return numbers;
}

class TelemetryModelTest : public ::testing::Test
{
protected:
    // gtest makes a new fixture object for each test, so the folder object is never shared between
    // two tests.
    MainSettingsFolder folder;
};

} // namespace

TEST(TelemetryTitlesTest, ChoosesTheSavedListUntilTheGridShrinksBelowFiveColumns)
{
    // A named variable is needed here, as the function can empty the string it is given; the last
    // call below shows it.
    QString fresh = DefaultTelemetryTitles();
    const TelemetryColumnChoice first = ChooseTelemetryColumns(5, fresh);
    EXPECT_TRUE(first.saved);
    EXPECT_EQ(first.titles.size(), 22);

    // A saved list of 4 titles is taken while the grid has its first 5 columns, then dropped.
    QString four = QStringLiteral("Car,Speed,RPM,Gear");
    EXPECT_EQ(ChooseTelemetryColumns(5, four).titles, four.split(u','));
    // Four columns are one too few: the choice falls back to a built-in list of 19 titles, three
    // fewer than the default list, and the caller's string is emptied.
    const TelemetryColumnChoice next = ChooseTelemetryColumns(4, four);
    EXPECT_FALSE(next.saved);
    EXPECT_TRUE(four.isEmpty());
    EXPECT_EQ(next.titles.size(), 19);
    EXPECT_FALSE(next.titles.contains(QStringLiteral("Distance")));
}

TEST(TelemetryTitlesTest, DefaultWidthsFollowTheTitleOrASample)
{
    // A character is 7 wide here, so widths can be counted by hand: "Throttle" has 8 letters and
    // needs 56, "Unknown" has 7 and needs 49.
    const FixedTextMetrics metrics(7, 13);
    struct Case
    {
        const char *title;
        // Tire columns such as FL and RRT take no room while this is false and get 45 once it is
        // true.
        bool showTireData;
        int width;
    } cases[] = {
        {"P", false, 21},          {"Car", false, 21}, {"Throttle", false, 56}, {"RPM", false, 40},
        {"P2P", false, 42},        {"Lat", false, 94}, {"TOD", false, 89},      {"Freq.", false, 35},
        {"Unknown", false, 49},    {"FL", false, 0},   {"RRT", false, 0},       {"FL", true, 45},
        {"FireBottle", false, 70}, // never narrower than its title
        {"RRT", true, 45},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TelemetryColumnWidth(QString::fromLatin1(c.title), metrics, c.showTireData), c.width)
            << c.title;
}

TEST_F(TelemetryModelTest, RowsFollowTheChosenOrderAndSkipPitCarsAndPCars)
{
    // The four cars get live indices 0 to 3 in this order, and the two order lists below refer to
    // them by index.
    AddTelemCar(QStringLiteral("3"), QStringLiteral("Active"));
    AddTelemCar(QStringLiteral("5"), QStringLiteral("IN PIT"));
    AddTelemCar(QStringLiteral("P1"), QStringLiteral("Active"));
    AddTelemCar(QStringLiteral("8"), QStringLiteral("Active"));
    // Back to front this reads 8, P1, 5, 3. P1 never gets a row, which leaves 8, 5, 3 by rank, and
    // 8, 3 when cars in the pit are left out as well.
    SetResultsOrder({3, 2, 1, 0});
    // Indices 1, 0 and 3 are cars 5, 3 and 8, the order expected by track position.
    SetTrackAndPitOrder({1, 0, 3});
    struct Case
    {
        TelemetryOrder order;
        bool onTrackOnly;
        QStringList numbers;
    } cases[] = {
        {TelemetryOrder::CarNumber, false, {"3", "5", "8"}},
        {TelemetryOrder::Rank, false, {"8", "5", "3"}},
        {TelemetryOrder::TrackPosition, false, {"5", "3", "8"}},
        {TelemetryOrder::Rank, true, {"8", "3"}},
        {TelemetryOrder::CarNumber, true, {"3", "8"}},
    };
    // The order and the filter are independent, so the failure message prints both to tell the
    // cases apart.
    for (const Case &c : cases)
        EXPECT_EQ(numbersOf(TelemetryRows(c.order, c.onTrackOnly)), c.numbers)
            << int(c.order) << c.onTrackOnly;

    // A track order of one slot is no order: the live list is walked.
    SetTrackAndPitOrder({});
    EXPECT_EQ(numbersOf(TelemetryRows(TelemetryOrder::TrackPosition, false)), (QStringList{"3", "5", "8"}));
}

TEST_F(TelemetryModelTest, AnOrderSlotWhoseCarHasNoNumberIsSkippedAndTheWalkGoesOn)
{
    AddTelemCar(QStringLiteral("3"), QStringLiteral("Active"));
    AddTelemCar(QString(), QStringLiteral("Active"));
    AddTelemCar(QStringLiteral("8"), QStringLiteral("Active"));
    // Index 1 is the car without a number, and 17 lies past the end of a list of three. Car 8
    // comes after the first of them, so its row proves that the walk did not stop there.
    SetResultsOrder({0, 1, 2, 17});
    EXPECT_EQ(numbersOf(TelemetryRows(TelemetryOrder::Rank, false)), (QStringList{"3", "8"}));
}

// Car 5 has passed car 3 and completed its lap, car 3 not yet: the results order names 5 in its new slot
// and its old one, 3 in none. By rank each car has one row, and each autoswitch window its own car.
TEST_F(TelemetryModelTest, Issue139ByRankEachCarOnceBetweenTwoCompletedLaps)
{
    AddTelemCar(QStringLiteral("3"), QStringLiteral("Active")).Rank = 1;
    AddTelemCar(QStringLiteral("5"), QStringLiteral("Active")).Rank = 1;
    AddTelemCar(QStringLiteral("8"), QStringLiteral("Active")).Rank = 3;
    // Written out slot by slot because the order is inconsistent on purpose: slots 1 and 2 both
    // name index 1, car 5, and index 0, car 3, is missing. Slot 0 is the usual placeholder.
    ResultsOrder = {TScoreboard{{}, -1, 0}, TScoreboard{{}, 1, 0}, TScoreboard{{}, 1, 0},
                    TScoreboard{{}, 2, 0}};
    EXPECT_EQ(numbersOf(TelemetryRows(TelemetryOrder::Rank, false)), (QStringList{"3", "5", "8"}));
    QStringList switched;
    // The empty last argument is what comes back when no car is found, so a gap would show as an
    // empty text in the list and not as a repeated car.
    for (int k = 0; k < 3; ++k)
        switched << AutoSwitchCarNumber(k, TelemetryOrder::Rank, {});
    EXPECT_EQ(switched, (QStringList{"3", "5", "8"}));
}

TEST_F(TelemetryModelTest, CellTextsFollowTheTitleTheSourceAndTheOptions)
{
    TCompetitorInfo car = NewCompetitorInfo(QStringLiteral("7"), -1, -1, -1);
    car.Rank = 2;
    car.ProjectedRank = 4;
    // A reference, so the changes made to t further down reach the car that is handed to
    // TelemetryCellText.
    TTelemetryData &t = car.Telemetry;
    // The source decides whether values are shown at all; with an unknown one, Speed would read
    // "-" instead of "152".
    t.Source = QStringLiteral("LoA");
    t.Speed = 151.6;
    t.Steering = -0.1234;
    t.Gear = 4;
    t.LapFraction = 0.5371;
    // 37.854118 litres are 10 US gallons, hence "10.00" with the plain options and "37.85" with
    // the metric ones.
    t.FuelUsed = 37.854118;
    // A pressure of 2 bar is 29.0 psi (2 times 14.504), the text expected when the second option
    // is set.
    t.FLP = 2;
    t.OT_Remain = 150;
    t.OT_Event = 2;
    t.MaxSpeed = 180.25;
    t.GPSLatitude = 51.1234567;
    // Milliseconds since midnight: 13:05:07.26 is 47,107,260. The cell keeps one decimal, so the
    // seconds round up to 07.3.
    t.SampleTimeOfDay = (13 * 3600 + 5 * 60 + 7.26) * 1000;
    t.TyreType = QStringLiteral("P");
    const TelemetryTextOptions plain{};
    // The third member is the clock for the sample rate. It can stay null here because no case
    // asks for "Freq.".
    const TelemetryTextOptions metricPsi{true, true, nullptr};
    struct Case
    {
        const char *title;
        // Held by reference, so both option sets have to be declared before the cases and outlive
        // them.
        const TelemetryTextOptions &options;
        // No value means that the function has no text for the cell, which is a different result
        // from the "-" of a hidden value.
        std::optional<QString> text;
    } cases[] = {
        {"Car", plain, "7"},
        {"P", plain, "2"},
        {"P+", plain, "4"},
        {"Speed", plain, "152"},
        {"Steering", plain, "-0.123"},
        {"Gear", plain, "4"},
        {"Distance", plain, "0.537"},
        {"P2P", plain, "150"},
        {"Tire", plain, "P"},
        {"MaxSpeed", plain, "180.250"},
        {"Lat", plain, "51.1234567"},
        {"TOD", plain, "13:05:07.3"},
        {"FuelUsed", plain, "10.00"},
        {"FuelUsed", metricPsi, "37.85"},
        {"FL", plain, "2.00"},
        {"FL", metricPsi, "29.0"},
        {"HybridG", plain, std::nullopt},
        {"Unknown", plain, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TelemetryCellText(QString::fromLatin1(c.title), car, c.options), c.text) << c.title;

    // While this is set the cell puts OT_Event in front of OT_Remain, so "150" becomes "2/150".
    t.OT_Status = true;
    EXPECT_EQ(TelemetryCellText(QStringLiteral("P2P"), car, plain), QStringLiteral("2/150"));
    // A distance other than zero wins over the lap fraction: the cell changes from "0.537" to
    // "812", although LapFraction is still 0.5371.
    t.Distance = 812.4;
    EXPECT_EQ(TelemetryCellText(QStringLiteral("Distance"), car, plain), QStringLiteral("812"));
    // With both at zero there is nothing to show, and the result is no text rather than "0".
    t.Distance = 0;
    t.LapFraction = 0;
    EXPECT_EQ(TelemetryCellText(QStringLiteral("Distance"), car, plain), std::nullopt);
}

TEST_F(TelemetryModelTest, OnlyTheFeedAndBridgeSourcesShowTheirValues)
{
    TCompetitorInfo car = NewCompetitorInfo(QStringLiteral("7"), -1, -1, -1);
    car.Telemetry.Speed = 100;
    // The car's own number shows whatever the source, while Speed turns into "-" for one that is
    // not known. Case matters for some names: "Odran" and "ODRAN" both pass, but "loa" does not,
    // though "LoA" does in the other tests.
    struct Case
    {
        const char *source;
        const char *title;
        std::optional<QString> text;
    } cases[] = {
        {"TVTelem", "Car", "7"},   {"TVTelem", "Speed", "-"}, {"TVTelem", "MaxRPM", std::nullopt},
        {"", "Freq.", "-"},        {"X2", "Speed", "100"},    {"Odran", "Speed", "100"},
        {"ODRAN", "Speed", "100"}, {"loa", "Speed", "-"},
    };
    for (const Case &c : cases) {
        // One car serves all the cases, so the source and the title are the only things that
        // differ between them.
        car.Telemetry.Source = QString::fromLatin1(c.source);
        EXPECT_EQ(TelemetryCellText(QString::fromLatin1(c.title), car, {}), c.text)
            << c.source << " " << c.title;
    }
}

TEST_F(TelemetryModelTest, SampleRateCountsSamplesOverTheSecondsSinceTheFirst)
{
    // The clock moves by explicit calls, so the elapsed time is exact and the test need not wait.
    ManualClock clock(QDateTime(QDate(2026, 5, 1), QTime(14, 0), Qt::LocalTime));
    TCompetitorInfo car = NewCompetitorInfo(QStringLiteral("7"), -1, -1, -1);
    car.Telemetry.Source = QStringLiteral("LoA");
    const TelemetryTextOptions options{false, false, &clock};
    car.Telemetry.FirstSampleAt = ToDateTimeValue(clock.now());
    car.Telemetry.SampleCount = 50;
    // No time has passed since the first sample, so there is no rate yet and the cell shows a dash
    // instead of dividing 50 by zero.
    EXPECT_EQ(TelemetryCellText(QStringLiteral("Freq."), car, options), QStringLiteral("-"));
    clock.advance(4000);
    // 50 samples over 4 seconds make 12.5 per second.
    EXPECT_EQ(TelemetryCellText(QStringLiteral("Freq."), car, options), QStringLiteral("12.5"));
    // Restarted by a double click: no samples since the zero date.
    car.Telemetry.FirstSampleAt = 0;
    car.Telemetry.SampleCount = 0;
    EXPECT_EQ(TelemetryCellText(QStringLiteral("Freq."), car, options), QStringLiteral("0.0"));
}

namespace {

// A gauge window that records what the tick asked of it.
class FakeGauge : public QWidget, public TelemDisplayControl
{
public:
    FakeGauge(bool autoSwitch, bool visible, const QString &regNr = {})
        : m_regNr(regNr)
        , m_autoSwitch(autoSwitch)
    {
        // Has to come before setVisible. The widget then counts as visible, which the tick looks
        // at, without a window appearing on the screen.
        setAttribute(Qt::WA_DontShowOnScreen);
        setVisible(visible);
    }
    QString RegNr() const override { return m_regNr; }
    void setRegNr(const QString &regNr) override { m_regNr = regNr; }
    bool AutoSwitch() const override { return m_autoSwitch; }
    // Logs the number held at this moment, so an entry "SetCarNo 3" also proves that setRegNr was
    // called before it.
    void SetCarNo(bool) override { calls.append(QStringLiteral("SetCarNo ") + m_regNr); }
    void UpdateDisplay() override { calls.append(QStringLiteral("UpdateDisplay")); }

    QStringList calls;

private:
    QString m_regNr;
    bool m_autoSwitch;
};

} // namespace

TEST_F(TelemetryModelTest, TheTickHandsAutoswitchWindowsTheirCars)
{
    AddTelemCar(QStringLiteral("3"), QStringLiteral("Active"));
    AddTelemCar(QStringLiteral("8"), QStringLiteral("Active"));
    // By rank car 8 now leads car 3, the reverse of the order by number, so a change of order must
    // change the first autoswitch window's car.
    SetResultsOrder({1, 0});
    FakeGauge fixed(false, true, QStringLiteral("3"));
    FakeGauge first(true, true);
    FakeGauge hidden(true, false);
    // Starts out with the dash that a window past the last car is given. Its number therefore does
    // not change, and it is refreshed rather than switched.
    FakeGauge third(true, true, QStringLiteral("-"));
    // The fixed window takes no place in the count. The autoswitch windows stand at 0, 1 and 2, so
    // with two cars the first gets car 3, the hidden one uses up car 8 and the third finds none.
    const QList<QPointer<QWidget>> windows{&fixed, &first, &hidden, &third};

    ServeTelemDisplays(windows, TelemetryOrder::CarNumber);
    EXPECT_EQ(fixed.calls, QStringList{"UpdateDisplay"});
    EXPECT_EQ(first.calls, QStringList{"SetCarNo 3"});
    EXPECT_TRUE(hidden.calls.isEmpty());                  // counted, not served
    EXPECT_EQ(third.calls, QStringList{"UpdateDisplay"}); // beyond the list: "-", as it shows already

    ServeTelemDisplays(windows, TelemetryOrder::Rank);
    EXPECT_EQ(first.calls.last(), QStringLiteral("SetCarNo 8"));
    EXPECT_EQ(third.calls.last(), QStringLiteral("UpdateDisplay"));

    // No order chosen: each window takes the previous autoswitch window's car, the first none.
    ServeTelemDisplays(windows, std::nullopt);
    // The blank at the end is right: the number is empty, as no autoswitch window comes before
    // this one.
    EXPECT_EQ(first.calls.last(), QStringLiteral("SetCarNo "));
    EXPECT_EQ(AutoSwitchCarNumber(0, std::nullopt, QStringLiteral("12")), QStringLiteral("12"));
    // Place 2 by track position finds no car either and hands back the number passed in, as a
    // missing order does.
    EXPECT_EQ(AutoSwitchCarNumber(2, TelemetryOrder::TrackPosition, QStringLiteral("12")),
              QStringLiteral("12"));
}

namespace {

// The table over cars 3 (LoA, on track), 5 (in the pit) and 8 (LoA), with the main window behind it.
class TelemetryTableTest : public ::testing::Test
{
protected:
    // The members are built before this body runs, so the main window already exists when the cars
    // are added. They get live indices 0, 1 and 2.
    TelemetryTableTest()
    {
        for (const char *number : {"3", "5", "8"}) {
            TCompetitorInfo &car =
                AddTelemCar(QString::fromLatin1(number),
                            number[0] == '5' ? QStringLiteral("IN PIT") : QStringLiteral("Active"));
            car.Telemetry.Source = QStringLiteral("LoA");
            // Eighths are exact in binary, so the text can be compared digit by digit: car 3 gives
            // 40 + 3/8 = 40.375.
            car.Telemetry.GPSLatitude = 40 + (number[0] - '0') / 8.0;
            // The count and the start are set to something other than zero so that a restart of
            // the sample rate can be seen.
            car.Telemetry.SampleCount = 10;
            car.Telemetry.FirstSampleAt = 1;
        }
        // By rank the cars read 8, 5, 3, the reverse of the order by number, so a test can tell
        // which order is in force.
        SetResultsOrder({2, 1, 0});
    }

    // The table as the user sees it: floating, shown, columns built.
    template <class Table = TfrmTelemetryTable> std::unique_ptr<Table> shownTable()
    {
        auto table = std::make_unique<Table>(main);
        table->setAttribute(Qt::WA_DontShowOnScreen);
        // The settings are loaded before the first refresh, so a test that wants its own settings
        // must write them before calling this helper.
        table->loadFromMainSettings();
        table->show();
        // Called by hand so that the grid is filled at once, without waiting for a timer tick.
        table->updateTelemetry();
        return table;
    }
    static void check(TfrmTelemetryTable &table, const char *name)
    {
        // The name must be the object name of an action below the popup, since findChild returns
        // null for any other.
        table.popup()->findChild<QAction *>(QString::fromLatin1(name))->trigger();
    }
    static void doubleClick(TfrmTelemetryTable &table, const char *title, int row)
    {
        // The double-click handler takes no cell of its own and acts on the one selected last, so
        // the selection has to come first.
        table.sgdTelemetrySelectCell(table.grid().findTitle(QString::fromLatin1(title)), row);
        table.sgdTelemetryDblClick();
    }

    // The order of these members matters. The scope refers to the dialogs and so follows them, and
    // the main window comes last, so it is destroyed first, while the dialogs and the folder still
    // exist.
    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    DialogsScope scope{dialogs};
    TfrmMain main;
};

} // namespace

TEST_F(TelemetryTableTest, BuildsTheSavedColumnsWithTheirWidthsThenTheBuiltInListAfterReset)
{
    IniFile settings(SettingsFileBase + QStringLiteral(".ini"));
    // Written before the table exists, because the widths are read when it loads.
    settings.writeInteger(QStringLiteral("Telemetry"), QStringLiteral("ColWidth_2"), 77);
    auto table = shownTable();
    EXPECT_EQ(table->grid().titles(), DefaultTelemetryTitles().split(u','));
    EXPECT_EQ(table->grid().columnWidth(2), 77);

    table->ResetColumns();
    EXPECT_EQ(table->grid().titles(), ResetTelemetryTitles().split(u','));
    // Three cars, the title row and one empty row at the bottom. Row 1 is the first car and row 4
    // must be blank.
    EXPECT_EQ(table->grid().rowCount(), 3 + 2);
    EXPECT_EQ(table->grid().cell(2, 1), QStringLiteral("3"));
    EXPECT_TRUE(table->grid().cell(2, 4).isEmpty());

    // The save writes the columns as they stand, in the user's order.
    table->grid().moveColumn(2, 0);
    // A second ini object receives the layout and is read back directly. Moving column 2 to the
    // front turns P, P+, Car into Car, P, P+.
    IniFile saved(folder.path() + QStringLiteral("/layout.ini"), IniFile::Mode::InMemory);
    table->SaveSettings(saved, table->key());
    EXPECT_TRUE(
        saved.readString(QStringLiteral("Telemetry"), QStringLiteral("Titles")).startsWith(u"Car,P,P+,"));
}

// A fresh installation's column list has no saved widths: each column then fits its values, so a latitude
// of two digits before the point is not cut on the left, and a steering number fits beside the wedge.
TEST_F(TelemetryTableTest, ColumnsWithoutSavedWidthsFitTheirValues_Issue141)
{
    auto table = shownTable();
    // Real metrics of the font in use, as the widths have to suit what is drawn on the screen. The
    // 5 added below is the room a cell needs beside its text.
    const QFontMetrics metrics(table->gridView().font());
    const auto width = [&](const char *title) {
        return table->grid().columnWidth(table->grid().findTitle(QString::fromLatin1(title)));
    };
    EXPECT_GE(width("Lat"), metrics.horizontalAdvance(QStringLiteral("-39.7978480")) + 5);
    EXPECT_GE(width("Long"), metrics.horizontalAdvance(QStringLiteral("-105.1234567")) + 5);
    // The number has half of the steering cell to itself, so the column must be at least twice as
    // wide as the longest number.
    EXPECT_GE(width("Steering") / 2, metrics.horizontalAdvance(QStringLiteral("-100")) + 5);
}

TEST_F(TelemetryTableTest, RowActionsActOnTheCarShownInTheRow)
{
    auto table = shownTable();
    check(*table, "mnuTelemetryByRank");
    // By rank the cars are 8, 5, 3. Without car 5 the rows are 8 and 3, so car 3 moves up from row
    // 3 to row 2.
    check(*table, "mnuOnTrackOnly");
    // The rest of the test relies on this row, so it stops here if another car is shown.
    ASSERT_EQ(table->grid().cell(table->grid().findTitle(QStringLiteral("Car")), 2), QStringLiteral("3"));

    // Row 2 shows car 3 (car 5 in the pit is filtered out above it), not the car in running position 2.
    doubleClick(*table, "Lat", 2);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("40.375"));
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Copied Latitude: 40.375 to the clipboard."));

    doubleClick(*table, "Lat", 3); // the empty row below the cars
    // Still the one message from the copy before: a double click on the empty row neither copies
    // nor reports.
    EXPECT_EQ(dialogs.texts().size(), 1);

    // Clicked in one row, yet the count restarts for every car in the live list, including car 5,
    // which the filter hides.
    doubleClick(*table, "Freq.", 1);
    for (const TCompetitorInfo &car : LiveCompetitors)
        EXPECT_EQ(std::pair(car.Telemetry.SampleCount, car.Telemetry.FirstSampleAt), std::pair(0, 0.0));
}

TEST_F(TelemetryTableTest, CarColoursAreSavedOnlyAfterTheFirstColourIsChosen)
{
    auto table = shownTable();
    // Opens the file anew on each call, so it sees what has been written since. The default of -1
    // stands for an entry that is not there.
    const auto carColors = [&] {
        const IniFile file(folder.path() + QStringLiteral("/CarColors.ini"), IniFile::Mode::InMemory);
        return std::pair(file.readInteger(QStringLiteral("8"), QStringLiteral("CarColor"), -1),
                         file.readInteger(QStringLiteral("8"), QStringLiteral("PenColor"), -1));
    };
    // Cancelling the first dialog ends the action: nothing is written and no second answer is
    // asked for.
    dialogs.queueColor(std::nullopt);
    doubleClick(*table, "Car", 3);
    EXPECT_EQ(carColors(), std::pair(-1, -1));

    // Taken before the action, because cancelling the outline dialog must keep this colour and
    // still save it beside the new car colour.
    const int penColor = LiveCompetitors[2].PenColor;
    dialogs.queueColor(0x123456);
    dialogs.queueColor(std::nullopt);
    doubleClick(*table, "Car", 3);
    EXPECT_EQ(carColors(), std::pair(0x123456, penColor));
    EXPECT_EQ(table->windowTitle(), QStringLiteral("Change Outline Color"));
}

namespace {

// A table whose refresh can throw or tick again from inside.
class ProbedTable : public TfrmTelemetryTable
{
public:
    using TfrmTelemetryTable::TfrmTelemetryTable;
    void updateTelemetry() override
    {
        // Counted before anything can throw, so a failed refresh is counted too.
        ++refreshes;
        // Calls the tick handler while a refresh is still running. The flag stays set, so a
        // handler that let the second refresh in would come back here without end.
        if (reenter)
            tmrUpdateTelemetryTimer();
        if (fail)
            throw std::runtime_error("broken");
        TfrmTelemetryTable::updateTelemetry();
    }
    int refreshes = 0;
    bool reenter = false;
    bool fail = false;
};

} // namespace

TEST_F(TelemetryTableTest, ATickNeverOverlapsAndAFailedRefreshStillServesTheGauges)
{
    auto table = shownTable<ProbedTable>();
    FakeGauge gauge(false, true, QStringLiteral("3"));
    // The tick finds the gauges in this list of the main window, so the fake one is entered by
    // hand.
    main.windowList(WindowRegistration::ListKind::TelemDisplays).append(&gauge);

    // Building the table has already refreshed it once, and that call must not count here.
    table->refreshes = 0;
    table->reenter = true;
    table->tmrUpdateTelemetryTimer();
    // The inner tick is dropped as a whole: one refresh, and the gauge is served once.
    EXPECT_EQ(table->refreshes, 1);
    EXPECT_EQ(gauge.calls.size(), 1);

    table->reenter = false;
    table->fail = true;
    table->tmrUpdateTelemetryTimer();
    // The handler catches the exception and puts the failure in the window title, then goes on to
    // the gauges, whose count rises to 2.
    EXPECT_EQ(table->windowTitle(), QStringLiteral("Error updating Telemetry"));
    EXPECT_EQ(gauge.calls.size(), 2);
    // The gauge lives on this test's stack and goes before the main window does, so it is taken
    // off the list first.
    main.windowList(WindowRegistration::ListKind::TelemDisplays).clear();
}

TEST_F(TelemetryTableTest, TheTimerRunsOnlyWhileTelemetryIsEnabled)
{
    QAction *enabled = main.findChild<QAction *>(QStringLiteral("mnuTelemetryEnabled"));
    // Each round makes a new table, so the timer is checked both as it starts out and after the
    // menu item changes.
    for (const bool on : {false, true}) {
        enabled->setChecked(on);
        auto table = shownTable();
        EXPECT_EQ(table->timer().enabled(), on);
        EXPECT_EQ(table->timer().interval(), 500u);
        // Checked or unchecked later, with the table already shown.
        enabled->setChecked(!on);
        EXPECT_EQ(table->timer().enabled(), !on);
    }
}

// The live demo serves telemetry for every car: its settings switch the telemetry on, so the table docked
// beside the live sections and the gauges it serves follow the race.
TEST(TelemetryTableDemoTest, TheDemoSettingsStartTheTableTicking)
{
    // The settings file must be in place before the main window is made. The table fixture makes
    // its window first, so this test stands apart and builds its own.
    MainSettingsFolder folder;
    ASSERT_TRUE(QFile::copy(QStringLiteral(TT_TEST_DATA_DIR "/../../data/demo/tarvosk-analysis.ini"),
                            SettingsFileBase + QStringLiteral(".ini")));
    TfrmMain main;
    main.show();
    // Made as the program makes it at start: it docks itself beside the live sections.
    std::unique_ptr<QWidget> window(
        FindWindowRegistration(QStringLiteral("frmTelemetryTable"))->create(main));
    auto *table = qobject_cast<TfrmTelemetryTable *>(window.get());
    ASSERT_TRUE(table);
    ASSERT_TRUE(table->isDocked());
    EXPECT_TRUE(main.isChecked(QStringLiteral("mnuTelemetryEnabled")));
    EXPECT_TRUE(table->timer().enabled());
}

TEST_F(TelemetryTableTest, TireLimitsTakeEachNumberAnsweredAndKeepTheRest)
{
    auto table = shownTable();
    EXPECT_EQ(table->item(QStringLiteral("mnuMinimumTirePressure"))->text(),
              QStringLiteral("Minimum Tire Pressure (1.000/1.000/1.000/1.000)"));
    EXPECT_FALSE(table->item(QStringLiteral("mnuMinimumTirePressure"))->isVisible());
    // The second answer is no number, so the front right limit keeps its 1 while the other three
    // change. The questions come in the order of the array.
    for (const char *answer : {"1.8", "x", "1.9", "2"})
        dialogs.queueInput(QString::fromLatin1(answer));
    check(*table, "mnuMinimumTirePressure");
    EXPECT_EQ(table->minimumTirePressures(), (std::array<double, 4>{1.8, 1, 1.9, 2}));
    EXPECT_EQ(dialogs.questions().at(1).text, QStringLiteral("Enter minimum tire pressure for Front Right."));
    EXPECT_EQ(dialogs.questions().at(1).defaultText, QStringLiteral("1"));

    // A cancelled question and an empty answer both keep the old limit of 4, and the questions
    // after them are still asked.
    dialogs.queueInput(std::nullopt);
    for (const char *answer : {"3", "3.5", ""})
        dialogs.queueInput(QString::fromLatin1(answer));
    check(*table, "mnuMaximumTirePressure");
    EXPECT_EQ(table->maximumTirePressures(), (std::array<double, 4>{4, 3, 3.5, 4}));
    // Questions 0 to 3 belonged to the minimum pressures, so number 4 is the first one for the
    // maximum.
    EXPECT_EQ(dialogs.questions().at(4).title, QStringLiteral("Maximum Tire Pressure"));

    // The captions show the limits as a load finds them.
    IniFile saved(folder.path() + QStringLiteral("/layout.ini"), IniFile::Mode::InMemory);
    table->SaveSettings(saved, table->key());
    table->LoadSettings(saved, table->key());
    EXPECT_EQ(table->item(QStringLiteral("mnuMaximumTirePressure"))->text(),
              QStringLiteral("Maximum Tire Pressure (4.000/3.000/3.500/4.000)"));
}

TEST_F(TelemetryTableTest, RefreshRateSetsTheIntervalAndStartsTheTimer)
{
    // Switched off first, so that a running timer can be put down to the refresh rate alone.
    main.findChild<QAction *>(QStringLiteral("mnuTelemetryEnabled"))->setChecked(false);
    auto table = shownTable();
    ASSERT_FALSE(table->timer().enabled());
    dialogs.queueInput(QStringLiteral("abc"));
    check(*table, "mnuRefreshRate");
    // An answer that is no number changes neither the interval nor the stopped timer.
    EXPECT_EQ(std::pair(table->timer().interval(), table->timer().enabled()), std::pair(500u, false));
    EXPECT_EQ(dialogs.questions().last().defaultText, QStringLiteral("2"));

    // The rate is in refreshes per second: 4 makes 1000 / 4 = 250 ms, as the 2 offered by default
    // stands for 500 ms.
    dialogs.queueInput(QStringLiteral("4"));
    check(*table, "mnuRefreshRate");
    EXPECT_EQ(std::pair(table->timer().interval(), table->timer().enabled()), std::pair(250u, true));
}

TEST_F(TelemetryTableTest, FontRebuildsTheColumnsEvenWhenCancelled)
{
    auto table = shownTable();
    // A height that no font would give. If it is gone after the cancelled dialog, the columns were
    // rebuilt.
    table->grid().setDefaultRowHeight(3);
    dialogs.queueFont(std::nullopt);
    check(*table, "mnuSetTelemetryFont");
    const int tahomaHeight = QFontMetrics(table->gridView().font()).height();
    EXPECT_EQ(table->grid().defaultRowHeight(), tahomaHeight);

    dialogs.queueFont(Dialogs::Font{QStringLiteral("Tahoma"), 20});
    check(*table, "mnuSetTelemetryFont");
    EXPECT_EQ(table->gridView().font().pointSize(), 20);
    EXPECT_GT(table->grid().defaultRowHeight(), tahomaHeight);
}

TEST_F(TelemetryTableTest, AuditShowsOneReportPerCarAndByCarNumberSortsTheLiveList)
{
    auto table = shownTable();
    check(*table, "mnuAuditTelementryLogs");
    // One message for each car in live order, so the text at index 1 belongs to car 5.
    ASSERT_EQ(dialogs.texts().size(), 3);
    EXPECT_TRUE(dialogs.texts().at(1).startsWith(u"#5-First Last \r\n0/0 laps"));

    // Added at the end of the live list, at index 3. Finding it at index 0 afterwards shows that
    // the list itself is sorted, not just the rows, so indices kept from before no longer fit.
    AddTelemCar(QStringLiteral("1"), QStringLiteral("Active"));
    check(*table, "mnuTelemetryByCarNumber");
    EXPECT_EQ(LiveCompetitors[0].Number, QStringLiteral("1"));
}
