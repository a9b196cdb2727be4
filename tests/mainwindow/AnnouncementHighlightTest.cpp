#include "mainwindow/AnnouncementHighlight.h"

#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>
#include <gtest/gtest.h>

// The highlight of a new announcement goes after 3 whole seconds: the list takes the window's colour again
// and shows its newest entry at the top. A colour the user gave the list meanwhile stays.
TEST(AnnouncementHighlight, GoesBackAfterThreeSecondsAndShowsTheNewestEntry)
{
    QStringListModel texts;
    QStringList lines;
    for (int n = 0; n < 100; ++n)
        lines << QStringLiteral("announcement %1").arg(n);
    texts.setStringList(lines);
    QListView list;
    list.setModel(&texts);
    list.resize(200, 80);
    list.show();
    const QColor highlight(255, 255, 160);
    QPalette palette = list.palette();
    palette.setColor(QPalette::Base, highlight);
    list.setPalette(palette);
    list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
    ASSERT_GT(list.verticalScrollBar()->value(), 0);

    const QDateTime posted = QDateTime::currentDateTime();
    EXPECT_FALSE(ResetAnnouncementHighlight(list, highlight, posted, posted.addMSecs(2999)));
    EXPECT_EQ(list.palette().color(QPalette::Base), highlight);
    EXPECT_TRUE(ResetAnnouncementHighlight(list, highlight, posted, posted.addMSecs(3000)));
    EXPECT_EQ(list.palette().color(QPalette::Base), QApplication::palette(&list).color(QPalette::Base));
    EXPECT_EQ(list.verticalScrollBar()->value(), 0);

    palette.setColor(QPalette::Base, Qt::green);
    list.setPalette(palette);
    EXPECT_FALSE(ResetAnnouncementHighlight(list, highlight, posted, posted.addSecs(60)));
    EXPECT_EQ(list.palette().color(QPalette::Base), QColor(Qt::green));
}
