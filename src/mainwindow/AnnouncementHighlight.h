#pragma once

#include <QColor>
#include <QDateTime>

class QAbstractItemView;

// A new announcement colours the list; once 3 whole seconds have passed since the last one, the status
// update gives the list the window's colour again and shows its first entry at the top. A list that no
// longer has the highlight colour (the user changed it meanwhile) is left alone. True when it was reset.
bool ResetAnnouncementHighlight(QAbstractItemView &list, const QColor &highlight, const QDateTime &lastAnnouncement,
                                const QDateTime &now);
