#pragma once

#include <QColor>
#include <QDateTime>

class QAbstractItemView;

// A new announcement colours the list; its text turns black or white, whichever reads on the highlight.
void HighlightAnnouncements(QAbstractItemView &list, const QColor &highlight);

// Once 3 whole seconds have passed since the last announcement, the status update gives the list the
// theme's colours again (it follows later theme switches) and shows its first entry at the top. A list that
// no longer has the highlight colour (the user changed it meanwhile) is left alone. True when it was reset.
bool ResetAnnouncementHighlight(QAbstractItemView &list, const QColor &highlight, const QDateTime &lastAnnouncement,
                                const QDateTime &now);
