/*
 * Defines the shared point lists and the hook set the map windows fill.
 */
#include "setup/trackdef/MapPoints.h"

QList<TTrackArray> TrackMapPoints;
QList<TTrackArray> PitMapPoints;
QList<TTrackArray> CircleTrackPoints;
QList<TTrackArray> CirclePitPoints;
int TrackMapStartIndex = 0;

TrackMapHooks &MapHooks()
{
    static TrackMapHooks hooks;
    return hooks;
}
