#pragma once

#include "session/TrackRecords.h"

#include <QList>
#include <QPoint>

// Where a map window draws its outline: map units (one outline point per metre, y pointing up) turned
// about the first outline point, scaled, and shifted to window pixels (y pointing down). Every map window
// has its own transform; the outline lists are shared.
struct MapTransform
{
    double Angle = 0;    // degrees, clockwise on the screen
    double MapScale = 1; // pixels per map unit
    int MapOffsetX = 0;
    int MapOffsetY = 0;
    QPoint pivot; // the first outline point, rounded; (0, 0) while there is no outline

    QPoint MapToScreen(const TTrackArray &point) const;
    QPoint PointToScreen(QPoint point) const;
    // The map point of a window pixel; the pivot while the scale is 0.
    QPoint ScreenToMap(QPoint pixel) const;
};

// The pivot every transform of this outline turns about.
QPoint OutlinePivot(const QList<TTrackArray> &outline);

struct MapFitOptions
{
    bool autoResize = true; // "Auto resize": off keeps the scale and offsets
    // A printed page: its text height of "X" makes room for two lines of text.
    bool printing = false;
    int pageTextHeight = 0;
    bool reversed = false; // the circle track driven counter-clockwise: the screen lists run backwards
};

struct MapScreenLists
{
    QList<QPoint> TrackScreenPoints; // entry d: lap distance d metres
    QList<QPoint> PitScreenPoints;
};

// Fits the turned outline and pit lane into width x height (when auto resize is on: centred, then moved
// left and up by 2.5 % of the area) and gives both lists in pixels.
MapScreenLists ScaleMapToWindow(MapTransform &transform, const QList<TTrackArray> &outline,
                                const QList<TTrackArray> &pit, int width, int height,
                                const MapFitOptions &options);
