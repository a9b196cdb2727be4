/*
 * Exercises the live export of one team car against a small made-up race and an in-memory
 * spreadsheet. The set-up points the window at the workbook, race() fills the global model, and a
 * test then starts the writing through UpdateAllLaps, UpdateLap or the timer's LiveUpdateCheck.
 * Apart from UpdateLap, whose cells are read straight after the call, the writing is carried on by
 * the event loop, so a test waits for isRefreshing to turn false before it looks at cells,
 * captions or the last lap written. The model is global, which is why it is reset before and after
 * each test.
 */
#include "interchange/window/TfrmExcelInterface.h"
#include "mainwindow/DisplaySettings.h"
#include "platform/ScriptedDialogs.h"
#include "session/ModelGlobals.h"
#include "support/FakeSpreadsheetBackend.h"
#include "support/StallWatch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

const QString interactiveModeMessage = QStringLiteral("Please make sure Excel is not in Interactive Mode.");

// The Excel interface window with "Live.ods" (sheets "Live" and "Laps") loaded, every live item on sheet
// "Live", and car 7 second behind car 1 on every lap.
class TeamLiveExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetModelGlobals();
        LiveSessionInfo.TicksPerMs = 10;
        LiveSessionInfo.Decimals = 3;
        // Appears in the caption shown when an update fails, so it is fixed here for the test that
        // checks that text.
        LiveSessionInfo.TimeOfDayText = QStringLiteral("14:05:09");
        // Collects the captions in order, so tests can ask both whether a message appeared and
        // which one came last.
        QObject::connect(&window, &TfrmExcelInterface::captionShown,
                         [this](const QString &caption) { captions << caption; });
        const QString path = folder.filePath(QStringLiteral("Live.ods"));
        QFile(path).open(QIODevice::WriteOnly);
        fake.addOpenWorkbook(QStringLiteral("Live.ods"), {QStringLiteral("Live"), QStringLiteral("Laps")});
        control<QLineEdit>("edtLiveWorkbook")->setText(path);
        window.LoadWorkbook(TfrmExcelInterface::Side::Live);
        // Typed in lower case while the sheet is called "Live": the cells are still expected on
        // that sheet, so the case of the name must not matter.
        control<QComboBox>("cbxLapSheet")->setEditText(QStringLiteral("live"));
        window.ApplySheettoAllTeams();
        // The blanks around the number are deliberate; the export has to find car 7 all the same.
        control<QLineEdit>("edtCarNo")->setText(QStringLiteral(" 7 "));
        control<QCheckBox>("ckLapTimeMinutes")->setChecked(false);
        // Drops what loading the workbook may have shown, leaving a test its own captions.
        captions.clear();
    }
    void TearDown() override { ResetModelGlobals(); }

    template <typename T> T *control(const char *name)
    {
        return window.findChild<T *>(QString::fromLatin1(name));
    }

    // Cars 1 and 7 with `laps` completed laps, 7 a second behind on each.
    void race(int laps)
    {
        // Indexed by lap number, so one more than the laps is needed; entry 0 is not filled.
        LapOrderTable.setLength(laps + 1);
        for (const char *number : {"1", "7"}) {
            TCompetitorInfo car;
            car.Number = QString::fromLatin1(number);
            car.Laps = laps;
            car.AverageLapTime = 834560;
            // An untimed entry 0 goes in first, so that a lap's index in LapList equals its
            // number.
            car.LapList.append(TLapTimes{});
            LiveCompetitors.append(car);
        }
        for (int lap = 1; lap <= laps; ++lap) {
            // Positions count from 1 here: slot 1 is car 1, slot 2 is car 7, and slot 0 stays
            // unused.
            LapOrderTable[lap].setLength(3);
            for (int c = 0; c < 2; ++c) {
                TLapTimes record;
                record.Lap = lap;
                record.Rank = c + 1;
                record.LapTime = 834560;
                // 10000 ticks are one second. On lap 2 car 1 crosses at 1669120 and car 7 at
                // 1679120.
                record.ElapsedTime = lap * 834560 + c * 10000;
                record.LeaderLap = lap;
                record.Driver = QStringLiteral("Ann Lee");
                // Relies on the two cars being the first in the list. Cars are appended above, so
                // a test that calls race() again has to clear LiveCompetitors first.
                LiveCompetitors[c].LapList.append(record);
                LapOrderTable[lap][c + 1].Number = LiveCompetitors[c].Number;
                LapOrderTable[lap][c + 1].ElapsedTime = qint32(record.ElapsedTime);
            }
        }
        // Maps a position, again from 1, to the car's index in LiveCompetitors.
        ResultsOrder.setLength(3);
        ResultsOrder[1].Index = 0;
        ResultsOrder[2].Index = 1;
    }

    void runToEnd()
    {
        while (window.isRefreshing())
            QCoreApplication::processEvents();
    }

    // Null means that nothing was written to the cell, which several tests use as their
    // expectation.
    const FakeSpreadsheetBackend::Cell *cell(int row, int column, const char *sheet = "Live") const
    {
        return fake.cell(QStringLiteral("Live.ods"), QString::fromLatin1(sheet), row, column);
    }

    ScriptedDialogs dialogs;
    DialogsScope scope{dialogs};
    QTemporaryDir folder;
    FakeSpreadsheetBackend fake;
    // Comes after the spreadsheet it is given, so it is destroyed first.
    TfrmExcelInterface window{fake};
    QStringList captions;
};

TEST_F(TeamLiveExportTest, TitlesStandInTheStartCellsInTheTitleColours)
{
    race(1);
    // Set before the update, since the title cells are expected to take their fill from it.
    TitleColor = 0x00FF0000;
    control<QComboBox>("cbxDriverSheet")->setEditText(QStringLiteral("Select"));
    window.UpdateAllLaps(true);
    runToEnd();
    ASSERT_NE(cell(1, 3), nullptr);
    EXPECT_EQ(cell(1, 3)->value, CellValue(QStringLiteral("Time")));
    // Sheet 1 is "Live", the first of the two given to the fake workbook.
    const SpreadsheetBackend::CellState title = fake.cellState(fake.sheet(*window.liveWorkbook(), 1), 1, 3);
    EXPECT_EQ(title.fill, TColor(0x00FF0000));
    // The font colour is not fixed but worked out from the fill, so that the title stays readable
    // on it.
    EXPECT_EQ(title.fontColor, ReadableTextColor(0x00FF0000, 0));
    EXPECT_EQ(cell(1, 8)->value, CellValue(QStringLiteral("Diff")));
    // Lap 1 is one row below the title: 834560 ticks at 10 per millisecond are 83.456 s.
    EXPECT_EQ(cell(2, 3)->value, CellValue(QStringLiteral("83.456")));
    // Driver's sheet reads "Select": neither title nor laps.
    EXPECT_EQ(cell(1, 2), nullptr);
    EXPECT_EQ(cell(2, 2), nullptr);
}

TEST_F(TeamLiveExportTest, UpdateNewOnAFreshWindowSkipsTheUntimedEntryZero)
{
    race(2);
    // False asks for the laps not yet written, which on a fresh window means all the timed ones.
    window.UpdateAllLaps(false);
    runToEnd();
    // Entry 0 would land on the title row.
    ASSERT_NE(cell(1, 3), nullptr);
    EXPECT_EQ(cell(1, 3)->value, CellValue(QStringLiteral("Time")));
    EXPECT_EQ(cell(2, 3)->value, CellValue(QStringLiteral("83.456")));
    // Lap 2 in row 3, column A holding the lap number.
    EXPECT_EQ(cell(3, 1)->value, CellValue(qint32(2)));
    EXPECT_EQ(window.LastLapUpdated(), 2);
}

TEST_F(TeamLiveExportTest, TitleUncheckedWritesNoTitlesAndByClassNamesTheDiffColumn)
{
    race(1);
    control<QCheckBox>("ckTitle")->setChecked(false);
    // A cell without row digits starts at row 0: lap 1 lands in row 1.
    control<QLineEdit>("edtDriverCell")->setText(QStringLiteral("B"));
    window.UpdateAllLaps(true);
    runToEnd();
    // The lap column still starts at row 1, so without a title its first row stays empty and lap 1
    // is in row 2.
    EXPECT_EQ(cell(1, 1), nullptr);
    EXPECT_NE(cell(2, 1), nullptr);
    EXPECT_EQ(cell(1, 2)->value, CellValue(QStringLiteral("Ann Lee")));

    control<QCheckBox>("ckTitle")->setChecked(true);
    control<QCheckBox>("ckClass")->setChecked(true);
    // Back to a start cell with a row, so that the driver's title has a row to stand in again.
    control<QLineEdit>("edtDriverCell")->setText(QStringLiteral("B1"));
    window.UpdateAllLaps(true);
    runToEnd();
    ASSERT_NE(cell(1, 8), nullptr);
    // With the class box ticked the same column 8 gets this title instead of "Diff".
    EXPECT_EQ(cell(1, 8)->value, CellValue(QStringLiteral("CLS Diff")));
}

TEST_F(TeamLiveExportTest, GapAheadFillsInThePreviousLapOnlyWhileItIsPending)
{
    race(5);
    window.UpdateAllLaps(true);
    runToEnd();
    // Car 7 is last: nobody behind, "-" everywhere in J.
    EXPECT_EQ(cell(5, 10)->value, CellValue(QStringLiteral("-")));

    // Car 9 finishes laps 4 and 5 behind car 7.
    TCompetitorInfo car9;
    car9.Number = QStringLiteral("9");
    LiveCompetitors.append(car9);
    // Car 9 is given places in the lap order alone, third on laps 4 and 5; its own lap list stays
    // empty.
    for (int lap = 4; lap <= 5; ++lap) {
        LapOrderTable[lap].setLength(4);
        LapOrderTable[lap][3].Number = QStringLiteral("9");
        // 5000 ticks behind car 7, which is the 0.5 s expected below.
        LapOrderTable[lap][3].ElapsedTime = LapOrderTable[lap][2].ElapsedTime + 5000;
    }
    const SpreadsheetBackend::Sheet live = fake.sheet(*window.liveWorkbook(), 1);
    // Row 4 belongs to lap 3, two laps before the one about to be written. The planted value would
    // be lost if the update reached back that far.
    fake.put(live, 4, 10, QStringLiteral("9.9"));
    window.UpdateLap(5);
    EXPECT_EQ(cell(4, 10)->value, CellValue(QStringLiteral("9.9")));
    // Row 5 is lap 4, whose "-" was still waiting for a car behind; writing lap 5 replaces it with
    // the gap.
    EXPECT_DOUBLE_EQ(cell(5, 10)->value.number(), 0.5);
    // Row 6 is lap 5 itself, where car 9 is already known, so the gap goes in at once.
    EXPECT_DOUBLE_EQ(cell(6, 10)->value.number(), 0.5);
}

TEST_F(TeamLiveExportTest, AFailureAtTheFifthItemKeepsTheFirstFourAndTheLastLapWritten)
{
    race(2);
    window.UpdateAllLaps(true);
    runToEnd();
    ASSERT_EQ(window.LastLapUpdated(), 2);
    fake.failCell(QStringLiteral("Live"), 4, 6); // TOD of lap 3
    // race() appends its cars, so the old pair has to go before the race is built again with a
    // third lap.
    LiveCompetitors.clear();
    race(3);
    // Laps 1 and 2 are already written, so lap 3 in row 4 is the one attempted, and it runs into
    // the failing cell.
    window.UpdateAllLaps(false);
    runToEnd();
    EXPECT_TRUE(captions.contains(interactiveModeMessage));
    EXPECT_NE(cell(4, 3), nullptr);
    EXPECT_EQ(cell(4, 5), nullptr);
    // A lap that broke off part-way does not count as written, so the number stays at 2 and lap 3
    // is still due.
    EXPECT_EQ(window.LastLapUpdated(), 2);
    // The failure must not leave the user's workbook without automatic calculation.
    EXPECT_EQ(fake.calculation(), SpreadsheetBackend::Calculation::Automatic);
}

TEST_F(TeamLiveExportTest, ACarNotInTheSessionStillBringsTheLapTimeRowsUpToDate)
{
    race(2);
    // No car 99 exists in the model, which leaves the team export nothing to write while the row
    // for car 1 still has its laps.
    control<QLineEdit>("edtCarNo")->setText(QStringLiteral("99"));
    window.AddCarToList(QStringLiteral("1"));
    window.lapTimeRows().row(0).enabled = true;
    window.lapTimeRows().row(0).sheet = QStringLiteral("Laps");
    window.UpdateAllLaps(true);
    runToEnd();
    EXPECT_EQ(control<QCheckBox>("ckLiveUpdate")->text(), u"Enabled (UpdateCar not selected)");
    EXPECT_EQ(cell(2, 1), nullptr);
    // Row 3 is lap 2, the last lap of car 1, so the lap-time row was brought fully up to date.
    EXPECT_NE(cell(3, 2, "Laps"), nullptr);
    EXPECT_TRUE(captions.last().startsWith(u"Update took "));

    // Car 7 now claims 5 laps while its list ends at lap 2, so the laps still to be written have
    // no record, and the label says so.
    LiveCompetitors[1].Laps = 5;
    control<QLineEdit>("edtCarNo")->setText(QStringLiteral("7"));
    window.UpdateAllLaps(false);
    runToEnd();
    EXPECT_EQ(control<QCheckBox>("ckLiveUpdate")->text(), u"Enabled for UpdateCar #7 No Lap data");
}

TEST_F(TeamLiveExportTest, CalculationIsAutomaticAgainAfterEveryPath)
{
    race(2);
    window.UpdateAllLaps(true);
    runToEnd();
    EXPECT_EQ(fake.calculation(), SpreadsheetBackend::Calculation::Automatic);
    // Makes the writing of cells fail, so the way back to automatic calculation is tested on a
    // broken-off update too.
    fake.failOperation(QStringLiteral("put"));
    window.UpdateAllLaps(true);
    runToEnd();
    EXPECT_EQ(fake.calculation(), SpreadsheetBackend::Calculation::Automatic);
    // Removes the earlier failure, so that the next update fails at the change of calculation and
    // not at a cell.
    fake.clearFailures();
    fake.failOperation(QStringLiteral("setCalculation"));
    window.UpdateAllLaps(true);
    runToEnd();
    // The time in the message is the session's time of day from the set-up.
    EXPECT_TRUE(captions.contains(QStringLiteral("Could not update spreadsheet @ 14:05:09")));
}

TEST_F(TeamLiveExportTest, TheTickWritesSummariesAndTheP1ItemsAtTheirInterval)
{
    for (const char *box : {"ckP1Laps", "ckTeamLaps"})
        control<QCheckBox>(box)->setChecked(true);
    control<QLineEdit>("edtP1Laps")->setText(QStringLiteral("B20"));
    control<QLineEdit>("edtTeamLaps")->setText(QStringLiteral("C20"));
    control<QLineEdit>("edtP1UpdateInterval")->setText(QStringLiteral("5"));
    control<QCheckBox>("ckLiveUpdate")->setChecked(true);
    // With an interval of 5, the leader's 4 laps are not a multiple and B20 must stay empty; at 5
    // laps it is written.
    for (int laps : {4, 5}) {
        LiveCompetitors.clear();
        race(laps);
        // The notice is raised again before the second tick as well, so that both ticks of a round
        // have news to act on.
        window.updateNewLaps = true;
        window.LiveUpdateCheck();
        runToEnd();
        window.updateNewLaps = true;
        window.LiveUpdateCheck();
        runToEnd();
        if (laps == 4) {
            EXPECT_EQ(cell(20, 2), nullptr);
        }
    }
    ASSERT_NE(cell(20, 2), nullptr);
    EXPECT_EQ(cell(20, 2)->value, CellValue(qint32(5)));
    // C20 is the team car's lap count, B20 the leader's; both cars have completed 5 laps here.
    EXPECT_EQ(cell(20, 3)->value, CellValue(qint32(5)));
    EXPECT_EQ(window.LastLapUpdated(), 5);

    control<QLineEdit>("edtP1UpdateInterval")->setText(QStringLiteral("x"));
    // 6 is not a multiple of the earlier interval 5. An interval that is no number must not hold
    // the P1 items back, so B20 is expected to follow at once.
    LiveCompetitors[0].Laps = 6;
    window.updateNewLaps = true;
    window.LiveUpdateCheck();
    runToEnd();
    EXPECT_EQ(cell(20, 2)->value, CellValue(qint32(6)));
}

TEST_F(TeamLiveExportTest, UncheckingEnabledWhileARowIsTickedKeepsTheTimerRunning)
{
    window.show();
    window.AddCarToList(QStringLiteral("1"));
    window.lapTimeRows().row(0).enabled = true;
    control<QCheckBox>("ckLiveUpdate")->setChecked(true);
    EXPECT_TRUE(window.isLiveTimerRunning());
    control<QCheckBox>("ckLiveUpdate")->setChecked(false);
    // The timer also serves the lap-time rows, so it may not stop while one of them is enabled,
    // even with the live export switched off.
    EXPECT_TRUE(window.isLiveTimerRunning());
}

// Issue 177: the laps the live export and the lap-time rows had missed were written from the GUI thread,
// every call waiting there for the office: a catch-up of several laps against an office slow to answer held
// it for seconds. The calls are made away from it, while the timer goes on ticking; every lap is written
// once, and calculation is automatic again.
TEST_F(TeamLiveExportTest, Issue177_ACatchUpAgainstASlowOfficeDoesNotHoldTheGuiThread)
{
    race(4);
    control<QCheckBox>("ckLiveUpdate")->setChecked(true);
    window.AddCarToList(QStringLiteral("1"));
    window.lapTimeRows().row(0).enabled = true;
    window.lapTimeRows().row(0).sheet = QStringLiteral("Laps");
    // The calls are counted further down, so those made while setting up must not be among them.
    fake.clearCalls();
    fake.setSubmitsAway(true);
    // Each lap makes dozens of calls: seconds of them per lap.
    fake.setCallDelay(30ms);
    StallWatch watch;
    // Ticks again even while an update is running, as the timer would; these extra ticks must
    // neither block nor write a lap twice.
    const auto tick = [&] {
        window.LiveUpdateCheck();
        return !window.isRefreshing();
    };
    // The first tick is measured by itself, since it is the one that starts the catch-up.
    watch.step([&] { window.LiveUpdateCheck(); });
    // The limit ends the test if the catch-up never finishes; the window title then goes into the
    // failure message.
    ASSERT_TRUE(watch.runUntil(tick, 120s)) << window.windowTitle().toStdString();
    // Far under a single lap's calls, with room for a loaded machine's own stalls.
    EXPECT_LT(watch.longest(), 1s);
    fake.setCallDelay(0ms);

    EXPECT_EQ(window.LastLapUpdated(), 4);
    for (int lap = 1; lap <= 4; ++lap) {
        ASSERT_NE(cell(lap + 1, 1), nullptr) << lap;
        EXPECT_EQ(cell(lap + 1, 1)->value, CellValue(qint32(lap)));
        // The blank at the end closes the cell name, so that A2 does not also match calls for A20.
        const QString lapCell = QStringLiteral("put Live!A%1 ").arg(lap + 1);
        EXPECT_EQ(std::count_if(fake.calls().begin(), fake.calls().end(),
                                [&](const QString &call) { return call.startsWith(lapCell); }),
                  1)
            << lap;
    }
    // The row keeps a count of its own, separate from the window's LastLapUpdated, and both have
    // to reach lap 4.
    EXPECT_EQ(window.lapTimeRows().row(0).LastLapUpdated, 4);
    for (int lap = 1; lap <= 4; ++lap) {
        ASSERT_NE(cell(lap + 1, 2, "Laps"), nullptr) << lap;
        EXPECT_EQ(cell(lap + 1, 2, "Laps")->value, CellValue(qint32(lap)));
        const QString rowCell = QStringLiteral("put Laps!B%1 ").arg(lap + 1);
        EXPECT_EQ(std::count_if(fake.calls().begin(), fake.calls().end(),
                                [&](const QString &call) { return call.startsWith(rowCell); }),
                  1)
            << lap;
    }
    EXPECT_EQ(fake.calculation(), SpreadsheetBackend::Calculation::Automatic);
    EXPECT_TRUE(captions.last().startsWith(u"Update took ")) << captions.last().toStdString();
}

} // namespace
