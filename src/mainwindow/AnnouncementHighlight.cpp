#include "mainwindow/AnnouncementHighlight.h"

#include "platform/Announcements.h"

#include <QAbstractItemView>
#include <QApplication>

bool ResetAnnouncementHighlight(QAbstractItemView &list, const QColor &highlight, const QDateTime &lastAnnouncement,
                                const QDateTime &now)
{
    if (list.palette().color(QPalette::Base) != highlight || !AnnouncementHighlightExpired(lastAnnouncement, now))
        return false;
    QPalette palette = list.palette();
    palette.setColor(QPalette::Base, QApplication::palette(&list).color(QPalette::Base));
    list.setPalette(palette);
    list.scrollToTop();
    return true;
}
