#pragma once

#include "maps/analysis/MapDrawContext.h"
#include "session/SessionInfo.h"
#include "session/TrackRecords.h"

// What every display gets on top: the timelines' ticks, names and track temperatures, the start/finish line
// and the custom labels.

// The two ends of a timeline's tick across the track, each as far from the line's point as the outline
// point 25 metres on, P on the left of the direction of travel; none when the timeline is off the lists.
struct TimelineTick
{
    QPoint P;
    QPoint Q;
};
std::optional<TimelineTick> TimelineTickOf(const TTimeLine &line, double trackLengthMiles,
                                           const QList<QPoint> &trackScreen, const QList<QPoint> &pitScreen,
                                           bool paper);

// The tick's ends moved by a name of `extent` so that a name written at either end lies outside the tick on
// that end's side: the name goes at Q, or at P when the labels are flipped.
TimelineTick TimelineLabelCorners(TimelineTick tick, QSize extent);

// A track temperature as the map writes it: "20.0°C" when metric, else "68.0°F".
QString TemperatureText(double celsius, bool metric);

// The start/finish line's ends across the first outline point, held inside width x height on the screen.
TimelineTick StartFinishLine(const QList<QPoint> &trackScreen, QPoint offset, int width, int height,
                             bool clamp);

// Draws the overlay; `track` receives the place of a temperature drawn for the first time.
void DrawMapOverlay(TMapDrawContext &context, TTrackData &track, const TSessionInfo &session);
