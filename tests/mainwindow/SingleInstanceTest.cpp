#include "mainwindow/SingleInstance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUuid>
#include <gtest/gtest.h>

TEST(SingleInstance, ALaterInstanceGivesWayAndRaisesTheOlderOne)
{
    const QString title = QUuid::createUuid().toString();
    SingleInstance older(title);
    int raised = 0;
    older.raiseWindow = [&raised] { ++raised; };
    ASSERT_TRUE(older.ensure(1));

    SingleInstance later(title);
    EXPECT_FALSE(later.ensure(1));
    QElapsedTimer clock;
    clock.start();
    while (raised == 0 && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(raised, 1);
}
