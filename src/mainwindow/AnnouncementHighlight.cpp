#include "mainwindow/AnnouncementHighlight.h"

#include "common/Colors.h"
#include "mainwindow/WidgetSettings.h"
#include "platform/Announcements.h"

#include <QAbstractItemView>

void HighlightAnnouncements(QAbstractItemView &list, const QColor &highlight)
{
    QPalette palette = list.palette();
    palette.setColor(QPalette::Base, highlight);
    // Black on a light highlight, white on a dark one, whatever the theme's text colour.
    palette.setColor(QPalette::Text, ColorBrightness(ColorValue(highlight)) >= 50 ? Qt::black : Qt::white);
    list.setPalette(palette);
}

bool ResetAnnouncementHighlight(QAbstractItemView &list, const QColor &highlight, const QDateTime &lastAnnouncement,
                                const QDateTime &now)
{
    if (list.palette().color(QPalette::Base) != highlight || !AnnouncementHighlightExpired(lastAnnouncement, now))
        return false;
    // No colours of its own: a set one would stay through a later theme switch (white on white).
    list.setPalette(QPalette());
    list.scrollToTop();
    return true;
}
