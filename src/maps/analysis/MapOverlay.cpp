/*
 * Adds what lies on top of every display: the timelines' ticks, names and temperatures, then the
 * start/finish line, then the custom labels, later items covering earlier ones. TimelineTickOf and
 * StartFinishLine find the ends of a line by turning an outline point further along by a quarter
 * turn about the line's own point, and the result by a half turn to the other side. Lap distances
 * serve directly as indexes into the outline, one point for each metre.
 */
#include "maps/analysis/MapOverlay.h"

#include "common/PointRotation.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// The quarter and half turns the ticks have always been drawn with, a little short of the exact ones.
constexpr double QuarterTurn = 1.570788;
constexpr double HalfTurn = 3.141576;
// Two miles in metres: a track length in miles times this is two laps, for 2.5 miles 8046.72 m.
constexpr double MetresPerTwoMiles = 3218.688;
constexpr int TickReach = 25;

void drawTimeline(TMapDrawContext &context, TTimeLine &line, double trackLength, bool metric)
{
    MapDrawOwner &owner = *context.Owner;
    // On the screen an inactive line goes on, since its temperature may still be shown without a
    // tick or name.
    if (context.Paper && !line.Active)
        return;
    std::optional<TimelineTick> tick =
        TimelineTickOf(line, trackLength, owner.TrackScreenPoints, owner.PitScreenPoints, context.Paper);
    if (!tick)
        return;
    const QPoint offset(context.OffsetX, context.OffsetY);
    tick->P += offset;
    tick->Q += offset;
    // Each step is caught by itself, so a failed tick does not cost the line its name. The caption
    // reads the tick when the failure happens, with the label shift if that was done.
    const auto guarded = [&](const std::function<void()> &step) {
        try {
            step();
        } catch (const std::exception &) {
            owner.caption = QStringLiteral("Error drawing %1 (%2,%3)-(%4,%5)")
                                .arg(line.Name)
                                .arg(tick->P.x())
                                .arg(tick->P.y())
                                .arg(tick->Q.x())
                                .arg(tick->Q.y());
        }
    };
    if (line.Active)
        guarded([&] {
            if (context.Paper)
                context.Target->addPolyline({tick->P, tick->Q}, owner.LabelColor, context.PrintScale);
            else
                context.Target->addLine(tick->P, tick->Q, owner.LabelColor);
        });
    if (line.Active && owner.isChecked("mnuTimeLineLabels"))
        guarded([&] {
            const QSize extent = owner.textSize(owner.MapFont, line.Name);
            const bool flip = owner.isChecked("mnuFlipTimelineLabels");
            // The ends stay moved: a temperature drawn at its default place follows P.
            *tick = TimelineLabelCorners(*tick, extent);
            const QPoint at = flip ? tick->P : tick->Q;
            context.Target->addText(at, line.Name, owner.MapFont,
                                    ReadableTextColor(context.background(), owner.MapFontColor));
        });
    if (context.Paper || !owner.isChecked("mnuTrackTemperatures") || line.TrackTempTime <= 0)
        return;
    QPoint at = tick->P;
    // (0, 0) means that no place is stored yet. The first drawing puts the text at P and keeps a
    // place in map coordinates.
    if (line.TempLocation_X == 0 && line.TempLocation_Y == 0) {
        const QPoint stored = owner.transform.ScreenToMap(at);
        line.TempLocation_X = stored.x();
        line.TempLocation_Y = stored.y();
    } else {
        at = owner.transform.PointToScreen(QPoint(line.TempLocation_X, line.TempLocation_Y)) + offset;
    }
    // addText takes the top left corner; half a letter height up centres the text on the point, so
    // 16 high at y 100 starts at 92.
    const int half = owner.textSize(owner.TemperatureFont, QStringLiteral("X")).height() / 2;
    context.Target->addText(QPoint(at.x(), at.y() - half), TemperatureText(line.TrackTemp, metric),
                            owner.TemperatureFont, owner.TemperatureFontColor);
}

void drawStartFinish(TMapDrawContext &context)
{
    const QList<QPoint> &screen = context.Owner->TrackScreenPoints;
    if (screen.isEmpty())
        return;
    const TimelineTick line = StartFinishLine(screen, QPoint(context.OffsetX, context.OffsetY), context.Width,
                                              context.Height, !context.Paper);
    if (context.Paper) {
        const QPoint corner(5, 5);
        context.Target->addPolyline({line.P - corner, line.P + corner, line.Q + corner, line.Q - corner},
                                    clRed, context.PrintScale);
        return;
    }
    // Three one-pixel lines side by side make a thicker stroke. Ends less than 5 apart in x count
    // as vertical and shift sideways, others up and down.
    const QPoint beside = std::abs(line.P.x() - line.Q.x()) < 5 ? QPoint(1, 0) : QPoint(0, 1);
    context.Target->addLine(line.P, line.Q, clRed);
    context.Target->addLine(line.P - beside, line.Q - beside, clRed);
    context.Target->addLine(line.P + beside, line.Q + beside, clRed);
}

void drawCustomLabels(TMapDrawContext &context)
{
    const MapDrawOwner &owner = *context.Owner;
    if (!owner.isChecked("mnuShowCustomLabels"))
        return;
    for (qsizetype i = 0; i < owner.CustomLabels.size(); ++i) {
        const CustomMapLabel &label = owner.CustomLabels[i];
        const QFont font =
            i < owner.CustomLabelFonts.size() ? owner.CustomLabelFonts[i] : owner.CustomLabelFont;
        const QSize size = owner.textSize(font, label.Caption);
        const QPoint centre = owner.transform.PointToScreen(QPoint(label.X, label.Y));
        const QPoint at(centre.x() - size.width() / 2 + context.OffsetX,
                        centre.y() - size.height() / 2 + context.OffsetY);
        context.Target->addText(at, label.Caption, font,
                                label.FontName.isEmpty() ? owner.CustomLabelFontColor : label.FontColor);
    }
}

} // namespace

std::optional<TimelineTick> TimelineTickOf(const TTimeLine &line, double trackLengthMiles,
                                           const QList<QPoint> &trackScreen, const QList<QPoint> &pitScreen,
                                           bool paper)
{
    double d = line.LapDistance;
    // A distance of two laps or more is no place on the lap: the screen puts such a line on the S/F line.
    if (!paper && d >= trackLengthMiles * MetresPerTwoMiles)
        d = 0;
    const bool onTrack = line.Name == line.TrackLine;
    const QList<QPoint> &list = onTrack ? trackScreen : pitScreen;
    if (d < 0 || d >= double(list.size()))
        return std::nullopt;
    const qsizetype rounded = qsizetype(std::nearbyint(d));
    const qsizetype truncated = qsizetype(d);
    // A distance of 100.6 gives centre 101 on the track and 100 on the pit lane. For the track,
    // the point ahead counts from 101 on the screen and from 100 on paper, so the two ticks can
    // differ a little.
    const qsizetype i = onTrack ? rounded : truncated;
    const qsizetype far = (paper ? truncated : i) + TickReach;
    // A line too near the end has no point 25 ahead: with 1000 points, 973 is the last index that
    // gets a tick.
    if (i + TickReach >= list.size() - 1 || far >= list.size() - 1)
        return std::nullopt;
    const QPoint centre = list[i];
    const QPoint p = RotatePoint(list[far], QuarterTurn, centre);
    const QPoint q = RotatePoint(p, HalfTurn, onTrack ? centre : list[std::min(rounded, list.size() - 1)]);
    return TimelineTick{p, q};
}

TimelineTick TimelineLabelCorners(TimelineTick tick, QSize extent)
{
    QPoint &p = tick.P;
    QPoint &q = tick.Q;
    // Each axis is handled alone. With P.x 100, Q.x 60 and a width of 30, Q.x becomes 30, so the
    // name ends at 60 where the tick begins. Ends within 5 of each other are both moved back by
    // half the size, which centres the name on the tick.
    const auto place = [](int &pc, int &qc, int size) {
        const int delta = qc - pc;
        if (delta < -5)
            qc -= size;
        else if (delta > 5)
            pc -= size;
        else {
            pc -= size / 2;
            qc -= size / 2;
        }
    };
    place(p.ry(), q.ry(), extent.height());
    place(p.rx(), q.rx(), extent.width());
    return tick;
}

QString TemperatureText(double celsius, bool metric)
{
    const double value = metric ? celsius : celsius * 9 / 5 + 32;
    return QLocale().toString(value, 'f', 1) + (metric ? QStringLiteral("°C") : QStringLiteral("°F"));
}

TimelineTick StartFinishLine(const QList<QPoint> &trackScreen, QPoint offset, int width, int height,
                             bool clamp)
{
    const qsizetype n = trackScreen.size();
    // k stays below n in each range, and the distance to point k is half the line's length. With
    // three points or fewer both ends fall on the origin. The list must not be empty.
    const qsizetype k = n <= 3 ? 0 : n <= 100 ? 1 : n <= 500 ? 5 : 50;
    const QPoint origin = trackScreen.first();
    const QPoint p = k == 0 ? origin : RotatePoint(trackScreen[k], QuarterTurn, origin);
    const QPoint q = RotatePoint(p, HalfTurn, origin);
    const auto held = [&](QPoint point) {
        point += offset;
        // The inner max keeps the upper bound from falling below 0, which std::clamp does not
        // allow, when the width or height is 0.
        if (clamp)
            point = QPoint(std::clamp(point.x(), 0, std::max(width - 1, 0)),
                           std::clamp(point.y(), 0, std::max(height - 1, 0)));
        return point;
    };
    return {held(p), held(q)};
}

void DrawMapOverlay(TMapDrawContext &context, TTrackData &track, const TSessionInfo &session)
{
    for (TTimeLine &line : track.TimeLines)
        drawTimeline(context, line, track.TrackLength, session.Metric);
    drawStartFinish(context);
    drawCustomLabels(context);
}
