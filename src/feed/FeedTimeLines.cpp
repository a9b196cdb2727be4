/*
 * Finds a timeline by its label or adds it, within the limit per track.
 */
#include "feed/FeedTimeLines.h"

#include "platform/TextLog.h"
#include "session/ModelGlobals.h"
#include "session/TrackLookups.h"

int FindOrAddFeedTimeLine(const QString &label, const QString &step)
{
    const int index = FindTimeLine(label);
    // Comes before the size check, so a full track still finds the timelines it has.
    if (index >= 0 || label.isEmpty())
        return index;
    if (Track.TimeLines.size() >= MaxFeedTimeLines) {
        LogFile().writeError(step,
                             QStringLiteral("timeline ") + label + QStringLiteral(" ignored: track full"));
        return -1;
    }
    return FindTimeLine(label, true);
}
