/*
 * Draws the summary map: a theoretical best lap, a reference car and the followed cars compared
 * section by section, with a small table of times or speeds under each label. DrawSummaryMap has
 * SummaryRowsOf build the rows from a SummaryView and hands them to a SummaryPass, or draws the
 * default map when there is no theoretical lap. Row 0 is the optimal lap; the reference car
 * follows when one is found, then the followed cars. The pass first colours the stretches and
 * places the label handles, then walks the same sections and traps again to put tables under those
 * handles. The two walks are matched only by a running slot number and the caption of the handle,
 * so they must visit labels in the same order.
 */
#include "maps/analysis/SummaryMap.h"

#include "common/FormatFixed.h"
#include "common/Units.h"
#include "maps/analysis/DefaultMapDisplay.h"
#include "session/CompetitorRegistry.h"
#include "session/DisplayView.h"
#include "session/ModelSettings.h"
#include "session/SectionRanks.h"
#include "session/TrackLookups.h"

#include <algorithm>

namespace {

// Colours only the handle of a speed trap; the stretch of the trap gets the track colour or a
// delta colour.
constexpr TColor TrapColor = 0x800080;
// One hour in ticks at one tick per millisecond: 3600 s times 1000. Finer clocks multiply it, as
// validTime does.
constexpr qint64 HourTicks = 3600000;

// One table row under a label. An empty rank is not drawn, which is how the optimal row goes
// without one.
struct Cell
{
    TColor color = clBlack;
    QString name;
    QString rank;
    QString value;
};

// Pixel sizes shared by the tables: three column widths, and in fill the height of the background
// of a row. The row spacing comes from the label's height instead.
struct Columns
{
    int name = 0;
    int rank = 0;
    int value = 0;
    int fill = 0;
};

// Unlike SummarySeconds this has no range check, so a difference of zero or below still prints as
// a number instead of N/A. The divisor is held at 1 or more, so a missing tick rate cannot divide
// by zero.
QString secondsText(double ticks, int ticksPerMs, int decimals)
{
    return FormatFixed(ticks / 1000.0 / std::max(ticksPerMs, 1), 7, std::max(decimals, 0));
}

TLapTimes compared(TLapTimes a, TLapTimes b)
{
    TLapTimes result;
    CompareLaps(result, a, b, false);
    return result;
}

// One drawing of the summary, made and run once. It keeps references to the context, view and
// options, so these must outlive it, while the rows are its own.
class SummaryPass
{
public:
    SummaryPass(TMapDrawContext &context, const SummaryView &view, const SectionDeltaOptions &options,
                SummaryRows rows)
        : m_context(context)
        , m_owner(*context.Owner)
        , m_view(view)
        , m_options(options)
        , m_rows(std::move(rows.rows))
        , m_comparison(std::move(rows.comparison))
        , m_vsBestLap(m_owner.isChecked("mnuDisplayTypeVsBestLap"))
        , m_vsBestSplits(m_owner.isChecked("mnuDisplayTypeVsBestSplits"))
        , m_hideTraps(m_owner.isChecked("mnuHideSpeedTraps"))
    {
        // A comparison without a lap-time difference of at least one tick is replaced by one of
        // rows 0 and 1, in that argument order. With a single row there is nothing to compare and
        // it stays as it came.
        if (m_rows.size() >= 2 && m_comparison.LapTime < 1)
            m_comparison = compared(m_rows[0], m_rows[1]);
    }

    void run()
    {
        // This step creates and fills the handles that the tables hang from, so it must come
        // first. sectionBoxes must precede trapBoxes, because it restarts the slot count and
        // measures the columns that trapBoxes goes on using.
        stretchesAndLabels();
        sectionBoxes();
        trapBoxes();
        m_context.Drawn = true;
    }

private:
    const TTrackData &track() const { return Track; }
    QSize size(const QString &text) const { return m_owner.textSize(m_owner.MapFont, text); }

    void stroke(std::pair<int, int> span, TColor color)
    {
        if (m_owner.TrackScreenPoints.isEmpty())
            return;
        // The points go through the context: drawSegment gets no list of its own, so Points and
        // SegmentColor must be set before the call.
        m_context.Points = SectionStretchPoints(m_owner.TrackScreenPoints, span.first, span.second,
                                                m_context.smoothFactor());
        m_context.SegmentColor = color;
        drawSegment(m_context, m_owner.TrackWidth);
    }

    QPoint midpoint(std::pair<int, int> span) const
    {
        const QList<QPoint> &screen = m_owner.TrackScreenPoints;
        if (screen.isEmpty())
            return {};
        // Halving the difference finds the middle metre: a span of 100 to 301 gives 100 + 201 / 2
        // = 200. The clamp covers spans that reach past the last outline point.
        const qsizetype mid = span.first + (span.second - span.first) / 2;
        return screen[std::clamp<qsizetype>(mid, 0, screen.size() - 1)];
    }

    // Places slot k's handle for `section` at its stored place or over `mid`, inside the map, with its
    // leader line; returns the handle.
    // Where a label goes before it is kept inside: the section's stored place, else centred over `mid`.
    QPoint labelPlace(const TSectionData &section, const QString &measured, QPoint mid) const
    {
        // A zero in either coordinate counts as no stored place, so a label stored exactly on an
        // axis falls back to the centred position.
        if (section.X != 0 && section.Y != 0)
            return m_owner.transform.PointToScreen(QPoint(section.X, section.Y));
        const QSize text = size(measured);
        // Centres the text on the middle of the stretch and puts its bottom edge there: a 60 by 15
        // text over (400, 300) starts at (370, 285).
        return QPoint(mid.x() - text.width() / 2, mid.y() - text.height());
    }

    // The position is worked out from the size of `measured`, the plain name, while the handle
    // takes its size from `caption`, which may be the alias. That handle height later sets the row
    // spacing of the table.
    MapLabelHandle &placeLabel(int tag, const TSectionData &section, const QString &measured, QPoint mid,
                               TColor color, MapLabelHandle::Kind kind, const QString &caption, int end)
    {
        MapLabelHandle &h = SectionLabelSlot(m_owner.SectionLabelControls, m_slot, tag, color, kind);
        const QSize text = size(measured);
        const QPoint at = labelPlace(section, measured, mid);
        // SectionLabelSlot leaves a reused handle with its old colour, so the colour of this pass
        // has to be written here.
        h.color = color;
        h.textColor = ReadableTextColor(m_owner.BGColor, h.textColor);
        h.caption = caption;
        const QSize captionSize = size(caption);
        h.width = captionSize.width();
        h.height = captionSize.height();
        return placed(h, at, text, mid, end);
    }

    // Moves the label inside the map, draws its leader line and closes the slot. The slot number
    // advances here and nowhere else in the first walk, so a section skipped before this point
    // uses up no slot.
    MapLabelHandle &placed(MapLabelHandle &h, QPoint at, QSize text, QPoint mid, int end)
    {
        const int W = m_context.Width;
        const int H = m_context.Height;
        const int ox = m_context.OffsetX;
        const int oy = m_context.OffsetY;
        int left = at.x();
        int top = at.y();
        // The right edge is tested before the left, so a text wider than the map ends up against
        // the left side. Without offsets, a 60 wide text at 770 on an 800 wide map moves to 800 -
        // 60 - 1 = 739.
        if (left + ox + text.width() > W - 1)
            left = W - text.width() - 1 - ox;
        if (left + ox < 0)
            left = ox;
        // Two text heights are reserved, for the label and one line below it. Without offsets, a
        // 15 high text at 580 on a 600 high map moves to 600 - 30 - 5 = 565.
        if (top + oy + 2 * text.height() > H - 5 + oy)
            top = H + oy - 2 * text.height() - 5;
        if (top + oy < 0)
            top = oy;
        h.left = left;
        h.top = top;
        if (end >= 1) {
            // The inner max keeps the upper bound from dropping below 0 on a tiny surface;
            // std::clamp needs its low bound not to exceed its high one.
            const auto x = [&](int v) { return std::clamp(v, 0, std::max(W - 2 + ox, 0)); };
            const auto y = [&](int v) { return std::clamp(v, 0, std::max(H - 2 + oy, 0)); };
            m_context.Target->addLine(QPoint(x(left + ox), y(top + oy)),
                                      QPoint(x(mid.x() + ox), y(mid.y() + oy)), m_owner.LabelColor);
        }
        ++m_slot;
        return h;
    }

    void stretchesAndLabels()
    {
        const DynArray<TSectionData> &sections = track().SectionList;
        for (qsizetype i = 0; i < sections.size(); ++i) {
            const TSectionData &section = sections[i];
            if (!ChosenSection(m_owner, section))
                continue;
            // Sections without a known stretch get neither colour nor handle.
            const auto span = SectionScreenSpan(track(), section);
            if (!span)
                continue;
            TColor color = m_owner.TrackColor;
            if (m_rows.size() >= 2) {
                // Row 1 decides whether there is a usable time, and the comparison decides the
                // colour. An unusable time and a loss below one tick both give the DeltaG colour;
                // only a real loss is coloured by rank.
                const qint64 t = SectionTimeOf(m_rows[1], i);
                const bool valid = t >= 1 && t < HourTicks;
                color = !valid || SectionTimeOf(m_comparison, i) < 1
                            ? m_options.colors.DeltaGColor
                            : LossRankColor(SectionRankOf(m_comparison, i), m_options.colors);
            }
            stroke(*span, color);
            placeLabel(int(i), section, section.Name, midpoint(*span), color, MapLabelHandle::Kind::Section,
                       m_owner.UseAlternateSectionNames ? section.Alias : section.Name, span->second);
        }
        if (m_hideTraps)
            return;
        for (const TSectionData &trap : track().SpeedTraps) {
            if (PitSpeedTrap(trap))
                continue;
            // A trap carries just a name here; its stretch, times and alias come from the section
            // found under that name. Traps without such a section are passed over, in trapBoxes
            // too, so the slots keep step.
            const int i = FindSection(track(), trap.Name);
            if (i < 0)
                continue;
            auto span = SectionScreenSpan(track(), sections[i]);
            if (!span)
                continue;
            // Keeps the stretch from running backwards: an end before the start collapses it to
            // the start point.
            span->second = std::max(span->first, span->second);
            TColor color = m_owner.TrackColor;
            // Traps do not use the rank colours: a loss of a tick or more gets DeltaR, anything
            // else DeltaG.
            if (m_rows.size() >= 2)
                color = SectionTimeOf(m_comparison, i) < 1 ? m_options.colors.DeltaGColor
                                                           : m_options.colors.DeltaRColor;
            stroke(*span, color);
            const QString caption = m_owner.UseAlternateSectionNames ? sections[i].Alias : trap.Name;
            const QPoint mid = midpoint(*span);
            const QPoint at = labelPlace(sections[i], trap.Name, mid);
            // The white name is drawn at the place before it is kept inside the map, while the
            // handle made below may be shifted by placed.
            m_context.Target->addText(at + QPoint(m_context.OffsetX, m_context.OffsetY), caption,
                                      m_owner.MapFont, clWhite);
            placeLabel(i, sections[i], trap.Name, mid, TrapColor, MapLabelHandle::Kind::Trap, caption,
                       span->second);
        }
    }

    Columns columns() const
    {
        // The name column fits the widest driver name plus 5 pixels, and optimalName may widen it
        // later. Rank and value use sample texts, so these columns stay equal from table to table.
        Columns c;
        for (const TLapTimes &row : m_rows)
            c.name = std::max(c.name, size(row.Driver).width());
        c.name += 5;
        c.rank = size(QStringLiteral("XXX")).width();
        c.value = size(QStringLiteral("XXX.XXXX")).width();
        // The sample has a capital and a descender, so the background covers the full height of a
        // line.
        c.fill = size(QStringLiteral("Xg")).height();
        return c;
    }

    // The handle of slot k when it shows the section, else the error caption; k moves on either way.
    const MapLabelHandle *checkedLabel(const TSectionData &section)
    {
        // The returned pointer leads into this list. It stays good because handles are added only
        // during the first walk.
        const QList<MapLabelHandle> &handles = m_owner.SectionLabelControls;
        const int k = m_slot++;
        if (k < handles.size()) {
            // The caption test catches a slot that belongs to another section, for instance after
            // a section without a stretch was skipped in the first walk. With alternate names on,
            // either the alias or the name is accepted.
            const QString &caption = handles[k].caption;
            if ((m_owner.UseAlternateSectionNames && caption == section.Alias) || caption == section.Name)
                return &handles[k];
        }
        m_owner.caption = QStringLiteral("Error drawing Analysis Data, label count does not match");
        return nullptr;
    }

    // Row 0's name: the owner of the best time when listed, widening the name column for this and the
    // later boxes when wider.
    QString optimalName(qsizetype section)
    {
        // The Section text of the optimal row is looked up as a car number. An empty text, no
        // lookup function or an index outside the competitors all lead to the plain name
        // "Optimal".
        const QString number =
            m_rows[0].Sections.isValidIndex(section) ? m_rows[0].Sections[section].Section : QString();
        const qint32 car = number.isEmpty() || !m_view.find ? -1 : m_view.find(number);
        if (car < 0 || car >= m_view.competitors->size())
            return QStringLiteral("Optimal");
        const QString name = (*m_view.competitors)[car].LastName;
        m_columns.name = std::max(m_columns.name, size(name).width());
        return name;
    }

    // Draws the table downwards from the label, one label height per row. A label at top 100 and
    // 15 high has its rows at 115, 130 and so on, which leaves the label itself uncovered.
    void box(const MapLabelHandle &label, const QList<Cell> &cells)
    {
        MapScene &scene = *m_context.Target;
        const int x = label.left;
        for (qsizetype r = 0; r < cells.size(); ++r) {
            const Cell &cell = cells[r];
            const int y = label.top + int(r + 1) * label.height;
            const int width = m_columns.name + m_columns.rank + m_columns.value;
            scene.addFilledRect(QRect(x, y, width, m_columns.fill), cell.color, 128);
            const TColor text = ReadableTextColor(cell.color, m_owner.MapFontColor);
            scene.addText(QPoint(x, y), cell.name, m_owner.MapFont, text);
            // Rank and value are right-aligned, each ending at the right edge of its column; the
            // name starts at the left edge of the table.
            if (!cell.rank.isEmpty())
                scene.addText(QPoint(x + m_columns.name + m_columns.rank - size(cell.rank).width(), y),
                              cell.rank, m_owner.MapFont, text);
            scene.addText(QPoint(x + width - size(cell.value).width(), y), cell.value, m_owner.MapFont, text);
        }
    }

    // Uses the tick rate of the displayed session, whereas withinHour uses the live one. At 10
    // ticks per millisecond the limit is 36,000,000 ticks.
    bool validTime(qint64 t) const
    {
        return t >= 1 && t < qint64(std::max(m_view.ticksPerMs, 1)) * HourTicks;
    }

    bool withinHour(qint64 t) const
    {
        return t >= 1 && double(t) / 1000.0 / std::max(m_view.liveTicksPerMs, 1) < 3600;
    }
    QString seconds(qint64 t) const { return SummarySeconds(t, m_view.liveTicksPerMs, m_view.liveDecimals); }

    void sectionBoxes()
    {
        // Counts the handles again from the first one. trapBoxes does not reset it, since trap
        // handles follow the section handles.
        m_slot = 0;
        if (m_owner.TrackWidth == 0)
            m_owner.TrackWidth = 5;
        m_columns = columns();
        // Each row's differences, once for every box.
        QList<TLapTimes> against;
        // Entry j - 1 belongs to row j, because row 0 is never compared. In the best-lap display
        // the reference is row 1, which is thereby also compared with itself; otherwise it is the
        // optimal row.
        for (qsizetype j = 1; j < m_rows.size(); ++j)
            against.append(compared(m_rows[j], m_rows[m_vsBestLap ? 1 : 0]));
        const DynArray<TSectionData> &sections = track().SectionList;
        for (qsizetype i = 0; i < sections.size(); ++i) {
            if (!ChosenSection(m_owner, sections[i]))
                continue;
            const MapLabelHandle *label = checkedLabel(sections[i]);
            if (!label)
                continue;
            QList<Cell> cells;
            const QString owner = optimalName(i);
            cells.append({m_owner.LeaderColor, owner, QString(), seconds(SectionTimeOf(m_rows[0], i))});
            for (qsizetype j = 1; j < m_rows.size(); ++j) {
                const TLapTimes &x = against[j - 1];
                const qint64 t = SectionTimeOf(m_rows[j], i);
                Cell cell;
                // The colour follows the rank of the loss, while the rank printed below is the
                // car's own rank in the section.
                cell.color = !validTime(t)              ? m_owner.TrackColor
                             : SectionTimeOf(x, i) >= 1 ? LossRankColor(SectionRankOf(x, i), m_options.colors)
                                                        : m_options.colors.DeltaGColor;
                cell.name = m_rows[j].Driver;
                cell.rank = QString::number(SectionRankOf(m_rows[j], i));
                // Row 1 shows its own time, as the base for the differences beneath it. In the
                // best-splits display it shows a difference like the others.
                if (j == 1 && !m_vsBestSplits) {
                    cell.value = seconds(t);
                } else {
                    // A difference is printed only when both row 1 and this row have a time under
                    // an hour; otherwise the cell reads N/A.
                    const bool both = withinHour(SectionTimeOf(m_rows[1], i)) && withinHour(t);
                    cell.value = both ? secondsText(double(SectionTimeOf(x, i)), m_view.liveTicksPerMs,
                                                    m_view.liveDecimals)
                                      : QStringLiteral("N/A");
                }
                cells.append(cell);
            }
            box(*label, cells);
        }
    }

    // Miles per tick scaled to an hour: 0.05 miles in 1000 ticks at one tick per millisecond is
    // 0.05 * 3600000 / 1000 = 180 mph. The time must be above 0, which the callers ensure through
    // validTime.
    double speedOf(qint64 t, double miles) const
    {
        const double speed = miles * 3600000.0 * std::max(m_view.ticksPerMs, 1) / double(t);
        return m_view.metric ? speed * KmPerMile : speed;
    }

    void trapBoxes()
    {
        // The same switch keeps the first walk from making trap handles, so there is nothing here
        // to hang a table on.
        if (m_hideTraps)
            return;
        QList<TLapTimes> against;
        // Traps are compared with the optimal row in every display, unlike the sections, which may
        // use row 1.
        for (qsizetype j = 1; j < m_rows.size(); ++j)
            against.append(compared(m_rows[j], m_rows[0]));
        const DynArray<TSectionData> &sections = track().SectionList;
        for (const TSectionData &trap : track().SpeedTraps) {
            if (PitSpeedTrap(trap))
                continue;
            const int i = FindSection(track(), trap.Name);
            if (i < 0)
                continue;
            const MapLabelHandle *label = checkedLabel(sections[i]);
            if (!label)
                continue;
            const double miles = sections[i].Length;
            const qint64 t0 = SectionTimeOf(m_rows[0], i);
            QList<Cell> cells;
            const QString owner = optimalName(i);
            cells.append({m_owner.LeaderColor, owner, QString(),
                          validTime(t0) ? SummarySpeed(speedOf(t0, miles), m_options.ReportDigits)
                                        : QStringLiteral("N/A")});
            for (qsizetype j = 1; j < m_rows.size(); ++j) {
                const TLapTimes &x = against[j - 1];
                const qint64 t = SectionTimeOf(m_rows[j], i);
                const bool both = validTime(t0) && validTime(t);
                Cell cell;
                cell.color = !both                      ? m_owner.TrackColor
                             : SectionTimeOf(x, i) >= 1 ? LossRankColor(SectionRankOf(x, i), m_options.colors)
                                                        : m_options.colors.DeltaGColor;
                cell.name = m_rows[j].Driver;
                cell.rank = QString::number(SectionRankOf(m_rows[j], i));
                // Row 1 shows its own speed outside the best-splits display, and its cell stays
                // empty without a valid time.
                if (j == 1 && !m_vsBestSplits) {
                    if (validTime(t))
                        cell.value = SummarySpeed(speedOf(t, miles), m_options.ReportDigits);
                } else if (both) {
                    // Without a valid optimal time there is nothing to take the difference from: empty.
                    cell.value = SummarySpeed(speedOf(t, miles) - speedOf(t0, miles), m_options.ReportDigits);
                }
                cells.append(cell);
            }
            box(*label, cells);
        }
    }

    TMapDrawContext &m_context;
    // Must stay declared before the three display flags: members are initialised in declaration
    // order, and the flags are read through this reference.
    MapDrawOwner &m_owner;
    const SummaryView &m_view;
    const SectionDeltaOptions &m_options;
    QList<TLapTimes> m_rows;
    TLapTimes m_comparison;
    bool m_vsBestLap;
    bool m_vsBestSplits;
    bool m_hideTraps;
    // The next handle to fill or read, advanced by placed in the first walk and by checkedLabel in
    // the second.
    int m_slot = 0;
    Columns m_columns;
};

} // namespace

// Splits at commas, white space and control characters outside quotes. Quotes are dropped but
// protect separators, and empty items are left out: 12, "4 5",,7 gives 12, 4 5 and 7. An unclosed
// quote runs to the end of the text.
QStringList SplitFollowedCars(const QString &cars)
{
    QStringList items;
    QString item;
    bool quoted = false;
    const auto flush = [&] {
        if (!item.isEmpty())
            items.append(item);
        item.clear();
    };
    for (const QChar c : cars) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u',' || c.isSpace() || c.unicode() < 0x20))
            flush();
        else
            item.append(c);
    }
    // The last item has no separator after it and would be lost without this.
    flush();
    return items;
}

std::optional<SummaryRows> SummaryRowsOf(const SummaryView &view, bool vsBestLap, bool vsBestSplits)
{
    // Without a theoretical lap there is no row 0, and the caller draws the default map instead.
    if (view.sessionOptimal->LapTime <= 0)
        return std::nullopt;
    SummaryRows summary;
    TLapTimes optimal = *view.sessionOptimal;
    optimal.Driver = QStringLiteral("Optimal");
    summary.rows.append(optimal);
    summary.caption = QStringLiteral("Summary");
    const ArrayOfCompetitors &cars = *view.competitors;
    const auto rowOf = [&](qint32 car) {
        // Best lap wins when both displays are switched on; best sections are taken only with best
        // splits alone. The lap is a copy, so naming its driver leaves the competitor as it was.
        TLapTimes lap = !vsBestLap && vsBestSplits ? cars[car].BestSections : cars[car].FastLapTimes;
        lap.Driver = cars[car].LastName;
        return lap;
    };
    const TArrayOfScoreboard &order = *view.displayOrder;
    if (order.size() > 1) {
        const TArrayOfScoreboard &best = *view.bestTimeOrder;
        // The leader is read from entry 1, hence the size checks above 1. Run types starting with
        // R take it from the best-time order when that has an entry 1, otherwise from the display
        // order.
        const qint32 reference =
            view.runType.startsWith(u'R') && best.size() > 1 ? best[1].Index : order[1].Index;
        if (reference >= 0 && reference < cars.size()) {
            summary.rows.append(rowOf(reference));
            summary.caption = !vsBestLap && vsBestSplits ? QStringLiteral("Summary vs Best Splits")
                                                         : QStringLiteral("Summary vs Best Lap");
        }
    }
    // Unknown numbers are dropped silently, and a followed car that is also the reference appears
    // twice. When no reference was found, the first followed car becomes row 1.
    for (const QString &number : SplitFollowedCars(view.followedCars)) {
        const qint32 car = view.find ? view.find(number) : -1;
        if (car >= 0 && car < cars.size())
            summary.rows.append(rowOf(car));
    }
    QList<TLapTimes> &rows = summary.rows;
    if (rows.size() >= 3) {
        // With three or more rows the first car after row 1 is compared, against the optimal lap
        // in the best-splits display and against row 1 otherwise.
        CompareLaps(summary.comparison, rows[2], rows[vsBestSplits ? 0 : 1], false);
    } else if (rows.size() == 2) {
        // With two rows only the optimal lap is left to compare against, so the caption is
        // replaced to match.
        CompareLaps(summary.comparison, rows[1], rows[0], false);
        summary.caption = QStringLiteral("Summary vs Best Splits");
    }
    return summary;
}

// Times below one tick or from one hour up give N/A. For example, 834560 ticks at 10 per
// millisecond are 83.456 seconds.
QString SummarySeconds(qint64 ticks, int ticksPerMs, int decimals)
{
    const double seconds = double(ticks) / 1000.0 / std::max(ticksPerMs, 1);
    if (ticks < 1 || seconds >= 3600)
        return QStringLiteral("N/A");
    return FormatFixed(seconds, 7, std::max(decimals, 0));
}

QString SummarySpeed(double speed, int reportDigits)
{
    // The number of decimals is held between 0 and 3, whatever the setting says.
    return FormatFixed(speed, 6, std::clamp(reportDigits, 0, 3));
}

void DrawSummaryMap(TMapDrawContext &context, const SummaryView &view, const SectionDeltaOptions &options)
{
    MapDrawOwner &owner = *context.Owner;
    std::optional<SummaryRows> rows = SummaryRowsOf(view, owner.isChecked("mnuDisplayTypeVsBestLap"),
                                                    owner.isChecked("mnuDisplayTypeVsBestSplits"));
    if (!rows) {
        DrawDefaultMap(context, Track, DisplaySessionInfo);
        return;
    }
    // Set before the pass runs, so that a label mismatch found there can replace it with its error
    // text.
    owner.caption = rows->caption;
    SummaryPass(context, view, options, std::move(*rows)).run();
}

// Collects the current state for one drawing. The view holds pointers to the shared lists rather
// than copies, so it should be used at once and not kept across changes to them.
SummaryView CurrentSummaryView()
{
    SummaryView view;
    view.competitors = &*DisplayCompetitors;
    view.displayOrder = &*DisplayOrder;
    // During a replay the best-time order comes from the replay's own orders, not from the live
    // list.
    view.bestTimeOrder = ReplayState.Active ? &ReplayState.Orders[1] : &BestTimeOrder;
    view.sessionOptimal = &TheoreticalBestLap;
    view.runType = LiveSessionInfo.RunType;
    // Two tick rates are kept: the live one is for printing times, the displayed session's for
    // validating times and computing speeds. Both are raised to at least 1 because they are used
    // as divisors or factors.
    view.liveTicksPerMs = std::max(LiveSessionInfo.TicksPerMs, 1);
    view.liveDecimals = LiveSessionInfo.Decimals;
    view.ticksPerMs = std::max(DisplaySessionInfo.TicksPerMs, 1);
    view.metric = DisplaySessionInfo.Metric;
    view.followedCars = FollowedCars;
    view.find = [](const QString &number) { return FindCompetitor(number); };
    return view;
}
