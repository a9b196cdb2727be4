/*
 * Supplies the strokes, point lists and text sizes that the map displays share. A routine fills
 * the context's Points and sets SegmentColor, then one of the two drawSegment forms shifts the
 * points by the offsets and hands them to the scene. The pit lane is drawn here in the same way.
 * Apart from background(), the context's methods need an Owner.
 */
#include "maps/analysis/MapDrawContext.h"

#include <QFontMetrics>
#include <algorithm>

QSize MapDrawOwner::textSize(const QFont &font, const QString &text) const
{
    // Without a measure the result is an invalid QSize, with width and height of -1.
    return measure ? measure->size(font, text) : QSize();
}

QSize FontMapTextMeasure::size(const QFont &font, const QString &text) const
{
    const QFontMetrics metrics = m_device ? QFontMetrics(font, m_device) : QFontMetrics(font);
    return QSize(metrics.horizontalAdvance(text), metrics.height());
}

TColor TMapDrawContext::background() const
{
    return Paper || !Owner ? clWhite : Owner->BGColor;
}

int TMapDrawContext::smoothFactor() const
{
    // Callers divide by this value, so a setting of 0 must not get through.
    return std::max(Owner->SmoothFactor, 1);
}

int TMapDrawContext::trackWidth() const
{
    return std::max(Owner->TrackWidth, 1);
}

namespace {

void shift(TMapDrawContext &context)
{
    // One positive offset is enough for both to be applied.
    if (context.OffsetX <= 0 && context.OffsetY <= 0)
        return;
    // Changes the buffer itself: stroking the same Points twice would add the offsets twice.
    for (QPoint &point : context.Points)
        point += QPoint(context.OffsetX, context.OffsetY);
}

} // namespace

void drawSegment(TMapDrawContext &context, int lineWidth)
{
    if (context.Points.isEmpty())
        return;
    shift(context);
    context.Target->addPolyline(context.Points, context.SegmentColor, std::max(lineWidth, 1));
}

void drawSegment(TMapDrawContext &context)
{
    if (context.Points.isEmpty())
        return;
    // Padding comes before the shift, so the repeated end points move along with the rest.
    context.Points = PadToBezier(std::move(context.Points));
    shift(context);
    context.Target->addBezier(context.Points, context.SegmentColor, std::max(context.PenWidth, 1));
}

QList<QPoint> PadToBezier(QList<QPoint> points)
{
    if (points.isEmpty())
        return points;
    // Five points grow to seven, two to four, and a single point stays as it is.
    while ((points.size() - 1) % 3 != 0)
        points.append(points.last());
    return points;
}

QList<QPoint> ThinnedPoints(const QList<QPoint> &points, int step)
{
    QList<QPoint> thinned;
    if (points.isEmpty())
        return thinned;
    step = std::max(step, 1);
    const qsizetype count = (points.size() - 1) / step + 1;
    thinned.reserve(count);
    for (qsizetype j = 0; j < count; ++j)
        thinned.append(points[j * step]);
    // 25 points at step 10 give entries 0, 10 and 20; the last is then replaced by entry 24, so
    // the line still reaches its end.
    thinned.last() = points.last();
    return thinned;
}

QList<QPoint> FlaggedPoints(const QList<TTrackArray> &outline, const MapTransform &transform)
{
    QList<QPoint> flagged;
    for (const TTrackArray &point : outline)
        if (point.Flag)
            flagged.append(transform.MapToScreen(point));
    // The first point is added whether or not it is flagged, so an outline without flags yields
    // just that one point.
    if (!outline.isEmpty())
        flagged.append(transform.MapToScreen(outline.first()));
    return flagged;
}

TColor PitLaneColor(QChar pitStatus, TColor cautionColor, TColor pitColor)
{
    if (pitStatus == u'C')
        return clRed;
    if (pitStatus == u'M' || pitStatus == u'P')
        return cautionColor;
    return pitColor;
}

void DrawPitLane(TMapDrawContext &context, QChar pitStatus)
{
    const MapDrawOwner &owner = *context.Owner;
    if (owner.PitScreenPoints.isEmpty())
        return;
    // As with the outline, the flag on the first point decides for the whole lane.
    if (!owner.PitMapPoints.isEmpty() && owner.PitMapPoints.first().Flag)
        context.Points = FlaggedPoints(owner.PitMapPoints, owner.transform);
    else
        context.Points = ThinnedPoints(owner.PitScreenPoints, context.smoothFactor());
    context.SegmentColor = PitLaneColor(pitStatus, owner.CautionColor, owner.PitColor);
    if (context.Paper) {
        // The width stays in the context after this call. A track width of 5 gives 2, raised to 3
        // on paper but kept at 2 on the screen.
        context.PenWidth = std::max(context.trackWidth() / 2, 3);
        drawSegment(context);
    } else {
        drawSegment(context, context.trackWidth() / 2);
    }
}
