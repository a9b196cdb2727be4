/*
 * Checks the alert window's placement over a given rectangle, and the two ways it goes away: a
 * click, or its timer running out. ShowAlert takes seconds, and 0 starts no timer.
 */
#include "mainwindow/TfrmAlert.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

TEST(TfrmAlert, SitsCentredOverTheMainWindow)
{
    // Half the spare room is added to the corner: 100 + (1000 - 640) / 2 is 280 and 50 + (700 -
    // 640) / 2 is 80. In the second case the odd pixel is dropped, and a window lower than the
    // alert gives a negative y.
    EXPECT_EQ(AlertPosition(QRect(100, 50, 1000, 700), QSize(640, 640)), QPoint(280, 80));
    EXPECT_EQ(AlertPosition(QRect(0, 0, 641, 500), QSize(640, 640)), QPoint(0, -70));
}

TEST(TfrmAlert, StaysUpWithoutTimeAndGoesOnAClick)
{
    QMainWindow main;
    TfrmAlert alert(&main);
    EXPECT_EQ(alert.size(), QSize(640, 640));
    EXPECT_TRUE(alert.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(alert.windowFlags() & Qt::FramelessWindowHint);

    alert.ShowAlert(QStringLiteral("Loading Tarvosk..."), 0);
    EXPECT_TRUE(alert.isVisible());
    EXPECT_FALSE(alert.Timer.isActive());
    EXPECT_EQ(alert.txtAlert->text(), QStringLiteral("Loading Tarvosk..."));

    alert.ShowAlert(QStringLiteral("CAR 7 PIT NOW!"), 60);
    EXPECT_EQ(alert.Timer.interval(), 60000);
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The click goes to the label, which covers the text, and must still close the alert and stop
    // its timer.
    QApplication::sendEvent(alert.txtAlert, &click);
    EXPECT_FALSE(alert.isVisible());
    EXPECT_FALSE(alert.Timer.isActive());
}

TEST(TfrmAlert, HidesItselfWhenItsTimeRunsOut)
{
    TfrmAlert alert(nullptr);
    alert.ShowAlert(QStringLiteral("Session loaded"), 1);
    EXPECT_EQ(alert.Timer.interval(), 1000);
    QElapsedTimer clock;
    clock.start();
    // The 3 second limit keeps a failing alert from hanging the test.
    while (alert.isVisible() && clock.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(alert.isVisible());
    // The bound is below 1000 because the clock starts after the timer, and a coarse Qt timer may
    // fire slightly early.
    EXPECT_GE(clock.elapsed(), 900);
}

} // namespace
