/*
 * Draws the track outline in a colour taken from the track status, then writes speed-trap and
 * section names over it; one of the two entry points also strokes the standard sections in
 * alternating shades between those steps. Each stroke fills the context's Points, sets
 * SegmentColor and calls drawSegment, which shifts Points in place, so the buffer is refilled
 * before every stroke. Sections are first turned into whole metres of lap distance, because those
 * index the owner's screen points. Both entry points end by setting the caption and Drawn.
 */
#include "maps/analysis/DefaultMapDisplay.h"

#include "common/Units.h"
#include "maps/LapMetres.h"
#include "session/FlagRecords.h"
#include "session/TrackLookups.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr TColor TrapBoxColor = 0x800080;

int lapLength(const TTrackData &track)
{
    return WholeMetres(track.TrackLength * MetresPerMile);
}

// Case does not matter, and a P anywhere in the type rules the section out even when it also holds
// an S.
bool isStandard(const TSectionData &section)
{
    const QString type = section.Type.toUpper();
    return type.contains(u'S') && !type.contains(u'P');
}

// A section's end and start in metres; a section across the start/finish line shrinks to its start.
std::pair<int, int> shadedSpan(const TSectionData &section, int lap)
{
    // LapDistance is already in metres while Length is in miles, so only Length is converted. An
    // end of 0 means the start/finish line and becomes the full lap, which keeps the section's end
    // after its start.
    int end = WholeMetres(section.LapDistance);
    if (end == 0)
        end = lap;
    int start = WholeMetres(end - section.Length * MetresPerMile);
    if (start < 0)
        start += lap;
    // On a 4000 m lap, an end of 100 and a length of 300 m give a start of -200, wrapped to 3800;
    // that lies past the end, so the span becomes 3800 to 3800.
    if (start > end)
        end = start;
    return {start, end};
}

// The middle of a section, measured without shrinking: the label of a section across the line lands on
// the far side of the lap.
int labelAnchor(const TSectionData &section, int lap)
{
    int start = WholeMetres(section.LapDistance - section.Length * MetresPerMile);
    if (start < 0)
        start += lap;
    int end = WholeMetres(section.LapDistance);
    if (end == 0)
        end = lap;
    // For a section from 3800 to 100 this is -3700 / 2 + 3800 = 1950.
    return (end - start) / 2 + start;
}

// With `flagRule` set, a flag on the first map point switches the whole outline to flagged points
// only; otherwise the screen points are used, thinned when there are more than 1000.
QList<QPoint> outlinePoints(const TMapDrawContext &context, bool flagRule)
{
    const MapDrawOwner &owner = *context.Owner;
    if (flagRule && !owner.TrackMapPoints.isEmpty() && owner.TrackMapPoints.first().Flag)
        return FlaggedPoints(owner.TrackMapPoints, owner.transform);
    // A short outline or a step of 1 strokes every screen point rather than whatever the buffer held.
    const QList<QPoint> &screen = owner.TrackScreenPoints;
    const int step = context.smoothFactor();
    if (step > 1 && screen.size() > 1000) {
        QList<QPoint> points;
        // 4001 points at step 10 give entries 0, 10 to 4000, which is 401, plus the last point
        // again: 402. Appending the last point makes the line reach its end when the step does not
        // divide the length evenly.
        points.reserve((screen.size() - 1) / step + 2);
        for (qsizetype j = 0; j <= (screen.size() - 1) / step; ++j)
            points.append(screen[j * step]);
        points.append(screen.last());
        return points;
    }
    return screen;
}

// Samples the span every `step` metres. `screen` must not be empty and `step` must be at least 1,
// since positions outside the list fall back to its last point and the step is a divisor.
QList<QPoint> sectionPoints(const QList<QPoint> &screen, int start, int end, int step)
{
    const auto at = [&screen](qsizetype index) {
        return index >= 0 && index < screen.size() ? screen[index] : screen.last();
    };
    QList<QPoint> points;
    const int count = std::abs(end - start) / step + 1;
    points.reserve(count);
    for (int i = 0; i < count; ++i)
        points.append(at(qsizetype(start) + qsizetype(i) * step));
    // The final sample moves onto the exact end: 100 to 135 at step 10 gives 100, 110, 120 and
    // 135. A span shorter than one step keeps just its end point.
    points.last() = at(end);
    return points;
}

struct LabelStyle
{
    TColor box;
    TColor text;
};

// Centres the label on the outline point at `anchor` metres, with its bottom edge on that point.
// `measured` sets the size and may differ from the text written. An anchor outside the outline
// writes nothing.
void writeLabel(TMapDrawContext &context, int anchor, const QString &text, const LabelStyle &style,
                const QString &measured)
{
    const MapDrawOwner &owner = *context.Owner;
    if (anchor < 0 || anchor >= owner.TrackScreenPoints.size())
        return;
    const QPoint point = owner.TrackScreenPoints[anchor];
    const QSize size = owner.textSize(owner.MapFont, measured);
    // The offsets are added here because drawSegment shifts only the Points buffer.
    const int left = point.x() - size.width() / 2 + context.OffsetX;
    const int bottom = point.y() + context.OffsetY;
    const int top = bottom - size.height();
    if (context.Paper) {
        context.Target->addText(QPoint(left, top), text, owner.MapFont, style.text, style.box);
        return;
    }
    context.Target->addFilledRect(QRect(left, top, size.width(), size.height()), style.box);
    context.Target->addText(QPoint(left, top), text, owner.MapFont, style.text);
}

QString labelText(const MapDrawOwner &owner, const TSectionData &section)
{
    return owner.UseAlternateSectionNames ? section.Alias : section.Name;
}

void drawLabels(TMapDrawContext &context, const TTrackData &track)
{
    const MapDrawOwner &owner = *context.Owner;
    // Windows that show their names as labels over the picture skip them here on the screen, but
    // still get them on paper.
    if (!owner.isChecked("mnuSectionLabels") || (owner.labelsOverPicture && !context.Paper))
        return;
    const int lap = lapLength(track);
    const LabelStyle sectionStyle{owner.LabelColor, ReadableTextColor(owner.LabelColor, owner.MapFontColor)};
    if (!owner.isChecked("mnuHideSpeedTraps")) {
        for (const TSectionData &trap : track.SpeedTraps) {
            // A name such as "P1" is passed over, while a lone "P" is not.
            if (trap.Name.size() >= 2 && trap.Name.startsWith(u'P'))
                continue;
            // A trap is placed through the section of the same name; without a match it gets no
            // label.
            const int k = FindSection(track, trap.Name);
            if (k < 0)
                continue;
            const TSectionData &section = track.SectionList[k];
            const auto [start, end] = shadedSpan(section, lap);
            const QString text = labelText(owner, section);
            // On paper the box is sized by the section's Name even when its Alias is written.
            if (context.Paper)
                writeLabel(context, (end - start) / 2 + start, text, {TrapBoxColor, clWhite}, section.Name);
            else
                writeLabel(context, (end - start) / 2 + start, text, sectionStyle, text);
        }
    }
    const bool standard = owner.isChecked("mnuStandardSections");
    const bool custom = owner.isChecked("mnuCustomSections");
    const bool intermediate = owner.isChecked("mnuIntermediateSections");
    for (const TSectionData &entry : track.SectionList) {
        const QString type = entry.Type.toUpper();
        // The tests are joined with "or", so a section whose type matches several checked options
        // is still written once.
        const bool wanted = (standard && isStandard(entry)) || (custom && type.contains(u'C')) ||
                            (intermediate && type.contains(u'I'));
        if (!wanted)
            continue;
        const int k = FindSection(track, entry.Name);
        if (k < 0)
            continue;
        const QString text = labelText(owner, entry);
        writeLabel(context, labelAnchor(track.SectionList[k], lap), text, sectionStyle, text);
    }
}

void shadeSections(TMapDrawContext &context, const TTrackData &track, TColor status)
{
    // The pointers refer into the track's own list, which must stay unchanged until the loop below
    // ends.
    QList<const TSectionData *> standard;
    for (const TSectionData &section : track.SectionList)
        if (isStandard(section))
            standard.append(&section);
    const QList<TColor> shades = SectionShades(status, int(standard.size()));
    const QList<QPoint> &screen = context.Owner->TrackScreenPoints;
    // Fewer than two standard sections yield no shades, and the outline keeps its plain status
    // colour. The empty-screen test also protects sectionPoints, which reads the last point.
    if (shades.isEmpty() || screen.isEmpty())
        return;
    const int lap = lapLength(track);
    for (qsizetype p = 0; p < standard.size(); ++p) {
        const auto [start, end] = shadedSpan(*standard[p], lap);
        context.Points = sectionPoints(screen, start, end, context.smoothFactor());
        context.SegmentColor = shades[p];
        drawSegment(context, context.LineWidth);
    }
    // Puts back the colour the caller had set, as the loop leaves the last shade behind.
    context.SegmentColor = status;
}

TColor statusColorOf(const TMapDrawContext &context, const TSessionInfo &session)
{
    const MapDrawOwner &owner = *context.Owner;
    return TrackStatusColor(
        session.TrackStatus, session.FlagStatus,
        {owner.TrackColor, context.background(), owner.CautionColor, owner.isChecked("mnuTrackFlag")});
}

void finish(TMapDrawContext &context)
{
    // When neither the default nor the telemetry item is checked there is no caption, and the
    // owner's stays untouched.
    if (const std::optional<QString> caption = DefaultMapCaption(context.Owner->checked))
        context.Owner->caption = caption;
    context.Drawn = true;
}

} // namespace

TColor TrackStatusColor(const QString &status, const QString &lastGreenYellow,
                        const TrackStatusColors &colors)
{
    switch (FlagLetter(status).unicode()) {
    case u'C':
        return colors.TrackFlag ? clBlue : colors.TrackColor;
    case u'G':
        if (!colors.TrackFlag)
            return colors.TrackColor;
        // A dark background takes the brighter lime so that the line stands out.
        return ColorBrightness(colors.BGColor) < 50 ? clLime : clGreen;
    case u'K':
    case u'W':
        // These two letters have no colour of their own: the last green or yellow status decides,
        // and the TrackFlag option plays no part.
        return FlagLetter(lastGreenYellow) == u'Y' ? colors.CautionColor : colors.TrackColor;
    case u'R':
        return clRed;
    case u'Y':
        return colors.CautionColor;
    default:
        return colors.TrackColor;
    }
}

QList<TColor> SectionShades(TColor statusColor, int count)
{
    QList<TColor> shades;
    if (count < 2)
        return shades;
    const TColor darker = DarkenColorByPercent(statusColor, 25);
    const TColor lighter = LightenColorByPercent(statusColor, 25);
    // The last of an odd count would fall on an even index and repeat the first section's colour,
    // which it meets at the start/finish line. Five sections give status, darker, status, darker,
    // lighter.
    for (int p = 0; p < count; ++p)
        shades.append(count % 2 == 1 && p == count - 1 ? lighter : p % 2 == 1 ? darker : statusColor);
    return shades;
}

std::optional<QString> DefaultMapCaption(const std::function<bool(const QString &)> &checked)
{
    // The order of the tests decides when several items are checked.
    const auto is = [&checked](const char *name) { return checked(QString::fromLatin1(name)); };
    if (is("mnuDisplayTypeDefault"))
        return QStringLiteral("Track Map");
    if (!is("mnuDisplayTypeTelemetry"))
        return std::nullopt;
    if (is("mnuTelemetryCarSpeed"))
        return QStringLiteral("Telemetry - Car Speed");
    if (is("mnuTelemetryGear"))
        return QStringLiteral("Telemetry - Gear");
    if (is("mnuTelemetryThrottle"))
        return QStringLiteral("Telemetry - Throttle");
    if (is("mnuTelemetryBrake"))
        return QStringLiteral("Telemetry - Braking");
    return QStringLiteral("Telemetry");
}

void DrawDefaultMap(TMapDrawContext &context, const TTrackData &track, const TSessionInfo &session)
{
    // The circle option turns off the flagged-point rule here, whereas the canvas variant applies
    // that rule regardless.
    context.Points = outlinePoints(context, !context.Owner->isChecked("mnuCircleTrack"));
    const TColor status = statusColorOf(context, session);
    context.SegmentColor = status;
    drawSegment(context, context.LineWidth);
    // Must follow the outline stroke: the shades go over it at the same width, and the labels then
    // lie on top of both.
    shadeSections(context, track, status);
    drawLabels(context, track);
    finish(context);
}

// Strokes the outline as one Bézier run at the context's PenWidth, which the caller sets
// beforehand, and leaves out the section shades.
void DrawDefaultMapOnCanvas(TMapDrawContext &context, const TTrackData &track, const TSessionInfo &session)
{
    context.Points = outlinePoints(context, true);
    context.SegmentColor = statusColorOf(context, session);
    drawSegment(context);
    drawLabels(context, track);
    finish(context);
}
