/*
 * Holds the track settings and pit-lane indexes as globals shared with the track rebuild, derives
 * the definition file's path from the map's, and answers whether a timeline lies in the pit lane.
 */
#include "session/TrackSettings.h"

#include <QFileInfo>

QString BlendLine = QStringLiteral("PO");
QString BlendTrack;
QString StintStartLine;
QString StintEndLine;
QString PitInCommitLine;

QString PitOutTimeline;
int PitEntryPointIndex = -1;
int PitLaneStartIndex = -1;
int PitLaneEndIndex = -1;

QString TrackDefinitionFileName()
{
    return TrackDefinitionFileName(MapFileName);
}

QString TrackDefinitionFileName(const QString &mapFileName)
{
    if (mapFileName.isEmpty())
        return {};
    const QString name = QFileInfo(mapFileName).fileName();
    // Searching the file name alone keeps a dot in a folder name from being taken for the
    // extension.
    const int dot = name.lastIndexOf(u'.');
    const qsizetype cut = dot < 0 ? 0 : name.size() - dot;
    return mapFileName.left(mapFileName.size() - cut) + QStringLiteral(".ini");
}

void ResetTrackSettings()
{
    BlendLine = QStringLiteral("PO");
    BlendTrack.clear();
    StintStartLine.clear();
    StintEndLine.clear();
    PitInCommitLine.clear();
    PitOutTimeline.clear();
    PitEntryPointIndex = -1;
    PitLaneStartIndex = -1;
    PitLaneEndIndex = -1;
}

bool TimeLineInPitLane(int timelineIndex)
{
    const int start = PitLaneStartIndex;
    const int end = PitLaneEndIndex;
    if (start < end)
        return start <= timelineIndex && timelineIndex < end;
    if (end < start)
        return timelineIndex < end || timelineIndex >= start;
    return true;
}
