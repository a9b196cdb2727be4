#pragma once

#include "session/TrackRecords.h"

#include <QList>

// The outline of a track without a map: a circle of one point per metre of lap, starting at the top and
// running clockwise, with the pit lane as a smaller circle inside it, index for index.
struct CircleOutline
{
    QList<TTrackArray> track;
    QList<TTrackArray> pit;
};
CircleOutline BuildCircleTrack(double lengthMetres);
