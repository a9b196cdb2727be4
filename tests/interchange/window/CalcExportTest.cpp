#include "ExportedCar.h"
#include "RankedCars.h"
#include "interchange/window/ProgramCalcOptions.h"
#include "interchange/window/TfrmExcelInterface.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"
#include "session/ModelGlobals.h"
#include "support/HeadlessOffice.h"
#include "support/StallWatch.h"
#include "support/WaitUntil.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;

// What the office answers, asked again while it is still at earlier work of the window; an office that
// has not answered within a minute fails the test.
template <typename Ask> auto answered(Ask ask)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        try {
            return ask();
        } catch (const SpreadsheetPending &) {
            if (clock.elapsed() > 60000)
                throw std::runtime_error("The office did not answer within a minute.");
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }
}

// Holds the office back for as long as it lives: stopped for 0.3 s, then let run for 30 ms, over and over,
// so that nearly every call takes longer than the program's quarter-second answer wait, as on a loaded
// machine; the office runs freely again when it goes.
class SlowedOffice
{
public:
    explicit SlowedOffice(HeadlessOffice &office)
        : m_thread([this, &office] {
            while (!m_stop) {
                office.suspend();
                std::this_thread::sleep_for(300ms);
                office.resume();
                std::this_thread::sleep_for(30ms);
            }
        })
    {
    }
    ~SlowedOffice()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    std::atomic_bool m_stop = false;
    std::thread m_thread;
};

// The tests that export into a headless office of their own, with the workbooks they copy into a folder of
// their own; skipped where no office is installed.
class CalcExportTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (HeadlessOffice::program().isEmpty())
            GTEST_SKIP() << "No office is installed (soffice is not on the PATH).";
        QString error;
        ASSERT_TRUE(office.start(&error)) << error.toStdString();
    }

    // The demo's workbook, copied into the test's folder.
    QString reportWorkbookCopy()
    {
        const QString path = folder.filePath(QStringLiteral("Reports.ods"));
        EXPECT_TRUE(QFile::copy(QStringLiteral(TT_SOURCE_DIR "/data/demo/LiveExport.ods"), path));
        return path;
    }

    // Loads the workbook on the window's Reports page, as the user does; false when it is not loaded within
    // what a loaded machine needs.
    static bool loadReportWorkbook(TfrmExcelInterface &window, const QString &path,
                                   const ScriptedDialogs &dialogs)
    {
        window.findChild<QLineEdit *>(QStringLiteral("edtReportWorkbook"))->setText(path);
        window.findChild<QPushButton *>(QStringLiteral("btnLoadReportWorkbook"))->click();
        const bool loaded = waitUntil([&] { return window.reportWorkbook().has_value(); }, 120000);
        EXPECT_TRUE(loaded) << window.windowTitle().toStdString()
                            << dialogs.texts().join(u'\n').toStdString();
        return loaded;
    }

    // The test office's options with the program's answer and connect waits, the workbook's open given what
    // a loaded machine needs.
    UnoCalcOptions programWaits() const
    {
        UnoCalcOptions options = office.options();
        options.answerWait = UnoCalcOptions().answerWait;
        options.connectWait = UnoCalcOptions().connectWait;
        options.openDeadline = 120s;
        return options;
    }

    HeadlessOffice office;
    QTemporaryDir folder;
};

// Car 7's laps into the demo workbook in a headless office, through the window, read back from the office.
TEST_F(CalcExportTest, LapTimeRowsAndTheLiveExportReadBackFromTheOffice)
{
    const QString path = folder.filePath(QStringLiteral("LiveExport.ods"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TT_SOURCE_DIR "/data/demo/LiveExport.ods"), path));

    ResetModelGlobals();
    LiveSessionInfo.TicksPerMs = 10;
    LiveSessionInfo.Decimals = 3;
    TCompetitorInfo car;
    car.Number = QStringLiteral("7");
    car.Laps = 3;
    car.LapList.append(TLapTimes{});
    for (int lap = 1; lap <= 3; ++lap) {
        TLapTimes record;
        record.Lap = lap;
        record.Rank = 1;
        record.LapTime = 834560 + lap;
        record.ElapsedTime = lap * 834560;
        record.Driver = QStringLiteral("Ann Lee");
        car.LapList.append(record);
    }
    LiveCompetitors.append(car);

    ScriptedDialogs dialogs;
    const DialogsScope scope(dialogs);
    // Deadlines a loaded machine meets: this test reads back what was written, not how soon.
    UnoCalcOptions options = office.options();
    options.callDeadline = 60s;
    options.openDeadline = 120s;
    UnoCalcBackend backend(options);
    TfrmExcelInterface window(backend);
    window.findChild<QLineEdit *>(QStringLiteral("edtLiveWorkbook"))->setText(path);
    window.LoadWorkbook(TfrmExcelInterface::Side::Live);
    ASSERT_TRUE(waitUntil([&] { return window.liveWorkbook().has_value(); }, 60000))
        << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(window.liveSheetNames(), (QStringList{QStringLiteral("Live"), QStringLiteral("Laps"),
                                                    QStringLiteral("Fast"), QStringLiteral("Sectors")}));

    window.AddCarToList(QStringLiteral("7"));
    window.lapTimeRows().row(0).enabled = true;
    window.lapTimeRows().row(0).sheet = QStringLiteral("Laps");
    window.RefreshLapTimes();
    ASSERT_TRUE(waitUntil([&] { return !window.isRefreshing(); }, 60000))
        << window.windowTitle().toStdString();

    window.findChild<QComboBox *>(QStringLiteral("cbxLapSheet"))->setEditText(QStringLiteral("Live"));
    window.ApplySheettoAllTeams();
    window.findChild<QCheckBox *>(QStringLiteral("ckLapTimeMinutes"))->setChecked(false);
    window.findChild<QLineEdit *>(QStringLiteral("edtCarNo"))->setText(QStringLiteral("7"));
    window.UpdateAllLaps(true);
    ASSERT_TRUE(waitUntil([&] { return !window.isRefreshing(); }, 60000))
        << window.windowTitle().toStdString();

    const SpreadsheetBackend::Sheet laps = backend.sheetNamed(*window.liveWorkbook(), QStringLiteral("Laps"));
    const SpreadsheetBackend::Sheet live = backend.sheetNamed(*window.liveWorkbook(), QStringLiteral("Live"));
    for (int lap = 1; lap <= 3; ++lap) {
        EXPECT_EQ(backend.text(laps, 1 + lap, 1), u"7") << lap;
        EXPECT_EQ(backend.text(laps, 1 + lap, 2), QString::number(lap)) << lap;
        EXPECT_EQ(backend.text(laps, 1 + lap, 6), u"Ann Lee") << lap;
        EXPECT_EQ(backend.text(live, 1 + lap, 1), QString::number(lap)) << lap;
        EXPECT_EQ(backend.text(live, 1 + lap, 3), QStringLiteral("83.456")) << lap;
    }
    EXPECT_EQ(backend.text(live, 1, 3), u"Time");
    EXPECT_EQ(backend.calculation(), SpreadsheetBackend::Calculation::Automatic);
    ResetModelGlobals();
}

// The program's own way to the office, with no setting of its own: "Load" opens the demo workbook in a
// headless office, "Enabled" starts the live export, and the team car's laps arrive in the workbook's cells
// as they are completed (Issue 141: the program loaded workbooks visibly, which ends an office without
// windows).
TEST_F(CalcExportTest, Issue141_LoadAndTheLiveExportFillTheWorkbookThroughTheWindowsOwnCommands)
{
    const QString path = folder.filePath(QStringLiteral("LiveExport.ods"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TT_SOURCE_DIR "/data/demo/LiveExport.ods"), path));
    const IniFile settings(folder.filePath(QStringLiteral("settings.ini")), IniFile::Mode::InMemory);
    UnoCalcOptions options = ProgramCalcOptions(settings);
    EXPECT_TRUE(options.openHidden) << "the tests run without a display";
    // Only where the office listens is the test's.
    options.pipeName = office.options().pipeName;
    options.officeProgram.clear();
    options.callDeadline = office.options().callDeadline;

    StartExportedCar();
    const auto completeLap = [](int lap) { CompleteExportedLap(lap, 834560 + lap); };
    completeLap(1);
    completeLap(2);

    ScriptedDialogs dialogs;
    const DialogsScope scope(dialogs);
    UnoCalcBackend backend(options);
    TfrmExcelInterface window(backend);
    window.show();
    window.findChild<QLineEdit *>(QStringLiteral("edtLiveWorkbook"))->setText(path);
    window.findChild<QLineEdit *>(QStringLiteral("edtCarNo"))->setText(QStringLiteral("21"));
    window.findChild<QCheckBox *>(QStringLiteral("ckLapTimeMinutes"))->setChecked(false);
    window.findChild<QPushButton *>(QStringLiteral("btnLoadLiveWorkbook"))->click();
    // The program waits for the office a moment only: a slower connect or open is taken up again later.
    ASSERT_TRUE(waitUntil([&] { return window.liveWorkbook().has_value(); }, 60000))
        << dialogs.texts().join(u'\n').toStdString();
    window.findChild<QComboBox *>(QStringLiteral("cbxLapSheet"))->setEditText(QStringLiteral("Live"));
    window.findChild<QAction *>(QStringLiteral("mnuApplySheettoAllTeams"))->trigger();
    window.findChild<QCheckBox *>(QStringLiteral("ckLiveUpdate"))->click();

    const SpreadsheetBackend::Sheet live =
        answered([&] { return backend.sheetNamed(*window.liveWorkbook(), QStringLiteral("Live")); });
    const auto lapsWritten = [&](int laps) {
        return waitUntil(
            [&] {
                return !window.isRefreshing() &&
                       answered([&] { return backend.text(live, 1 + laps, 1); }) == QString::number(laps);
            },
            60000);
    };
    ASSERT_TRUE(lapsWritten(2)) << window.windowTitle().toStdString();
    completeLap(3);
    ASSERT_TRUE(lapsWritten(3)) << window.windowTitle().toStdString();
    for (int lap = 1; lap <= 3; ++lap)
        EXPECT_EQ(answered([&] { return backend.text(live, 1 + lap, 3); }), QStringLiteral("83.456")) << lap;
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    ResetModelGlobals();
}

// Issue 177: an office that answers, only slower than the program's quarter-second answer wait (as on a
// loaded machine), failed every report export ("Please make sure Excel is not in Interactive Mode.") and
// never let Load open a workbook. With the office held back so that nearly every call takes longer than
// that, Load and the Fast Lap Ranking finish through the window's own buttons with the program's own
// waits, the GUI thread never waits for the office, and an export started while the office is stopped
// finishes once it runs again.
TEST_F(CalcExportTest, Issue177_ASlowOfficeFinishesTheReportExportWithoutTheGuiThreadWaiting)
{
    const QString path = reportWorkbookCopy();

    StartExportedCar();
    CompleteExportedLap(1);
    TCompetitorInfo &car = LiveCompetitors[0];
    car.Driver = QStringLiteral("Ann Lee");
    car.FastLapTimes = car.LapList[1];

    // The program's waits; deadlines an office held back on a loaded machine meets (it runs a tenth of the
    // time, less when the machine is busy).
    ScriptedDialogs dialogs;
    const DialogsScope scope(dialogs);
    UnoCalcBackend backend(programWaits());
    TfrmExcelInterface window(backend);
    window.show();
    window.findChild<QLineEdit *>(QStringLiteral("edtReportWorkbook"))->setText(path);
    window.findChild<QComboBox *>(QStringLiteral("cbxFastLapSheet"))->setEditText(QStringLiteral("Fast"));
    const QString complete = QStringLiteral("Excel Interface - Fast Lap Report complete.");
    const auto exported = [&] { return window.windowTitle() == complete; };

    StallWatch watch;
    {
        const SlowedOffice slowed(office);
        watch.step(
            [&] { window.findChild<QPushButton *>(QStringLiteral("btnLoadReportWorkbook"))->click(); });
        ASSERT_TRUE(watch.runUntil([&] { return window.reportWorkbook().has_value(); }, 120s))
            << window.windowTitle().toStdString() << dialogs.texts().join(u'\n').toStdString();
        watch.step([&] { window.findChild<QPushButton *>(QStringLiteral("btnExportFastLap"))->click(); });
        ASSERT_TRUE(watch.runUntil(exported, 120s))
            << window.windowTitle().toStdString() << dialogs.texts().join(u'\n').toStdString();
    }
    {
        // Stopped for less than a call's deadline: the export waits for it.
        office.suspend();
        struct Thaw
        {
            HeadlessOffice &office;
            ~Thaw() { office.resume(); }
        } thaw{office};
        window.setCaption(QString());
        watch.step([&] { window.findChild<QPushButton *>(QStringLiteral("btnExportFastLap"))->click(); });
        watch.run(2s);
        EXPECT_FALSE(exported());
    }
    ASSERT_TRUE(watch.runUntil(exported, 60s)) << dialogs.texts().join(u'\n').toStdString();
    // The program's own quarter second, with room for a loaded machine's own stalls.
    EXPECT_LT(watch.longest(), 1s);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();

    const SpreadsheetBackend::Sheet fast =
        answered([&] { return backend.sheetNamed(*window.reportWorkbook(), QStringLiteral("Fast")); });
    EXPECT_EQ(answered([&] { return backend.text(fast, 1, 2); }), QStringLiteral("Car"));
    EXPECT_EQ(answered([&] { return backend.text(fast, 2, 2); }), QStringLiteral("21"));
    EXPECT_EQ(answered([&] { return backend.text(fast, 2, 3); }), QStringLiteral("Ann Lee"));
    EXPECT_EQ(answered([&] { return backend.text(fast, 2, 5); }), QStringLiteral("83.456"));
    ResetModelGlobals();
}

// Issue 184: Export All wrote only the Fast Lap Ranking yet said "Export Complete. Continue.": it clicked
// the other three reports' buttons at once, while the Fast Lap Ranking, waiting for the office, held them
// disabled. Each report now runs once the one before has been written, and the message comes after the
// last: all four read back from the office, one under the other on one sheet.
TEST_F(CalcExportTest, ExportAllWritesTheFourReportsBeforeItSaysSo_Issue184)
{
    const QString path = reportWorkbookCopy();
    StartRankedCars();
    // The program's waits; deadlines a loaded machine meets: this test reads back what was written, not how
    // soon.
    UnoCalcOptions options = programWaits();
    options.callDeadline = 60s;
    ScriptedDialogs dialogs;
    const DialogsScope scope(dialogs);
    UnoCalcBackend backend(options);
    TfrmExcelInterface window(backend);
    window.show();
    ASSERT_TRUE(loadReportWorkbook(window, path, dialogs));
    window.findChild<QCheckBox *>(QStringLiteral("cbxSn"))->setChecked(true);
    const char *reports[][2] = {{"cbxFastLapSheet", "edtFastLapCell"},
                                {"cbxtheoreticalSheet", "edtTheoreticalCell"},
                                {"cbxBestLapSectorsSheet", "edtBestLapSectorsCell"},
                                {"cbxBestSectorsSheet", "edtBestSectorsCell"}};
    for (int k = 0; k < 4; ++k) {
        window.findChild<QComboBox *>(QString::fromLatin1(reports[k][0]))
            ->setEditText(QStringLiteral("Fast"));
        window.findChild<QLineEdit *>(QString::fromLatin1(reports[k][1]))
            ->setText(QStringLiteral("A%1").arg(1 + 4 * k));
    }

    window.findChild<QPushButton *>(QStringLiteral("btnExportAll"))->click();
    ASSERT_TRUE(waitUntil([&] { return !dialogs.texts().isEmpty(); }, 240000))
        << window.windowTitle().toStdString();
    EXPECT_EQ(dialogs.texts().join(u'\n').toStdString(), "Export Complete. Continue.");

    const SpreadsheetBackend::Sheet fast =
        answered([&] { return backend.sheetNamed(*window.reportWorkbook(), QStringLiteral("Fast")); });
    // The texts of a row's cells in those columns, joined by "|".
    const auto row = [&](int row, std::initializer_list<int> columns) {
        QStringList texts;
        for (int column : columns)
            texts << answered([&] { return backend.text(fast, row, column); });
        return texts.join(u'|').toStdString();
    };
    // Fast Lap Ranking: car, driver, lap, time. Theoretical Ranking: car, driver, time. Best Lap Sectors:
    // car, driver, time, lap, S1. Best Sectors: car, driver, lap, S1.
    EXPECT_EQ(row(1, {2, 3, 4, 5}), "Car|Driver|FLap|Time");
    EXPECT_EQ(row(2, {2, 3, 4, 5}), "21|Ann Lee|3|83.456");
    EXPECT_EQ(row(3, {2, 3, 4, 5}), "7|Bo Park|2|84");
    EXPECT_EQ(row(5, {2, 3, 4}), "Car|Driver|Time");
    EXPECT_EQ(row(6, {2, 3, 4}), "7|Bo Park|82.5");
    EXPECT_EQ(row(7, {2, 3, 4}), "21|Ann Lee|83");
    EXPECT_EQ(row(9, {2, 3, 4, 6, 7}), "Car|Driver|FastTime|FastLap|S1");
    EXPECT_EQ(row(10, {2, 3, 4, 6, 7}), "21|Ann Lee|83.456|3|30");
    EXPECT_EQ(row(11, {2, 3, 4, 6, 7}), "7|Bo Park|84|2|30.5");
    EXPECT_EQ(row(13, {2, 3, 4, 5}), "Car|Driver|Lap|S1");
    EXPECT_EQ(row(14, {2, 3, 4, 5}), "7|Bo Park|2|28.9");
    EXPECT_EQ(row(15, {2, 3, 4, 5}), "21|Ann Lee|2|29.5");
    ResetModelGlobals();
}

// Issue 184: after an export the office failed, the caption went on saying "Waiting for the office to
// answer." once the office answered again, until the next export. An export is failed by an office stopped
// past the call deadline; the window waits for it to answer, and once it does, says so.
TEST_F(CalcExportTest, OnceTheOfficeAnswersAgainAfterAFailedExportTheCaptionSaysSo_Issue184)
{
    const QString path = reportWorkbookCopy();
    StartRankedCars();
    // The program's waits and call deadline; the open and the connect get time to spare on a loaded machine.
    UnoCalcOptions options = programWaits();
    options.callDeadline = UnoCalcOptions().callDeadline;
    options.startDeadline = 120s;
    ScriptedDialogs dialogs;
    const DialogsScope scope(dialogs);
    UnoCalcBackend backend(options);
    TfrmExcelInterface window(backend);
    window.show();
    window.findChild<QComboBox *>(QStringLiteral("cbxFastLapSheet"))->setEditText(QStringLiteral("Fast"));
    ASSERT_TRUE(loadReportWorkbook(window, path, dialogs));

    const QString waiting = QStringLiteral("Waiting for the office to answer.");
    {
        office.suspend();
        struct Thaw
        {
            HeadlessOffice &office;
            ~Thaw() { office.resume(); }
        } thaw{office};
        window.findChild<QPushButton *>(QStringLiteral("btnExportFastLap"))->click();
        ASSERT_TRUE(waitUntil([&] { return window.windowTitle() == waiting; }, 60000))
            << window.windowTitle().toStdString();
    }
    EXPECT_TRUE(waitUntil([&] { return window.windowTitle() != waiting; }, 60000));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("The office answers again."));
    EXPECT_TRUE(backend.isConnected());
    EXPECT_EQ(dialogs.texts().join(u'\n'), TfrmExcelInterface::InteractiveModeMessage);
    ResetModelGlobals();
}

} // namespace
