/*
 * Checks one step of the live export, which brings the spreadsheet up to date with the laps of the
 * selected car. A step first checks the workbook, then turns automatic calculation off, writes the
 * titles if no lap has been written yet, writes the laps after LastLapUpdated in order, and turns
 * calculation on again. State that outlasts a step is kept by the window, here a fake that notes
 * captions, colour and writes. A clock advanced by hand makes the reported duration exact.
 */
#include "interchange/LiveUpdateStep.h"

#include "session/ModelGlobals.h"
#include "support/FakeSpreadsheetBackend.h"

#include <gtest/gtest.h>

namespace {

// The Excel interface window as the live step sees it: a live workbook in the fake spreadsheet, and title
// and lap writes that note what was written and write a cell, as the window's writes do.
class FakeLiveWindow : public LiveExportTarget
{
public:
    FakeLiveWindow()
    {
        fake.connect();
        book = fake.addOpenWorkbook(QStringLiteral("Live.xlsx"), {QStringLiteral("Laps")});
        // The tests check calls by position, so those of the setup must not be in the log.
        fake.clearCalls();
    }

    SpreadsheetBackend &backend() override { return fake; }
    std::optional<SpreadsheetBackend::Workbook> liveWorkbook() override { return book; }
    void reloadLiveWorkbook() override { ++reloads; }
    bool liveUpdateEnabled() override { return enabled; }
    QString updateCarNumber() override { return carNumber; }
    TCompetitorInfo &UpdateCar() override { return updateCar; }
    int LastLapUpdated() override { return lastLapUpdated; }
    void setLastLapUpdated(int lap) override { lastLapUpdated = lap; }
    void clearNewLapsPending() override { newLapsPending = false; }
    void setEnabledCaption(const QString &caption) override { enabledCaption = caption; }
    void setCaption(const QString &caption) override { captions << caption; }
    void setWindowColor(TColor c) override { color = c; }
    LiveWrites liveTitleWrites() override
    {
        return [this](SpreadsheetBackend &office, SpreadsheetBackend::Workbook at) {
            written << QStringLiteral("titles");
            office.put(office.sheet(at, 1), 1, 1, QStringLiteral("LAP"));
        };
    }
    LiveWrites lapWrites(int lap) override
    {
        return [this, lap](SpreadsheetBackend &office, SpreadsheetBackend::Workbook at) {
            // A lap costs 250 ms on the clock, so five laps are reported as 1.250.
            clock.advance(250);
            office.put(office.sheet(at, 1), lap + 1, 1, qint32(lap));
            // Noted after the put, so a lap whose cell fails does not count as written. Row 1
            // holds the title, which puts lap n in row n + 1.
            written << QStringLiteral("lap %1").arg(lap);
        };
    }

    ManualClock clock;
    FakeSpreadsheetBackend fake;
    std::optional<SpreadsheetBackend::Workbook> book;
    int reloads = 0;
    bool enabled = true;
    // The spaces must be trimmed off before the car "7" can be found.
    QString carNumber = QStringLiteral(" 7 ");
    TCompetitorInfo updateCar;
    int lastLapUpdated = 0;
    bool newLapsPending = true;
    QString enabledCaption = QStringLiteral("Enabled");
    QStringList captions;
    TColor color = clRed;
    QStringList written;
};

class LiveUpdateStepTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetModelGlobals();
        LiveSessionInfo.TimeOfDayText = QStringLiteral("14:05:09");
    }
    void TearDown() override { ResetModelGlobals(); }

    // Car 7 with completed laps 1 to `laps`.
    TCompetitorInfo &car7(int laps)
    {
        // A second call in the same test keeps the car and only changes its laps, as when a
        // session goes on.
        if (LiveCompetitors.isEmpty()) {
            TCompetitorInfo car;
            car.Number = car.CarNumber = QStringLiteral("7");
            LiveCompetitors.append(car);
        }
        TCompetitorInfo &car = LiveCompetitors[0];
        car.Laps = laps;
        // One longer than the lap count, because laps are numbered from 1.
        car.LapList.setLength(laps + 1);
        return car;
    }

    void runStep()
    {
        // A new step for each run: progress has to come from the window and not from the step.
        LiveUpdateStep step(window, window.clock);
        step.submit();
    }

    FakeLiveWindow window;
};

TEST_F(LiveUpdateStepTest, NothingHappensWhileEnabledIsOff)
{
    car7(3);
    window.enabled = false;
    runStep();
    EXPECT_TRUE(window.fake.calls().isEmpty());
    EXPECT_EQ(window.enabledCaption, QStringLiteral("Enabled"));
    EXPECT_TRUE(window.captions.isEmpty());
    EXPECT_TRUE(window.newLapsPending);
}

TEST_F(LiveUpdateStepTest, FirstStepWritesTitlesAndEveryLapThenOnlyTheNewOnes)
{
    car7(5);
    runStep();
    EXPECT_EQ(window.written,
              (QStringList{QStringLiteral("titles"), QStringLiteral("lap 1"), QStringLiteral("lap 2"),
                           QStringLiteral("lap 3"), QStringLiteral("lap 4"), QStringLiteral("lap 5")}));
    EXPECT_EQ(window.enabledCaption, QStringLiteral("Enabled for UpdateCar #7 Lap 5"));
    EXPECT_EQ(window.captions, (QStringList{QStringLiteral("Update started @ 14:05:09"),
                                            QStringLiteral("Update took 1.250 @ 14:05:09 Lap 5")}));
    EXPECT_EQ(window.color, clBtnFace);
    EXPECT_FALSE(window.newLapsPending);
    EXPECT_EQ(window.fake.calls().first(), QStringLiteral("workbookCount"));
    // Manual calculation is set before the first write and automatic is the last call of all, so
    // the spreadsheet does not recalculate between cells.
    EXPECT_EQ(window.fake.calls()[2], QStringLiteral("setCalculation manual"));
    EXPECT_EQ(window.fake.calls().last(), QStringLiteral("setCalculation automatic"));

    window.written.clear();
    car7(7);
    runStep();
    // LastLapUpdated is 5 by now, so neither the titles nor the earlier laps come again.
    EXPECT_EQ(window.written, (QStringList{QStringLiteral("lap 6"), QStringLiteral("lap 7")}));
    EXPECT_EQ(window.updateCar.Laps, 7); // a fresh copy each step
}

TEST_F(LiveUpdateStepTest, TheDurationIsACompactTimeWithThreeDecimals)
{
    car7(300); // 300 laps at 250 ms each
    runStep();
    // 300 x 250 ms = 75 s, shown as 1:15.000 without an hours part.
    EXPECT_EQ(window.captions.last(), QStringLiteral("Update took 1:15.000 @ 14:05:09 Lap 300"));
}

TEST_F(LiveUpdateStepTest, ACarWithoutLapsOrNotInTheSession)
{
    struct Case
    {
        const char *name;
        QString number;
        QString caption;
        QStringList written;
    };
    const Case cases[] = {
        {"0 laps",
         QStringLiteral("7"),
         QStringLiteral("Enabled for UpdateCar #7 No Lap data"),
         {QStringLiteral("titles")}},
        {"not in the session", QStringLiteral("99"), QStringLiteral("Enabled (UpdateCar not selected)"), {}},
    };
    // The window is shared by the cases, so the notes and the log are cleared for each. No lap is
    // written in the first case, so LastLapUpdated is still 0 in the second, and the missing
    // titles there are due to the unknown car alone.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        car7(0);
        window.updateCar = LiveCompetitors[0];
        window.updateCar.Laps = 4; // an older copy: never written for a car that is gone
        window.written.clear();
        window.fake.clearCalls();
        window.carNumber = c.number;
        runStep();
        EXPECT_EQ(window.enabledCaption, c.caption);
        EXPECT_EQ(window.written, c.written);
        // Calculation is switched off and on even when there are no laps to write.
        EXPECT_TRUE(window.fake.calls().contains(QStringLiteral("setCalculation manual")));
        EXPECT_EQ(window.fake.calls().last(), QStringLiteral("setCalculation automatic"));
    }
}

// Issue 117: a lap that fails leaves the spreadsheet calculating again, and the last lap written before
// it, so the next step writes it again.
TEST_F(LiveUpdateStepTest, Issue117ALapFailingRestoresAutomaticCalculationAndKeepsTheLastLapWritten)
{
    car7(4);
    window.lastLapUpdated = 1;
    window.fake.failCell(QStringLiteral("Laps"), 4, 1); // lap 3
    runStep();
    EXPECT_EQ(window.written, QStringList{QStringLiteral("lap 2")});
    EXPECT_EQ(window.lastLapUpdated, 2);
    EXPECT_EQ(window.fake.calculation(), SpreadsheetBackend::Calculation::Automatic);
    // The error text takes the place of the "Update took" caption.
    EXPECT_EQ(window.captions,
              (QStringList{QStringLiteral("Update started @ 14:05:09"),
                           QStringLiteral("Please make sure Excel is not in Interactive Mode.")}));

    window.fake.clearFailures();
    window.written.clear();
    runStep();
    EXPECT_EQ(window.written, (QStringList{QStringLiteral("lap 3"), QStringLiteral("lap 4")}));
    EXPECT_EQ(window.lastLapUpdated, 4);
}

TEST_F(LiveUpdateStepTest, AFailedManualSwitchTurnsTheWindowRedAndWritesNothing)
{
    car7(3);
    window.lastLapUpdated = 1;
    // The fake starts out red, so the colour is reset to let the change show.
    window.color = clBtnFace;
    window.fake.failOperation(QStringLiteral("setCalculation"));
    runStep();
    EXPECT_EQ(window.color, clRed);
    // 1/3 is the last lap written and the number of laps the car has.
    EXPECT_EQ(window.captions.last(),
              QStringLiteral("Could not update spreadsheet @ 14:05:09 Last Lap Updated 1/3"));
    EXPECT_TRUE(window.written.isEmpty());
    EXPECT_TRUE(window.newLapsPending);
}

TEST_F(LiveUpdateStepTest, AWorkbookWithoutSheetsOrAFailingCheckReloadsTheLiveWorkbook)
{
    car7(1);
    // The first step fails in the check itself, the second finds no workbook. The fake only counts
    // reloads and does not restore the book.
    window.fake.failOperation(QStringLiteral("workbookCount"));
    runStep();
    EXPECT_EQ(window.reloads, 1);
    window.fake.clearFailures();
    window.book.reset();
    runStep();
    EXPECT_EQ(window.reloads, 2);
}

} // namespace
