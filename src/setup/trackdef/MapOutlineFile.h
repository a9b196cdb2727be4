#pragma once

#include "session/TrackRecords.h"

#include <QList>
#include <QString>

// A circuit's map files in the maps folder: the outline <name>.csv, the pit lane <name>_Pit.csv beside it
// (the outline itself when there is none) and the track definition <name>.ini. A line is one point:
// "name,lap distance,x,y[,value[,T]]", numbers with "." whatever the locale; empty lines are skipped.
// The files come from users: every limit below gives an error, never a half-read list.

inline constexpr int MaxMapPoints = 200000;                    // per list
inline constexpr qint64 MaxMapFileBytes = qint64(64) << 20;    // per outline or pit-lane file
inline constexpr qint64 MaxMapArchiveBytes = qint64(64) << 20; // unpacked from one map archive
inline constexpr double MaxMapCoordinate = 1e9;                // lap distances and coordinates, either sign

// The outline a chosen file stands for.
struct ResolvedMapFile
{
    QString fileName;     // the outline to read, without "_Pit"
    bool missing = false; // no such file: the window lets the user pick one instead
    QString error;        // an archive that could not be used; the message for the user
};

// The folder alone (or nothing) names "map.csv" in it; a pit-lane file names its outline; a ".zip" is
// unpacked into the maps folder (only plain .csv, .ini, .png and .jpg entries without a folder; an archive
// with an entry outside its folder or unpacking to more than MaxMapArchiveBytes is refused whole) and its
// first .csv is taken; a ".ini" names the .csv beside it when there is one.
ResolvedMapFile ResolveMapFileName(const QString &fileName, const QString &mapsFolder);

// The outline and pit lane of a map, each padded to 3k + 1 points by repeating the last lap distance at the
// first point's position (the outline closes back on its start).
struct MapOutline
{
    QList<TTrackArray> outline;
    QList<TTrackArray> pit;
    QString error; // the message for the user; empty when both lists were read whole
};
MapOutline ReadMapOutline(const QString &path);

// "<name>_Pit.csv" beside the outline "<name>.csv".
QString PitLaneFileName(const QString &outlineFileName);
