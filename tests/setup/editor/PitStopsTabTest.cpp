/*
 * Drives the editor's pit stop page over a real main window and checks what reaches the session
 * globals, the car's record and the files on disk. A test fills boxes by name, leaves them or
 * calls a page method, then compares labels, globals and the texts that the scripted dialogs
 * recorded. Answers to dialogs have to be queued before the call that asks for them. The session
 * is held in process-wide globals, so the fixtures set the values they depend on before they fill
 * the page. The second fixture builds on the first and adds a team car and the pit stop options.
 */
#include "setup/editor/PitStopsTab.h"

#include "common/DataFolder.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TfrmMain.h"
#include "platform/FormatSettings.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"
#include "session/CarColors.h"
#include "session/CompetitorRegistry.h"
#include "session/FuelEconomyFile.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "setup/editor/NoConnection.h"
#include "setup/editor/SetupConnection.h"
#include "setup/editor/SetupFields.h"
#include "setup/editor/TfrmSetup.h"
#include "support/LargestAllocation.h"
#include "ui/grid/GridClick.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// The editor over a session of 100 laps on a 2.5-mile track with car 7 at 3.25 / 7.0 mpg and an 18.5-gallon
// default tank, in a fresh data folder.
class PitStopsTabTest : public ::testing::Test
{
protected:
    // The members with initialisers, the main window among them, already exist when this body
    // runs, so the session values set here stand over whatever their construction left. The editor
    // is built last, once the session is complete.
    PitStopsTabTest()
    {
        FormatSettings::setDecimalSeparator(u'.');
        FormatSettings::setTimeSeparator(u':');
        LiveSessionInfo.TicksPerMs = 1;
        LiveSessionInfo.Decimals = 3;
        LiveSessionInfo.TrackLength = 2.5;
        LiveSessionInfo.TotalLaps = 100;
        LiveSessionInfo.PaceLaps = 2;
        FuelCapacity = 18.5;
        PitStopTime = 30000;
        // The car gets economies but no tank size; the 18.5 that the tests read from its
        // TankCapacity comes from FuelCapacity when the page saves its table.
        TCompetitorInfo &car = LiveCompetitors[FindCompetitor(QStringLiteral("7"), -1, true)];
        car.LastName = QStringLiteral("Rossi");
        car.FuelEconomyGreen = 3.25;
        car.FuelEconomyYellow = 7.0;
        m_setup = std::make_unique<TfrmSetup>(*m_main, std::make_unique<NoConnection>());
    }
    ~PitStopsTabTest() override { FormatSettings::resetToSystem(); }

    PitStopsTab &tab() const { return m_setup->pitStops(); }
    QLineEdit *edit(const char *name) const { return m_setup->findChild<QLineEdit *>(QLatin1String(name)); }
    QLabel *labels(const char *name) const { return m_setup->findChild<QLabel *>(QLatin1String(name)); }
    QString label(const char *name) const { return labels(name)->text(); }
    // Looks the car up by number at each call, so a test sees the record as it stands after a save
    // or an import.
    const TCompetitorInfo &car() const { return LiveCompetitors[FindCompetitor(QStringLiteral("7"))]; }
    static void leave(QWidget *widget)
    {
        // The event is sent synchronously, so the editor has handled the leave when this returns,
        // and no window needs the real keyboard focus.
        QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(widget, &focusOut);
    }
    // Types into the box as the user does, then leaves it.
    static void typeAndLeave(QLineEdit *box, const QString &text)
    {
        // With everything selected, the insert replaces the old text instead of adding to it.
        box->selectAll();
        box->insert(text);
        // QLineEdit emits textEdited for user edits and not for setText(), so tests that need a
        // box to count as typed use this helper, and the others set the text and leave the box.
        Q_EMIT box->textEdited(text);
        leave(box);
    }

    // Declaration order matters: members are destroyed in reverse, so the editor goes before the
    // main window it refers to, and both go while the scripted dialogs and the data folder still
    // exist.
    MainSettingsFolder m_folder;
    ScriptedDialogs m_scripted;
    DialogsScope m_dialogs{m_scripted};
    std::unique_ptr<TfrmMain> m_main = std::make_unique<TfrmMain>();
    std::unique_ptr<TfrmSetup> m_setup;
};

TEST_F(PitStopsTabTest, ShowingTheTabListsTheCarsAndSavesWithoutChangingThem)
{
    m_setup->showEditor(QStringLiteral("tabPitStops"));

    const GridModel &grid = tab().grid();
    EXPECT_EQ(grid.cell(0, 1), QStringLiteral("7"));
    EXPECT_EQ(grid.cell(1, 1), QStringLiteral("Rossi"));
    EXPECT_EQ(grid.cell(2, 1), QStringLiteral("3.25"));
    EXPECT_EQ(grid.cell(3, 1), QStringLiteral("7.00"));
    // The calculator's economy box is separate from the car's row: it holds 3.2 while the car
    // keeps 3.25. Laps per tank follow from the box: 18.5 * 3.2 / 2.5 = 23.68.
    EXPECT_EQ(edit("edtFuelEconomy_G")->text(), QStringLiteral("3.2000")) << "no file: the default 3.2";
    EXPECT_EQ(edit("edtFuelEconomyTrackLength")->text(), QStringLiteral("2.500"));
    EXPECT_EQ(edit("edtPerTank_G")->text(), QStringLiteral("23.68"));
    EXPECT_EQ(car().FuelEconomyGreen, 3.25);
    EXPECT_EQ(car().TankCapacity, 18.5);
    // A tank at the car's own 3.25 mpg lasts 18.5 * 3.25 / 2.5 = 24.05 laps, so 24 whole ones.
    // Counted back from lap 100, the windows fall on 76, 52, 28 and 4.
    EXPECT_EQ(QList<int32_t>(car().PitWindows.begin(), car().PitWindows.end()),
              (QList<int32_t>{4, 28, 52, 76}));
    const IniFile file(FuelEconomyFileName());
    // The default of 0 makes a missing key fail the check, so this proves that showing the page
    // wrote the file.
    EXPECT_EQ(file.readFloat(QStringLiteral("Car_7"), QStringLiteral("Green"), 0), 3.25);
    EXPECT_TRUE(m_scripted.texts().isEmpty());
}

TEST_F(PitStopsTabTest, AMetricSessionShowsKilometresLitresAndLitresPer100Km)
{
    LiveSessionInfo.Metric = true;
    tab().tabPitStopsShow();
    EXPECT_EQ(tab().grid().title(2), QStringLiteral("(L/100Km)"));
    // 3.25 mpg is 235.21 / 3.25 = 72.37 L/100Km.
    EXPECT_EQ(tab().grid().cell(2, 1), QStringLiteral("72.37"));
    EXPECT_EQ(label("labGreenUnits"), QStringLiteral("L/100Km"));
    EXPECT_EQ(label("labDistanceUnits"), QStringLiteral("Km"));
    EXPECT_EQ(label("labCapacityUnits"), QStringLiteral("L"));
    EXPECT_EQ(label("labFuelFlowRateUnits"), QStringLiteral("L/s"));
    EXPECT_EQ(edit("edtFuelEconomyTrackLength")->text(), QStringLiteral("4.023"));
    // Reading the shown texts back would lose precision: 72.37 L/100Km gives 3.2502 mpg and 4.023
    // km gives 2.4998 miles. The exact comparisons here and on the track length catch a save that
    // stores such a rounded value; only the tank is allowed a small error.
    EXPECT_EQ(car().FuelEconomyGreen, 3.25) << "the show's save keeps the full economy";
    EXPECT_NEAR(car().TankCapacity, 18.5, 1e-9);
    EXPECT_EQ(LiveSessionInfo.TrackLength, 2.5) << "the rounded 4.023 km stands for the track's own length";
}

TEST_F(PitStopsTabTest, LeavingAFuelBoxConvertsItAndSavesTheTable)
{
    tab().tabPitStopsShow();
    // 0.75 gallons a lap on 2.5 miles is 2.5 / 0.75 = 3.3333 mpg, and 18.5 / 0.75 = 24.67 laps a
    // tank.
    typeAndLeave(edit("edtPerLap_G"), QStringLiteral("0.75"));
    EXPECT_EQ(edit("edtFuelEconomy_G")->text(), QStringLiteral("3.3333"));
    EXPECT_EQ(edit("edtPerTank_G")->text(), QStringLiteral("24.67"));

    // Typed into a car's cell, then any box left: the car takes it.
    tab().grid().setCell(2, 1, QStringLiteral("3.5"));
    // The box gets the value it already had, so the change in the car can only come from the save
    // that follows a leave.
    typeAndLeave(edit("edtPaceLaps"), QStringLiteral("2"));
    EXPECT_EQ(car().FuelEconomyGreen, 3.5);

    // The refused text stops the save as well, so the car keeps its 18.5-gallon tank.
    typeAndLeave(edit("edtCapacity"), QStringLiteral("abc"));
    EXPECT_EQ(m_scripted.texts(), QStringList{QStringLiteral("Value must be numeric")});
    EXPECT_EQ(car().TankCapacity, 18.5) << "nothing else changes";
}

TEST_F(PitStopsTabTest, CalcPlansTheRaceFromTheBoxes)
{
    m_setup->pgMain->setCurrentWidget(&tab());
    // Only these boxes are filled here; race length, pace laps, track length and tank stay as the
    // editor took them from the session.
    edit("edtFuelEconomy_G")->setText(QStringLiteral("3.25"));
    edit("edtFuelEconomy_Y")->setText(QStringLiteral("7.0"));
    edit("edtGreenLapTime")->setText(QStringLiteral("1:00.000"));
    edit("edtYellowLapTime")->setText(QStringLiteral("1:30.000"));
    edit("edtYellowLaps")->setText(QStringLiteral("10"));
    edit("edtPitTime")->setText(QStringLiteral("30.000"));
    // Enter in a box presses Calc, the page's default button.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(edit("edtYellowLaps"), &enter);

    // With the 2 pace laps, 102 laps * 2.5 miles / 3.25 mpg burn 78.5 gallons, or 4.24 tanks. The
    // first tank is aboard at the start, which leaves 3.2 stops.
    EXPECT_EQ(label("txtStopsRequired"), QStringLiteral("3.2 stops"));
    // 100 laps of 60 s take 1:40:00, and the 3.2 stops count as 4 whole ones of 30 s, adding 2:00.
    EXPECT_EQ(label("labETAGreen"), QStringLiteral("1:42:00.000"));
    // 90 green laps take 1:30:00, 10 caution laps of 90 s take 15:00 and 3 stops take 1:30.
    // Caution laps burn less fuel, hence one stop fewer than in the green estimate.
    EXPECT_EQ(label("labETAYellow"), QStringLiteral("1:46:30.000"));
    EXPECT_EQ(label("labTotalLapswYellow"), QStringLiteral("100L (3.0 PS)"));

    // Enter in the grid ends the typing in a cell and plans nothing.
    labels("labETAGreen")->clear();
    QKeyEvent gridEnter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(m_setup->findChild<QWidget *>(QStringLiteral("sgdFuelEconomy")), &gridEnter);
    // The label was emptied first, so any planning set off by the grid's Enter would have filled
    // it again.
    EXPECT_EQ(label("labETAGreen"), QString());

    tab().setFuelCapacityText(QStringLiteral("20"));
    EXPECT_EQ(edit("edtCapacity")->text(), QStringLiteral("20"));
}

TEST_F(PitStopsTabTest, OnlyACarNumberOpensTheColourDialogs)
{
    tab().tabPitStopsShow();
    // Pairs are column, then row; row 0 holds the titles and row 1 is car 7, so row 2 has no car
    // yet.
    for (const auto &[column, row] : {std::pair{0, 0}, {1, 1}, {0, 2}})
        tab().setCarColor(GridClick{Qt::LeftButton, {}, column, row, {}});
    EXPECT_TRUE(m_scripted.questions().isEmpty()) << "a title, the Driver column or an empty car cell";

    // An empty optional stands for a cancelled dialog.
    m_scripted.queueColor(std::nullopt);
    tab().setCarColor(GridClick{Qt::LeftButton, {}, 0, 1, {}});
    EXPECT_EQ(m_scripted.questions().size(), 1) << "a cancelled first dialog asks no second";
    EXPECT_FALSE(QFile::exists(CarColorsFileName()));

    // The answers are used in the order they are queued: the first becomes the car's colour, the
    // second its pen colour. Green and white read the same with red and blue swapped, so this test
    // does not depend on the byte order.
    m_scripted.queueColor(0x00FF00);
    m_scripted.queueColor(0xFFFFFF);
    tab().setCarColor(GridClick{Qt::LeftButton, {}, 0, 1, {}});
    EXPECT_EQ(car().CarColor, 0x00FF00);
    EXPECT_EQ(car().PenColor, 0xFFFFFF);
    EXPECT_TRUE(QFile::exists(CarColorsFileName()));
}

TEST_F(PitStopsTabTest, ExportAndImportRoundTripTheList)
{
    tab().tabPitStopsShow();
    const QString csv = DataFolder + QStringLiteral("economy.csv");
    // The page asks for a file name, so the answer must be waiting before the export starts; each
    // import below needs its own.
    m_scripted.queueFile(csv);
    tab().ExportFuelEconomy();
    QFile exported(csv);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    const QByteArray text = exported.readAll();
    exported.close();
    EXPECT_TRUE(text.startsWith("Car,Driver,GREEN(MPG),YELLOW(MPG),Corrected\r\n7,Rossi,3.25,7.00,\r\n"));

    ASSERT_TRUE(exported.open(QIODevice::WriteOnly));
    // Opening for writing empties the file. The edit works on a copy because replace() changes the
    // array it is called on. The new content changes car 7 to 3.60 and adds car 8, so the import
    // is tested on both a known and an unknown car.
    exported.write(QByteArray(text).replace("7,Rossi,3.25", "7,Rossi,3.60") + "8,Bianchi,3.1,6.9,\r\n");
    exported.close();
    m_scripted.queueFile(csv);
    tab().ImportFuelEconomy();
    EXPECT_EQ(car().FuelEconomyGreen, 3.6);
    EXPECT_EQ(tab().grid().cell(0, 2), QStringLiteral("8")) << "the added car has its row after the show";
    EXPECT_EQ(tab().grid().cell(2, 2), QStringLiteral("3.10"));

    m_scripted.queueFile(DataFolder + QStringLiteral("missing.csv"));
    tab().ImportFuelEconomy();
    // The message has to name the file that could not be read.
    EXPECT_TRUE(m_scripted.texts().last().contains(QLatin1String("missing.csv")));

    // The list of a few cars is read without a buffer of the megabyte a list may take (issue 161).
    if (LargestAllocation::available()) {
        m_scripted.queueFile(csv);
        // Declared after the answer is queued and directly before the import, to keep the test's
        // own preparation out of the measurement. The limit is half a megabyte.
        LargestAllocation largest;
        tab().ImportFuelEconomy();
        EXPECT_LT(largest.bytes(), 512u * 1024u);
    }
}

// The pit stop options with car 7 as the team car.
class PitStopOptionsTest : public PitStopsTabTest
{
protected:
    // The base constructor has already built the editor, so the options set here reach the boxes
    // only through the show and refresh at the end. Times are in ticks of one millisecond: a range
    // of 5000 is 5 s.
    PitStopOptionsTest()
    {
        TeamCar.Number = QStringLiteral("7");
        PitStopRange = 5000;
        FuelFlowRate = 0.5;
        LiveSessionInfo.Metric = false;
        tab().tabPitStopsShow();
        tab().RefreshSettings();
    }
    ~PitStopOptionsTest() override
    {
        // These globals outlive the test and the base fixture does not set them, so a team car or
        // metric units left behind would change later tests. This runs before the base destructor.
        TeamCar = TCompetitorInfo();
        LiveSessionInfo.Metric = false;
        LiveSessionInfo.WarningThreshold = 0;
    }
    QCheckBox *box(const char *name) const { return m_setup->findChild<QCheckBox *>(QLatin1String(name)); }
};

TEST_F(PitStopOptionsTest, MinimumPitStopTimeIsStoredInTicksWithoutAQuestion)
{
    typeAndLeave(edit("edtMinimumPitStopTime"), QStringLiteral("oops"));
    // A text that does not read is marked on the box itself; the test ends by checking that no
    // message was shown.
    EXPECT_EQ(FieldMarkOf(edit("edtMinimumPitStopTime")), FieldMark::Refused);
    typeAndLeave(edit("edtMinimumPitStopTime"), QStringLiteral("25.5"));
    // 25.5 s * 1000 ms * 1 tick per ms = 25500.
    EXPECT_EQ(MinimumPitStopTime, 25500);
    EXPECT_NE(FieldMarkOf(edit("edtMinimumPitStopTime")), FieldMark::Refused)
        << "a valid entry clears the red";
    EXPECT_TRUE(m_scripted.texts().isEmpty());
}

TEST_F(PitStopOptionsTest, PitTimeRangeAndRateStopAtTheFirstThatDoesNotRead)
{
    typeAndLeave(edit("edtPitTime"), QStringLiteral("slow"));
    EXPECT_EQ(FieldMarkOf(edit("edtPitTime")), FieldMark::Refused);
    EXPECT_EQ(PitStopTime, 30000);
    EXPECT_EQ(PitStopRange, 5000);
    EXPECT_EQ(FuelFlowRate, 0.5);

    // Leaving one of the three boxes reads them all in the order time, range, rate and stores each
    // as it goes. The good 42 is therefore kept although the range after it fails, and the rate is
    // not reached. The failed range puts its mark on the pit time box.
    edit("edtPitTime")->setText(QStringLiteral("42"));
    typeAndLeave(edit("edtPitStopRange"), QStringLiteral("wide"));
    EXPECT_EQ(PitStopTime, 42000) << "stored before the range failed";
    EXPECT_EQ(FieldMarkOf(edit("edtPitTime")), FieldMark::Refused);
    EXPECT_EQ(PitStopRange, 5000);
    EXPECT_EQ(FuelFlowRate, 0.5);

    LiveSessionInfo.Metric = true;
    edit("edtPitStopRange")->setText(QStringLiteral("6"));
    // In a metric session the rate is typed in litres per second but stored in gallons: 3.7854118
    // L is one US gallon, so 1.0 is stored.
    typeAndLeave(edit("edtFuelFlowRate"), QStringLiteral("3.7854118"));
    EXPECT_EQ(PitStopRange, 6000);
    EXPECT_NEAR(FuelFlowRate, 1.0, 1e-12);
    EXPECT_NE(FieldMarkOf(edit("edtPitTime")), FieldMark::Refused);
    EXPECT_EQ(edit("edtPitStopTime")->text(), QStringLiteral("42"))
        << "the Track map page's pit time follows";
}

TEST_F(PitStopOptionsTest, TeamAverageLapTimeIsOverriddenAndCleared)
{
    QAction *item = m_main->menuItem(QStringLiteral("mnuOverRideAverageLaptime"));
    // setChecked() ticks the box without emitting clicked, so this only prepares the state; the
    // click() further down unticks it as a user would and thereby clears the override.
    box("ckOverrideLapTime")->setChecked(true);
    // Both forms mean the same time: 1:32.5 is 60 + 32.5 = 92.5 s, or 92500 ticks.
    for (const char *text : {"1:32.5", "92.5"}) {
        typeAndLeave(edit("edtAverageLapTime"), QLatin1String(text));
        EXPECT_EQ(car().CustomAverageLapTime, 92500) << text;
    }
    EXPECT_TRUE(item->text().startsWith(QLatin1String("OverRide Average Laptime [92.5")));

    // 9999999 s would be 9,999,999,000 ticks, beyond the 2,147,483,647 that a signed 32-bit
    // integer can hold. The entry is refused and the earlier override stays.
    typeAndLeave(edit("edtAverageLapTime"), QStringLiteral("9999999"));
    EXPECT_EQ(car().CustomAverageLapTime, 92500) << "no longer fits: nothing stored";
    EXPECT_EQ(FieldMarkOf(edit("edtAverageLapTime")), FieldMark::Refused);

    box("ckOverrideLapTime")->click();
    EXPECT_EQ(car().CustomAverageLapTime, 0);
    EXPECT_EQ(item->text(), QStringLiteral("OverRide Average Laptime"));
}

TEST_F(PitStopOptionsTest, WithoutATeamCarTheAverageLapTimeChangesNothing)
{
    // Car 7 is still in the session but is no longer the team car, so neither the tick nor the 80
    // s may reach it.
    TeamCar = TCompetitorInfo();
    box("ckOverrideLapTime")->click();
    typeAndLeave(edit("edtAverageLapTime"), QStringLiteral("80"));
    EXPECT_EQ(car().CustomAverageLapTime, 0);
}

TEST_F(PitStopOptionsTest, ThresholdsTakeLapCountsAndColoursShowOnTheirOwnLabel)
{
    typeAndLeave(edit("edtWarnThreshold"), QStringLiteral("x"));
    // value(0) gives an empty string when no message was shown, so the comparison fails cleanly
    // instead of reading past the list.
    EXPECT_EQ(m_scripted.texts().value(0),
              QStringLiteral("Error setting Threshold :x not a valid lap count."));
    typeAndLeave(edit("edtWarnThreshold"), QStringLiteral("3"));
    EXPECT_EQ(LiveSessionInfo.WarningThreshold, 3);

    // Kept to show that choosing the alert colour leaves the warning colour alone.
    const TColor warn = WarnColor;
    m_scripted.queueColor(0x00FF00);
    tab().SetAlertcolor();
    EXPECT_EQ(AlertColor, 0x00FF00);
    EXPECT_TRUE(labels("labAlertThreshold")->styleSheet().contains(ToQColor(0x00FF00).name()));
    EXPECT_FALSE(labels("labWarnThreshold")->styleSheet().contains(ToQColor(0x00FF00).name()));
    EXPECT_EQ(WarnColor, warn);
    // The colour is a global that the fixture does not restore, so the test sets it itself before
    // it ends.
    AlertColor = 255;
}

} // namespace
