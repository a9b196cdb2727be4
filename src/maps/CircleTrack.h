#pragma once

#include "session/TrackRecords.h"

#include <QList>
#include <QString>

// The outline of a track without a map: a circle of one point per metre of lap (Round(length) points, the
// angle of point i being i x 2 pi / length), starting left of the centre and running clockwise, with the pit
// lane a circle of 0.8 times its radius, index for index.
struct CircleOutline
{
    QList<TTrackArray> track;
    QList<TTrackArray> pit;
};
CircleOutline CircleTrack(double lengthMiles);

// The answer to "Track length in miles": a number of miles (a metric answer is kilometres); an answer that is
// not a positive number gives one mile.
double CircleTrackLengthAnswer(const QString &answer, bool metric);
