#pragma once

#include "maps/MapGeometry.h"
#include "maps/cars/GpsPlacement.h"
#include "session/TrackRecords.h"

#include <QList>
#include <QPoint>
#include <optional>

// The mouse over a map: which timeline label a press takes, how a drag turns, zooms or moves the map, and
// where a point lies on the globe.

// The window point of each timeline's label: where the user put it (a stored position not (0, 0)) or its
// outline point; none for a timeline that cannot be picked (a lap distance of -1 or less, at or beyond the
// map's length, or past the screen list).
QList<std::optional<QPoint>> TimelineAnchors(const DynArray<TTimeLine> &timelines,
                                             const QList<QPoint> &screenPoints, double mapLength,
                                             const MapTransform &transform);

// The timeline whose anchor lies within a tolerance of the point, the tolerance growing from 5 to 19 pixels;
// at each tolerance the first timeline found wins. -1 for none.
int FindNearestTimeline(const QList<std::optional<QPoint>> &anchors, QPoint point);

// A double click: the angle snapped to the next multiple of 45 degrees, within a turn.
double SnapAngle(double angle);

// What a drag of (dx, dy) pixels changes: Ctrl turns the map (a tenth of a degree a pixel), Shift zooms and
// Alt moves it while "Auto resize" is off.
struct MapDrag
{
    double angle = 0;
    double scale = 0;
    int offsetX = 0;
    int offsetY = 0;
    bool refit = false;  // the scale and offsets are computed again
    bool redraw = false; // the map is drawn at once
};
MapDrag DragChange(int dx, int dy, Qt::KeyboardModifiers modifiers, bool autoResize);

// A point's longitude and latitude, the map turned back by its angle about the start/finish point; none
// without a calibration (a scale of 0) or a start/finish point on the screen.
struct GpsPosition
{
    double longitude = 0;
    double latitude = 0;
};
std::optional<GpsPosition> GpsReadout(QPoint point, const GpsCalibration &calibration);
// The same without turning the map back, for a custom label's "GPS Location", and its inverse.
std::optional<GpsPosition> GpsOfLabel(QPoint centre, const GpsCalibration &calibration);
std::optional<QPoint> LabelPointOfGps(const GpsPosition &position, const GpsCalibration &calibration);
