#include "ExportedCar.h"
#include "interchange/window/ProgramCalcOptions.h"
#include "interchange/window/TfrmExcelInterface.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"
#include "session/ModelGlobals.h"
#include "support/HeadlessOffice.h"
#include "support/WaitUntil.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Car 7's laps into the demo workbook in a headless office, through the window, read back from the office.
TEST(CalcExportTest, LapTimeRowsAndTheLiveExportReadBackFromTheOffice)
{
    if (HeadlessOffice::program().isEmpty())
        GTEST_SKIP() << "No office is installed (soffice is not on the PATH).";
    HeadlessOffice office;
    QString error;
    ASSERT_TRUE(office.start(&error)) << error.toStdString();
    QTemporaryDir folder;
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
    UnoCalcBackend backend(office.options());
    TfrmExcelInterface window(backend);
    window.findChild<QLineEdit *>(QStringLiteral("edtLiveWorkbook"))->setText(path);
    window.LoadWorkbook(TfrmExcelInterface::Side::Live);
    ASSERT_TRUE(window.liveWorkbook()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(window.liveSheetNames(), (QStringList{QStringLiteral("Live"), QStringLiteral("Laps"),
                                                    QStringLiteral("Fast"), QStringLiteral("Sectors")}));

    window.AddCarToList(QStringLiteral("7"));
    window.lapTimeRows().row(0).enabled = true;
    window.lapTimeRows().row(0).sheet = QStringLiteral("Laps");
    window.RefreshLapTimes();
    while (window.isRefreshing())
        QCoreApplication::processEvents();

    window.findChild<QComboBox *>(QStringLiteral("cbxLapSheet"))->setEditText(QStringLiteral("Live"));
    window.ApplySheettoAllTeams();
    window.findChild<QCheckBox *>(QStringLiteral("ckLapTimeMinutes"))->setChecked(false);
    window.findChild<QLineEdit *>(QStringLiteral("edtCarNo"))->setText(QStringLiteral("7"));
    window.UpdateAllLaps(true);
    while (window.isRefreshing())
        QCoreApplication::processEvents();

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
TEST(CalcExportTest, Issue141_LoadAndTheLiveExportFillTheWorkbookThroughTheWindowsOwnCommands)
{
    if (HeadlessOffice::program().isEmpty())
        GTEST_SKIP() << "No office is installed (soffice is not on the PATH).";
    HeadlessOffice office;
    QString error;
    ASSERT_TRUE(office.start(&error)) << error.toStdString();
    QTemporaryDir folder;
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

    // What the office answers, asked again while it is still at an earlier call of the window.
    const auto answered = [](auto ask) {
        for (;;) {
            try {
                return ask();
            } catch (const SpreadsheetPending &) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            }
        }
    };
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

} // namespace
