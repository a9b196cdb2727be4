#include "ExportedCar.h"
#include "interchange/uno/UnoCalcBackend.h"
#include "interchange/window/TfrmExcelInterface.h"
#include "platform/ScriptedDialogs.h"
#include "platform/TextLog.h"
#include "session/ModelGlobals.h"
#include "support/MuteOffice.h"
#include "support/StallWatch.h"
#include "support/WaitUntil.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The Excel window over the program's own way to the office, with an office on its pipe that takes the
// connection and never answers; car 21 completes its laps, "Enabled" exports them.
class UnansweredOfficeTest : public ::testing::Test
{
protected:
    UnansweredOfficeTest()
    {
        StartExportedCar();
        CompleteExportedLap(1);
        options.pipeName = QStringLiteral("tt_unanswered_%1").arg(QCoreApplication::applicationPid());
        options.officeProgram.clear();
        QFile(workbook()).open(QIODevice::WriteOnly);
    }
    ~UnansweredOfficeTest() override { ResetModelGlobals(); }

    QString workbook() const { return folder.filePath(QStringLiteral("LiveExport.ods")); }
    void prepare(TfrmExcelInterface &window)
    {
        window.show();
        window.findChild<QLineEdit *>(QStringLiteral("edtLiveWorkbook"))->setText(workbook());
        window.findChild<QLineEdit *>(QStringLiteral("edtCarNo"))->setText(QStringLiteral("21"));
    }
    QCheckBox *enabled(TfrmExcelInterface &window)
    {
        return window.findChild<QCheckBox *>(QStringLiteral("ckLiveUpdate"));
    }

    QTemporaryDir folder;
    ScriptedDialogs dialogs;
    DialogsScope scope{dialogs};
    // The program's answer wait and retry interval.
    UnoCalcOptions options;
};

} // namespace

// Issue 171: with "Enabled" on and the office not answering, every lap the program took no input for about
// 25 s while it connected again, and Load did the same. Issue 177: it still waited the answer wait at the
// connect. The GUI thread's longest stall, over Load, "Enabled" and four laps, stays below half the answer
// wait (set to two seconds here, so that a loaded machine's own stalls stay well apart from it; the
// program's deadlines, half a minute each here, were waited out before), one connect is tried, no box is
// shown, and the caption says what the export waits for.
TEST_F(UnansweredOfficeTest, TheGuiThreadNeverWaitsForAnOfficeThatDoesNotAnswer_Issue171_Issue177)
{
    options.startDeadline = 30s;
    options.callDeadline = 30s;
    options.answerWait = 2s;
    MuteOffice office(options.pipeName);
    ASSERT_TRUE(office.isListening());
    UnoCalcBackend backend(options);
    TfrmExcelInterface window(backend);
    prepare(window);

    StallWatch watch;
    watch.step([&] { window.findChild<QPushButton *>(QStringLiteral("btnLoadLiveWorkbook"))->click(); });
    watch.step([&] { enabled(window)->click(); });
    for (int lap = 2; lap <= 5; ++lap) {
        CompleteExportedLap(lap);
        watch.run(1200ms);
    }
    EXPECT_LT(watch.longest(), options.answerWait / 2);
    EXPECT_EQ(office.connections(), 1);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Waiting for the office to answer."));
    EXPECT_FALSE(window.liveWorkbook());
}

// Issue 171: once the connect has failed, the laps ask the office nothing until the next try is due: no
// connect at every lap, no box (the two boxes came every lap), one line in the text log, the caption says
// that the office cannot be reached and when it is tried again, and the GUI thread's longest stall over the
// laps stays below half the answer wait (two seconds here, as in the test above).
TEST_F(UnansweredOfficeTest, AnOfficeThatCannotBeReachedIsToldOnceAndNotAskedAtEveryLap_Issue171)
{
    options.startDeadline = 200ms;
    options.callDeadline = 200ms;
    options.answerWait = 2s;
    MuteOffice office(options.pipeName);
    ASSERT_TRUE(office.isListening());
    LogFile().clearRecentLines();
    UnoCalcBackend backend(options);
    TfrmExcelInterface window(backend);
    prepare(window);

    // The user's "Enabled" loads the workbook: its connect fails, and that answer is the user's.
    enabled(window)->click();
    ASSERT_TRUE(
        waitUntil([&] { return !backend.unreachable().isEmpty() && !dialogs.texts().isEmpty(); }, 30000));
    EXPECT_EQ(dialogs.texts().first(), QStringLiteral("This version of Excel not supported."));
    const qsizetype boxes = dialogs.texts().size();

    StallWatch watch;
    for (int lap = 2; lap <= 5; ++lap) {
        CompleteExportedLap(lap);
        watch.run(1200ms);
    }
    EXPECT_EQ(dialogs.texts().size(), boxes) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(office.connections(), 1);
    EXPECT_EQ(LogFile().recentLines().filter(QStringLiteral("the office cannot be reached")).size(), 1);
    EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("The office cannot be reached: ")))
        << window.windowTitle().toStdString();
    EXPECT_TRUE(window.windowTitle().contains(QStringLiteral("Trying again @ ")));
    EXPECT_LT(watch.longest(), options.answerWait / 2);
}

// Issue 177: every try to connect again held the GUI thread for the answer wait (0.3 s at each try against
// a hung office). With an answer wait of two seconds and a try due half a second after the last failed, the
// GUI thread's longest stall over eight laps stays below half of it while the tries are made: they run off
// the GUI thread.
TEST_F(UnansweredOfficeTest, TryingToConnectAgainNeverHoldsTheGuiThread_Issue177)
{
    options.startDeadline = 1500ms;
    options.callDeadline = 1500ms;
    options.retryInterval = 500ms;
    options.answerWait = 2s;
    MuteOffice office(options.pipeName);
    ASSERT_TRUE(office.isListening());
    UnoCalcBackend backend(options);
    TfrmExcelInterface window(backend);
    prepare(window);
    enabled(window)->click();
    ASSERT_TRUE(waitUntil([&] { return !dialogs.texts().isEmpty(); }, 30000));
    const int tried = office.connections();

    StallWatch watch;
    for (int lap = 2; lap <= 9; ++lap) {
        CompleteExportedLap(lap);
        watch.run(1000ms);
    }
    EXPECT_GT(office.connections(), tried);
    EXPECT_LT(watch.longest(), options.answerWait / 2);
}
