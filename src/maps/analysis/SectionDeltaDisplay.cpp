/*
 * Shows where one lap gains or loses time against another: coloured stretches along the outline
 * for sections and speed traps, then two-line labels. Both entry points build a Pass and run
 * sectionStretches, trapStretches and labels in that order, so labels lie on top. The labels also
 * fill SectionLabelControls, the handles from which a later page reads its places.
 * SectionDeltaLabel computes texts and rectangles without drawing, and Pass::label turns them into
 * scene items. Drawn is set last, so a pass that throws does not set it.
 */
#include "maps/analysis/SectionDeltaDisplay.h"

#include "common/FormatFixed.h"
#include "common/Units.h"
#include "maps/LapMetres.h"
#include "maps/MapLabels.h"
#include "session/TrackLookups.h"
#include "setup/trackdef/TrackDefinitionFile.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr qint64 OneHourTicks = 3600000;
constexpr qint64 MaxStretchMetres = qint64(MaxTrackLengthMiles * MetresPerMile);
constexpr TColor TrapLabelBoxColor = 0x800080;
// Labels write up to seven significant digits; larger values fall back to exponent form.
constexpr int LabelPrecision = 7;

QString number(double value, int decimals)
{
    return FormatFixed(value, LabelPrecision, std::max(decimals, 0));
}

// The lap distance of a timeline found by its label, whole metres; none when the track has no such line.
std::optional<int> lineDistance(const TTrackData &track, const QString &label)
{
    // Without this test an empty label would match a timeline that has no name.
    if (label.isEmpty())
        return std::nullopt;
    for (const TTimeLine &line : track.TimeLines)
        if (line.Name == label)
            return WholeMetres(line.LapDistance);
    return std::nullopt;
}

int lapMetres(const TTrackData &track)
{
    return WholeMetres(track.TrackLength * MetresPerMile);
}

} // namespace

std::optional<std::pair<int, int>> SectionScreenSpan(const TTrackData &track, const TSectionData &section)
{
    const std::optional<int> start = lineDistance(track, section.Start);
    std::optional<int> end = lineDistance(track, section.End);
    if (!start || !end)
        return std::nullopt;
    // A section that ends at 0 ends on the start/finish line, reached at the end of the lap: 3800
    // to 0 on a lap of 4023 m becomes 3800 to 4023. The pair is not ordered otherwise: a start
    // beyond the end is passed on as it is.
    if (*end == 0)
        end = lapMetres(track);
    if (*start < 0 || *end < 0)
        return std::nullopt;
    return std::pair{*start, *end};
}

// Only a new slot takes tag, colour and kind; an existing handle keeps its own. Callers go up one
// slot at a time, since a jump would leave the handles between with default values. The reference
// is good until the list grows again.
MapLabelHandle &SectionLabelSlot(QList<MapLabelHandle> &handles, int k, int tag, TColor color,
                                 MapLabelHandle::Kind kind)
{
    if (handles.size() <= k) {
        handles.resize(k + 1);
        MapLabelHandle &made = handles[k];
        made.tag = tag;
        made.color = color;
        made.kind = kind;
    }
    return handles[k];
}

namespace {

// The end never lies before the start. On a lap of 4023 m a span of -50 to 100 becomes 3973 to
// 3973, a single point.
std::pair<int, int> pageTrapSpan(const TTrackData &track, const TSectionData &section)
{
    auto [start, end] = SectionLapSpan(track, section);
    if (start < 0)
        start += lapMetres(track);
    return {start, std::max(start, end)};
}

void stroke(TMapDrawContext &context, int start, int end, TColor color)
{
    const QList<QPoint> &screen = context.Owner->TrackScreenPoints;
    if (screen.isEmpty())
        return;
    context.Points = SectionStretchPoints(screen, start, end, context.smoothFactor());
    context.SegmentColor = color;
    if (context.Paper)
        drawSegment(context);
    else
        drawSegment(context, context.Owner->TrackWidth);
}

// The metre is the index. An empty outline gives (0, 0), and a metre past the end gives the last
// point.
QPoint outlinePoint(const QList<QPoint> &screen, int metre)
{
    if (screen.isEmpty())
        return {};
    // A middle before the outline's start anchors at its first point.
    return screen[std::clamp<qsizetype>(metre, 0, screen.size() - 1)];
}

// The state of one pass. The three laps are indexed by position in track.SectionList, and the
// references make the object valid only while the caller's objects live.
struct Pass
{
    TMapDrawContext &context;
    const TTrackData &track;
    const TSessionInfo &session;
    const TLapTimes &lap;
    const TLapTimes &reference;
    const TLapTimes &delta;
    const SectionDeltaOptions &options;
    // The handle the next label uses. It advances only for labels drawn, sections before traps,
    // and a page finds the places set on the screen by this count, so the order of labels must be
    // the same in both.
    int slot = 0;
    TColor fontColor = context.Owner->MapFontColor;

    MapDrawOwner &owner() const { return *context.Owner; }

    // `i` must be a valid index of SectionList; the lap lookups give 0 for a section a lap lacks.
    SectionDeltaValues values(const QString &name, qsizetype i, bool trap) const
    {
        SectionDeltaValues v;
        v.name = name;
        v.trap = trap;
        v.t1 = SectionTimeOf(lap, i);
        v.t2 = SectionTimeOf(reference, i);
        v.d = SectionTimeOf(delta, i);
        v.lapRank = SectionRankOf(lap, i);
        v.deltaLapTime = delta.LapTime;
        v.lengthMiles = track.SectionList[i].Length;
        v.showSpeed = owner().isChecked("mnuShowSpeed");
        v.hidePercent = owner().isChecked("mnuHidePercent");
        v.metric = session.Metric;
        v.ticksPerMs = std::max(session.TicksPerMs, 1);
        v.decimals = session.Decimals;
        v.reportDigits = options.ReportDigits;
        return v;
    }

    // Slot `slot` of the handles, made when missing; returns it with its text set. A new handle starts in
    // the label's text colour, and a page gives every handle the page's text colour; the handle then turns
    // that readable on the map's background.
    MapLabelHandle &handle(int section, const QString &text, TColor color, MapLabelHandle::Kind kind)
    {
        QList<MapLabelHandle> &handles = owner().SectionLabelControls;
        const bool made = slot >= handles.size();
        MapLabelHandle &h = SectionLabelSlot(handles, slot, section, color, kind);
        if (made || context.Paper)
            h.textColor = fontColor;
        h.caption = text;
        const QSize size = owner().textSize(owner().MapFont, text);
        h.width = size.width();
        h.height = size.height();
        h.textColor = ReadableTextColor(owner().BGColor, h.textColor);
        return h;
    }

    void label(const TSectionData &section, const SectionDeltaValues &values, const QString &handleText,
               QPoint computed, int anchorMetre, bool leader, TColor color, MapLabelHandle::Kind kind,
               const QString &measuredName)
    {
        // The map font keeps the colour of the last label, turned readable on each box; a page writes its
        // speed-trap labels in white.
        fontColor = context.Paper && kind == MapLabelHandle::Kind::Trap ? clWhite
                                                                        : ReadableTextColor(color, fontColor);
        // A page lays its labels out from the handles the screen placed; only a new handle gets a place.
        const bool placed = context.Paper && slot < owner().SectionLabelControls.size();
        // This call may add the slot, so `placed` has to be worked out first; otherwise a new
        // handle would pass for a placed one and keep its default position.
        MapLabelHandle &h = handle(FindSection(track, section.Name), handleText, color, kind);
        // A stored place needs both coordinates: with either at 0 the computed one is used.
        const bool stored = section.X != 0 && section.Y != 0;
        QPoint topLeft = stored ? owner().transform.PointToScreen(QPoint(section.X, section.Y)) : computed;
        if (placed)
            topLeft = QPoint(h.left, h.top);
        h.left = topLeft.x();
        h.top = topLeft.y();
        ++slot;

        SectionDeltaPlace place;
        place.topLeft = topLeft;
        place.anchor = outlinePoint(owner().TrackScreenPoints, anchorMetre);
        place.leader = leader;
        place.width = context.Width;
        place.height = context.Height;
        place.offsetX = context.OffsetX;
        place.offsetY = context.OffsetY;
        place.paper = context.Paper;
        const QFont &font = owner().MapFont;
        const SectionDeltaLabelLayout layout = SectionDeltaLabel(
            values, place, [this, &font](const QString &text) { return owner().textSize(font, text); },
            measuredName);
        MapScene &scene = *context.Target;
        if (context.Paper) {
            // Paper shows no handles: the page writes each handle's text where the handle stands, on the
            // white paper, where the white of a trap label would vanish.
            scene.addText(topLeft + QPoint(context.OffsetX, context.OffsetY), handleText, font,
                          ReadableTextColor(clWhite, fontColor));
            if (layout.leader)
                scene.addPolyline({layout.leader->p1(), layout.leader->p2()}, owner().LabelColor,
                                  context.PrintScale);
        } else if (layout.leader) {
            scene.addLine(layout.leader->p1(), layout.leader->p2(), owner().LabelColor);
        }
        // The box comes after the leader line and replaces what it covers, hiding the line's
        // start. On the screen alpha 128 leaves it half transparent in the image.
        scene.addFilledRect(layout.box, color, context.Paper ? 255 : 128);
        if (layout.firstInBox)
            scene.addText(layout.firstAt, layout.first, font, fontColor);
        scene.addText(layout.secondAt, layout.second, font, fontColor);
    }

    void sectionStretches()
    {
        for (qsizetype i = 0; i < track.SectionList.size(); ++i) {
            const TSectionData &section = track.SectionList[i];
            if (!ChosenSection(owner(), section))
                continue;
            // Without valid times the colour is the track's own, so the stretch is still drawn but
            // does not stand out.
            const TColor color =
                SectionDeltaColor(SectionTimeOf(lap, i), SectionTimeOf(reference, i), SectionTimeOf(delta, i),
                                  SectionRankOf(delta, i), options.colors, owner().TrackColor, context.Paper);
            // The screen looks up both ends among the timelines by label; paper uses the distances
            // from SectionLapSpan and leaves out negative ones.
            if (!context.Paper) {
                if (const auto span = SectionScreenSpan(track, section))
                    stroke(context, span->first, span->second, color);
            } else {
                const auto [start, end] = SectionLapSpan(track, section);
                if (start >= 0 && end >= 0)
                    stroke(context, start, end, color);
            }
        }
    }

    void trapStretches()
    {
        if (owner().isChecked("mnuHideSpeedTraps"))
            return;
        for (const TSectionData &trap : track.SpeedTraps) {
            if (PitSpeedTrap(trap))
                continue;
            // A trap takes its times and its stretch from the section of the same name; without
            // one it is skipped.
            const int i = FindSection(track, trap.Name);
            if (i < 0)
                continue;
            const TColor color =
                SectionTimeOf(delta, i) >= 1 ? options.colors.DeltaRColor : options.colors.DeltaGColor;
            if (context.Paper) {
                const auto [start, end] = pageTrapSpan(track, track.SectionList[i]);
                stroke(context, start, end, color);
            } else if (auto span = SectionScreenSpan(track, track.SectionList[i])) {
                stroke(context, span->first, std::max(span->first, span->second), color);
            }
        }
    }

    int anchorOf(const TSectionData &section) const
    {
        int a = WholeMetres(section.StartDistance);
        int b = WholeMetres(section.LapDistance);
        if (context.Paper)
            std::tie(a, b) = pageTrapSpan(track, section);
        // Halfway along: 800 to 1000 gives 900. A screen start of -100 with an end of 50 gives
        // -25, which outlinePoint moves to the first point.
        return a + (b - a) / 2;
    }

    void labels()
    {
        for (qsizetype i = 0; i < track.SectionList.size(); ++i) {
            const TSectionData &section = track.SectionList[i];
            // A section without two valid times gets no label and uses up no slot.
            if (!ChosenSection(owner(), section) || !ValidSectionTime(SectionTimeOf(lap, i), context.Paper) ||
                !ValidSectionTime(SectionTimeOf(reference, i), context.Paper))
                continue;
            const TColor color =
                SectionDeltaColor(SectionTimeOf(lap, i), SectionTimeOf(reference, i), SectionTimeOf(delta, i),
                                  SectionRankOf(delta, i), options.colors, owner().TrackColor, context.Paper);
            const QString name = owner().UseAlternateSectionNames ? section.Alias : section.Name;
            const int mid = anchorOf(section);
            const QPoint anchor = outlinePoint(owner().TrackScreenPoints, mid);
            const QSize named = owner().textSize(owner().MapFont, section.Name);
            // Centred on the anchor and one line above it: a name of 60 by 16 at (300, 200) puts
            // the corner at (270, 184). Trap labels start at the anchor's own height instead. The
            // plain name is measured even when the alias is shown.
            const QPoint computed(anchor.x() - named.width() / 2, anchor.y() - named.height());
            label(section, values(name, i, false), name, computed, mid, WholeMetres(section.LapDistance) >= 1,
                  color, MapLabelHandle::Kind::Section, section.Name);
        }
        if (owner().isChecked("mnuHideSpeedTraps"))
            return;
        for (const TSectionData &trap : track.SpeedTraps) {
            if (PitSpeedTrap(trap) || trap.Length <= 0)
                continue;
            const int i = FindSection(track, trap.Name);
            if (i < 0 || !ValidSectionTime(SectionTimeOf(lap, i), context.Paper) ||
                !ValidSectionTime(SectionTimeOf(reference, i), context.Paper))
                continue;
            const TSectionData &section = track.SectionList[i];
            const bool alias =
                owner().UseAlternateSectionNames && (context.Paper || !section.Alias.isEmpty());
            const QString name = alias ? section.Alias : trap.Name;
            const int mid = anchorOf(section);
            const QPoint anchor = outlinePoint(owner().TrackScreenPoints, mid);
            const QSize named = owner().textSize(owner().MapFont, trap.Name);
            // Handles stand in the map's own coordinates: the offsets are added where they are drawn.
            const QPoint computed(anchor.x() - named.width() / 2, anchor.y());
            label(section, values(name, i, true), name, computed, mid, WholeMetres(section.LapDistance) >= 1,
                  TrapLabelBoxColor, MapLabelHandle::Kind::Trap, trap.Name);
        }
    }
};

QString percent(double value, int reportDigits)
{
    return number(value, std::min(2, reportDigits));
}

} // namespace

bool ChosenSection(const MapDrawOwner &owner, const TSectionData &section)
{
    // Case does not matter, and a type may hold several letters: "SI" is shown when either menu
    // item is checked. P keeps a section out of the standard group only, so "PC" still counts as
    // custom.
    const QString type = section.Type.toUpper();
    return (owner.isChecked("mnuStandardSections") && type.contains(u'S') && !type.contains(u'P')) ||
           (owner.isChecked("mnuCustomSections") && type.contains(u'C')) ||
           (owner.isChecked("mnuIntermediateSections") && type.contains(u'I'));
}

bool PitSpeedTrap(const TSectionData &trap)
{
    // Case matters and a lone "P" is no pit trap: "P1" is, "p1" is not.
    return trap.Name.size() >= 2 && trap.Name.startsWith(u'P');
}

qint64 SectionTimeOf(const TLapTimes &lap, qsizetype section)
{
    return lap.Sections.isValidIndex(section) ? lap.Sections[section].SectionTime : 0;
}

int SectionRankOf(const TLapTimes &lap, qsizetype section)
{
    return lap.Sections.isValidIndex(section) ? lap.Sections[section].Rank : 0;
}

TColor LossRankColor(int rank, const SectionDeltaColors &colors)
{
    switch (rank) {
    case 1:
        return colors.DeltaR1Color;
    case 2:
        return colors.DeltaR2Color;
    case 3:
        return colors.DeltaR3Color;
    default:
        return colors.DeltaRColor;
    }
}

bool ValidSectionTime(qint64 time, bool paper)
{
    // Paper has no upper bound: 3600000 passes there and fails on the screen.
    return paper ? time > 0 : time >= 1 && time < OneHourTicks;
}

TColor SectionDeltaColor(qint64 t1, qint64 t2, qint64 d, int rank, const SectionDeltaColors &colors,
                         TColor trackColor, bool paper)
{
    if (!ValidSectionTime(t1, paper) || !ValidSectionTime(t2, paper))
        return trackColor;
    return d <= 0 ? colors.DeltaGColor : LossRankColor(rank, colors);
}

// Builds the two lines of text first, because their widths decide the box, then moves the box into
// the area and cuts each coordinate to it. Text is measured through `size`, so no painter or
// window is needed.
SectionDeltaLabelLayout SectionDeltaLabel(const SectionDeltaValues &v, const SectionDeltaPlace &place,
                                          const std::function<QSize(const QString &)> &size,
                                          const QString &measuredName)
{
    SectionDeltaLabelLayout layout;
    const int ticks = std::max(v.ticksPerMs, 1);
    // Negative means slower: 30300 against 30000 gives -1 percent.
    const double lossPercent = v.t2 != 0 ? double(v.t1 - v.t2) / double(v.t2) * -100.0 : 0.0;
    if (v.trap) {
        layout.first = v.name;
    } else {
        layout.first = v.name;
        if (v.lapRank >= 1)
            layout.first += QStringLiteral(" [%1]").arg(v.lapRank);
        if (!v.hidePercent)
            layout.first += u' ' + percent(lossPercent, v.reportDigits) + u'%';
    }
    if (v.trap || v.showSpeed) {
        // A speed needs both times: no time, no speed.
        double speed = 0.0;
        // Length over time for each lap, as miles per hour: one mile in 30000 ticks against 36000,
        // at one tick per millisecond, is 120 - 100 = 20. A gain is positive here, while the time
        // in the other branch is positive for a loss.
        if (v.t1 > 0 && v.t2 > 0)
            speed = (1.0 / double(v.t1) - 1.0 / double(v.t2)) * v.lengthMiles * 3600000.0 * ticks;
        if (v.metric)
            speed *= KmPerMile;
        layout.second = number(speed, std::min(v.trap ? v.decimals : 3, v.reportDigits));
    } else {
        layout.second = number(double(v.t1 - v.t2) / 1000.0 / ticks, std::min(v.decimals, v.reportDigits));
    }
    if (v.trap) {
        if (!v.hidePercent)
            layout.second += u'/' + percent(lossPercent, v.reportDigits) + u'%';
    } else if (!v.hidePercent && v.deltaLapTime >= 1) {
        // The section's share of the whole lap's loss: 150 of 600 gives -25 percent. It needs a
        // lap delta of at least 1, which also rules out a division by 0.
        layout.second += u'/' + percent(double(v.d) / double(v.deltaLapTime) * -100.0, v.reportDigits) + u'%';
    }

    const int w2 = size(layout.second).width();
    const bool pageTrap = place.paper && v.trap;
    // On a page the trap's name stands outside the box, so only the second line sets its width.
    const int w = pageTrap ? w2 : std::max(size(layout.first).width(), w2);
    const int h = size(measuredName).height();
    const int W = place.width;
    const int H = place.height;
    const int ox = place.offsetX;
    const int oy = place.offsetY;
    int left = place.topLeft.x();
    int top = place.topLeft.y();
    // On a page a left of 450 with W 500 and w 80 becomes 419. The max is applied last, so a label
    // too large for the area keeps its top left corner inside.
    if (place.paper) {
        // A page's labels stay inside their own map's area, which starts at the offsets: the second map of
        // a shared page keeps its labels off the first.
        left = std::max(std::min(left, W - w - 1), 0);
        top = std::max(std::min(top, H - 2 * h - 5), 0);
    } else {
        // Moves the label so that its right edge falls on W - 1 and, below, its bottom on H - 5.
        if (left + ox + w > W - 1)
            left = W - w - 1 - ox;
        if (left + ox < 0)
            left = ox;
        if (top + oy + 2 * h > H - 5)
            top = H - 2 * h - 5 - oy;
        if (top + oy < 0)
            top = oy;
    }
    const int firstX = place.paper ? ox : 0;
    const int firstY = place.paper ? oy : 0;
    // W and H leave out the offset, so the upper bounds add it. The inner max keeps the range
    // valid for std::clamp when the area is tiny.
    const auto limitX = [&](int x) { return std::clamp(x, firstX, std::max(W - 2 + ox, firstX)); };
    const auto limitY = [&](int y) { return std::clamp(y, firstY, std::max(H - 2 + oy, firstY)); };
    const int x1 = limitX(left + ox);
    const int y1 = limitY(top + oy);
    if (place.leader)
        layout.leader = QLine(x1, y1, limitX(place.anchor.x() + ox), limitY(place.anchor.y() + oy));
    layout.firstAt = QPoint(x1, y1);
    layout.secondAt = QPoint(x1, limitY(y1 + h));
    layout.firstInBox = !pageTrap;
    // QRect takes both corners as inside, so the box is w + 1 wide unless it is cut.
    layout.box =
        QRect(pageTrap ? layout.secondAt : layout.firstAt, QPoint(limitX(x1 + w), limitY(y1 + 2 * h)));
    return layout;
}

QList<QPoint> SectionStretchPoints(const QList<QPoint> &screen, int start, int end, int step)
{
    QList<QPoint> points;
    if (screen.isEmpty())
        return points;
    step = std::max(step, 1);
    // Any index outside the outline, negative ones too, gives its last point, so a span ending at
    // the full lap length closes on it.
    const auto at = [&screen](qint64 index) {
        return index >= 0 && index < screen.size() ? screen[index] : screen.last();
    };
    // Taken in 64 bits, since the difference of two ints may overflow.
    const qint64 span = std::abs(qint64(end) - start);
    // No stretch is longer than a lap: an absurd distance draws nothing rather than sizing a list for it.
    if (span > MaxStretchMetres)
        return points;
    // From 100 to 110 in steps of 4 the count is 3: 100, 104, 108, and the last is then replaced
    // by 110, so the stretch ends exactly at its end. Equal start and end give one point.
    const qint64 count = span / step + 1;
    points.reserve(count);
    for (qint64 k = 0; k < count; ++k)
        points.append(at(start + k * step));
    points.last() = at(end);
    return points;
}

void DrawSectionDeltas(TMapDrawContext &context, const TTrackData &track, const TSessionInfo &session,
                       const TLapTimes &lap, const TLapTimes &reference, const TLapTimes &delta,
                       const SectionDeltaOptions &options)
{
    Pass pass{context, track, session, lap, reference, delta, options};
    pass.sectionStretches();
    pass.trapStretches();
    pass.labels();
    context.Drawn = true;
}

void DrawSectionDeltasOnCanvas(TMapDrawContext &context, TTrackData &track, const TSessionInfo &session,
                               const TLapTimes &lap, const TLapTimes &reference, const TLapTimes &delta,
                               const SectionDeltaOptions &options)
{
    // The pass refers to the same track that is changed below, so its later steps see the repaired
    // distances.
    Pass pass{context, track, session, lap, reference, delta, options};
    pass.sectionStretches();
    // A section left out for its unknown end is repaired from its end timeline: the traps and labels of
    // this page and every later pass use the repaired distances.
    for (TSectionData &section : track.SectionList) {
        if (!ChosenSection(*context.Owner, section) || WholeMetres(section.LapDistance) >= 0)
            continue;
        if (const std::optional<int> end = lineDistance(track, section.End)) {
            section.LapDistance = *end;
            // An end at 1200 with a length of 0.25 miles (402.336 m) starts at 797.664.
            section.StartDistance = section.LapDistance - section.Length * MetresPerMile;
        }
    }
    pass.trapStretches();
    pass.labels();
    context.Drawn = true;
}
