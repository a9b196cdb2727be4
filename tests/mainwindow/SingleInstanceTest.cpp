/*
 * Two instances in one process share a random title that no running program can have; the later
 * one is refused and the older one's raiseWindow runs once.
 */
#include "mainwindow/SingleInstance.h"

#include "support/WaitUntil.h"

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
    waitUntil([&] { return raised != 0; }, 5000);
    EXPECT_EQ(raised, 1);
}
