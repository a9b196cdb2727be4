#include "mainwindow/AnnouncementHighlight.h"

#include "KeepApplicationLook.h"
#include "common/Colors.h"
#include "mainwindow/Theme.h"
#include "mainwindow/WidgetSettings.h"
#include "ui/grid/CellStyle.h"

#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>
#include <cmath>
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
    HighlightAnnouncements(list, highlight);
    list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
    ASSERT_GT(list.verticalScrollBar()->value(), 0);

    const QDateTime posted = QDateTime::currentDateTime();
    EXPECT_FALSE(ResetAnnouncementHighlight(list, highlight, posted, posted.addMSecs(2999)));
    EXPECT_EQ(list.palette().color(QPalette::Base), highlight);
    EXPECT_TRUE(ResetAnnouncementHighlight(list, highlight, posted, posted.addMSecs(3000)));
    EXPECT_EQ(list.palette().color(QPalette::Base), QApplication::palette(&list).color(QPalette::Base));
    EXPECT_EQ(list.verticalScrollBar()->value(), 0);

    QPalette palette = list.palette();
    palette.setColor(QPalette::Base, Qt::green);
    list.setPalette(palette);
    EXPECT_FALSE(ResetAnnouncementHighlight(list, highlight, posted, posted.addSecs(60)));
    EXPECT_EQ(list.palette().color(QPalette::Base), QColor(Qt::green));
}

// After its highlight the list follows the theme: a switch to the dark theme left it white, with the dark
// theme's light text on it (issue 131). On the highlight its text stays readable in either theme.
TEST(AnnouncementHighlight, AfterTheHighlightTheListFollowsTheTheme131)
{
    const KeepApplicationLook look;
    QWidget window; // the list sits in a shown window, which takes a new theme and passes it on
    QListView list(&window);
    window.show();
    const QColor highlight = ToQColor(16776960);
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        QApplication::setPalette(ThemePalette(dark));
        HighlightAnnouncements(list, highlight);
        const QPalette shown = list.palette();
        EXPECT_EQ(shown.color(QPalette::Base), highlight);
        EXPECT_GE(
            std::abs(ColorBrightness(ColorValue(shown.color(QPalette::Text))) - ColorBrightness(16776960)),
            51);
        const QDateTime posted = QDateTime::currentDateTime();
        ASSERT_TRUE(ResetAnnouncementHighlight(list, highlight, posted, posted.addSecs(3)));
        QApplication::setPalette(ThemePalette(!dark));
        QCoreApplication::sendPostedEvents(); // the palette reaches the widgets as posted events
        EXPECT_EQ(list.palette().color(QPalette::Base), ThemePalette(!dark).color(QPalette::Base));
        EXPECT_EQ(list.palette().color(QPalette::Text), ThemePalette(!dark).color(QPalette::Text));
    }
}
