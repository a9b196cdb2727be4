/*
 * Runs the telemetry window commands on a real main window with scripted dialog answers, and
 * checks how many gauge windows open, for which cars, where and how large. The window factory is
 * replaced, so the commands create FakeGauge widgets and reach them through TelemDisplayControl,
 * the interface the tests read back. An answer has to be queued before the command that asks for
 * it, and deferred deletions have to be delivered before windows are counted.
 */
#include "mainwindow/TelemetryCommands.h"

#include "mainwindow/TelemDisplayControl.h"
#include "mainwindow/TfrmMain.h"
#include "platform/ScriptedDialogs.h"
#include "session/CompetitorInfo.h"
#include "session/ModelGlobals.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

using ListKind = WindowRegistration::ListKind;

// A 300 × 200 window standing in for a gauge window: it keeps the car it is given.
class FakeGauge : public QWidget, public TelemDisplayControl
{
public:
    // Without a frame, position and size describe the same rectangle, so a neighbour in the block
    // sits exactly 300 or 200 pixels away.
    FakeGauge()
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    {
        resize(300, 200);
    }
    QString RegNr() const override { return m_regNr; }
    void setRegNr(const QString &regNr) override { m_regNr = regNr; }
    bool AutoSwitch() const override { return m_autoSwitch; }
    void SetCarNo(bool ask) override
    {
        // Without `ask` the present number stays and only the switching flag is worked out again:
        // an empty number or "XX" turns it on, "7" turns it off.
        if (ask)
            m_regNr = Dialogs::current().inputBox(QStringLiteral("Car #"), {}, m_regNr);
        m_autoSwitch = m_regNr.isEmpty() || m_regNr == u"XX";
    }
    void UpdateDisplay() override {}

private:
    QString m_regNr;
    // Recomputed only in SetCarNo; setRegNr leaves it alone, so a gauge that is just handed a car
    // keeps false.
    bool m_autoSwitch = false;
};

TelemDisplayControl *gauge(QWidget *window)
{
    return TelemDisplayOf(window);
}

// The main window with ten live cars and stand-ins for the gauge windows.
class TelemetryCommandsTest : public ::testing::Test
{
protected:
    TelemetryCommandsTest()
    {
        // The car list is global and outlives a test, so it is emptied before the ten cars "1" to
        // "10" are added, and again at the end.
        ResetModelGlobals();
        for (int car = 1; car <= 10; ++car)
            LiveCompetitors.append(NewCompetitorInfo(QString::number(car), car, -1, -1));
        main.setListWindowFactory(ListKind::TelemDisplays,
                                  [](TfrmMain &) -> QWidget * { return new FakeGauge; });
    }
    ~TelemetryCommandsTest() override
    {
        // The gauges have no parent widget, so they are deleted here, while `main` and its list
        // still exist. Deleting through a QPointer that has become null does nothing.
        for (const QPointer<QWidget> &window : main.windowList(ListKind::TelemDisplays))
            delete window.data();
        // Delivers any deletion still waiting in the event queue before the globals are reset.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ResetModelGlobals();
    }

    QList<QWidget *> gauges()
    {
        // A QPointer turns null once its window is destroyed, so closed windows still in the list
        // are passed over.
        QList<QWidget *> windows;
        for (const QPointer<QWidget> &window : main.windowList(ListKind::TelemDisplays))
            if (window)
                windows.append(window);
        return windows;
    }

    // Declared before the scope and the main window, so the scripted answers outlive both.
    ScriptedDialogs dialogs;
    DialogsScope scope{dialogs};
    TfrmMain main;
};

} // namespace

TEST_F(TelemetryCommandsTest, IncludeAllCarsOpensOneWindowPerCarUpToTheBlockAndAlignsIt)
{
    // Spaces around the answer and a capital X are accepted. 4 columns by 2 rows make 8 cells, so
    // cars 9 and 10 get no window.
    dialogs.queueInput(QStringLiteral(" 4X2 "));
    TelemetryAllCars(main);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(gauges().size(), 8);
    EXPECT_EQ(dialogs.questions().first().title, QStringLiteral("Add All Telemetry, 10 cars."));
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    // Top Left is checked: two rows of four (or as many as fit the desktop's width) from its corner.
    EXPECT_EQ(gauges()[0]->pos(), desktop.topLeft());
    EXPECT_EQ(gauges()[1]->pos(), desktop.topLeft() + QPoint(300, 0));
    EXPECT_EQ(gauge(gauges()[7])->RegNr(), QStringLiteral("8"));
    EXPECT_FALSE(gauge(gauges()[7])->AutoSwitch());

    // More cells than cars: one window per car; the old windows are gone.
    dialogs.queueInput(QStringLiteral("4x5"));
    // 4 by 5 gives 20 cells for 10 cars, so the number of cars is the limit this time.
    TelemetryAllCars(main);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(gauges().size(), 10);

    // A bare answer adds one window for that car; a broken one only says so.
    dialogs.queueInput(QStringLiteral("99"));
    // Car 99 is not among the live cars and still gets its window, added to the ten already open.
    TelemetryAllCars(main);
    EXPECT_EQ(gauges().size(), 11);
    EXPECT_EQ(gauge(gauges().last())->RegNr(), QStringLiteral("99"));
    dialogs.queueInput(QStringLiteral("ax2"));
    // The part that is not a number reads as 0 columns, and the message shows it that way.
    TelemetryAllCars(main);
    EXPECT_EQ(gauges().size(), 11);
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Invalid Columns (0) and Rows (2)"));
}

TEST_F(TelemetryCommandsTest, AlignmentAndWindowSizeMoveTheBlockAndNeedAGaugeWindow)
{
    SetTelemetryWindowSize(main);
    EXPECT_TRUE(dialogs.questions().isEmpty()); // no gauge window: nothing to size

    dialogs.queueInput(QStringLiteral("2x2"));
    TelemetryAllCars(main);
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    main.menuItem(QStringLiteral("mnuAlignBottomRight"))->trigger();
    // QRect::right() is left + width - 1, hence the + 1. The 2 by 2 block measures 600 by 400, so
    // on a 1920 by 1080 desktop at the origin the first window goes to 1320, 680.
    EXPECT_EQ(gauges()[0]->pos(), QPoint(desktop.right() + 1 - 600, desktop.bottom() + 1 - 400));

    dialogs.queueInput(QStringLiteral("150x100"));
    main.menuItem(QStringLiteral("mnuSetWindowSize"))->trigger();
    EXPECT_EQ(gauges()[3]->size(), QSize(150, 100));
    // Resizing also aligns the block again: it now measures 300 by 200, which moves the first
    // window to 1620, 880 on that desktop.
    EXPECT_EQ(gauges()[0]->pos(), QPoint(desktop.right() + 1 - 300, desktop.bottom() + 1 - 200));
    // A width of 0 is refused as a whole; the valid height is not applied either.
    dialogs.queueInput(QStringLiteral("0x100"));
    main.menuItem(QStringLiteral("mnuSetWindowSize"))->trigger();
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Invalid Size (Width:0 Height:100)"));
    EXPECT_EQ(gauges()[3]->size(), QSize(150, 100));
}

TEST_F(TelemetryCommandsTest, AddDisplayAsksTheNewWindowForItsCar)
{
    // Each new window takes one queued answer through SetCarNo: "XX" leaves it switching between
    // cars, "7" ties it to that car.
    dialogs.queueInput(QStringLiteral("XX"));
    AddTelemDisplay(main);
    dialogs.queueInput(QStringLiteral("7"));
    AddTelemDisplay(main);
    ASSERT_EQ(gauges().size(), 2);
    EXPECT_EQ(dialogs.questions().first().title, QStringLiteral("Car #"));
    EXPECT_TRUE(gauge(gauges()[0])->AutoSwitch());
    EXPECT_EQ(gauge(gauges()[1])->RegNr(), QStringLiteral("7"));
    EXPECT_FALSE(gauge(gauges()[1])->AutoSwitch());
}
