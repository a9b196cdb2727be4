#include "ExportedCar.h"
#include "interchange/uno/UnoCalcBackend.h"
#include "interchange/window/TfrmExcelInterface.h"
#include "platform/ScriptedDialogs.h"
#include "platform/TextLog.h"
#include "session/ModelGlobals.h"
#include "support/MuteOffice.h"
#include "support/WaitUntil.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The GUI thread's longest stall: the longest time between two ticks of a timer due every 10 ms, or taken
// by one step the test runs on the GUI thread itself.
class StallWatch
{
public:
    StallWatch()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { note(); });
        m_clock.start();
        m_timer.start();
    }
    template <typename Step> void step(Step &&body)
    {
        note();
        body();
        note();
    }
    // The event loop runs for that long.
    void run(std::chrono::milliseconds duration)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < duration.count())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        note();
    }
    std::chrono::milliseconds longest() const { return std::chrono::milliseconds(m_longest); }

private:
    void note()
    {
        const qint64 now = m_clock.elapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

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
// 25 s while it connected again, and Load did the same. The GUI thread's longest stall, over Load, "Enabled"
// and four laps, stays far below the office's deadlines (half a minute each here: the program waited them
// out), one connect is tried, no box is shown, and the caption says what the export waits for.
TEST_F(UnansweredOfficeTest, TheGuiThreadNeverWaitsForAnOfficeThatDoesNotAnswer_Issue171)
{
    options.startDeadline = 30s;
    options.callDeadline = 30s;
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
    EXPECT_LT(watch.longest(), 10s);
    EXPECT_EQ(office.connections(), 1);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Waiting for the office to answer."));
    EXPECT_FALSE(window.liveWorkbook());
}

// Issue 171: once the connect has failed, the laps ask the office nothing until the next try is due: no
// connect at every lap, no box (the two boxes came every lap), one line in the text log, and the caption
// says that the office cannot be reached and when it is tried again.
TEST_F(UnansweredOfficeTest, AnOfficeThatCannotBeReachedIsToldOnceAndNotAskedAtEveryLap_Issue171)
{
    options.startDeadline = 200ms;
    options.callDeadline = 200ms;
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
    EXPECT_LT(watch.longest(), 10s);
}
