#include "ui/widgets/FollowNewestLines.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <gtest/gtest.h>

// A log view follows its newest line, lines that came while it was hidden included, until the user scrolls
// up; back at the end it follows again.
TEST(FollowNewestLinesTest, FollowsTheEndUntilTheUserScrollsUp_Issue141)
{
    QPlainTextEdit log;
    log.resize(300, 120);
    FollowNewestLines(log);
    for (int i = 1; i <= 100; ++i)
        log.appendPlainText(QStringLiteral("line %1").arg(i));
    log.show();
    QApplication::processEvents();
    QScrollBar *bar = log.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());

    log.resize(300, 200);
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), bar->maximum());

    bar->setValue(10);
    log.appendPlainText(QStringLiteral("line 101"));
    EXPECT_EQ(bar->value(), 10);

    bar->setValue(bar->maximum());
    log.appendPlainText(QStringLiteral("line 102"));
    EXPECT_EQ(bar->value(), bar->maximum());
}
