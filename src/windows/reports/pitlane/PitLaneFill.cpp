/*
 * Writes the pit lane lists into the monitor's grid, row by row, as text with marker letters in
 * front that PitLaneCellStyle later turns into colours. FillPitLaneGrid decides whether a fill may
 * run, and Filler then handles the frozen entry of a row before the live one. Both share one
 * marker string, so the order of the blocks is part of the result. Times arrive in ticks and are
 * converted with the session's ticks per millisecond.
 */
#include "windows/reports/pitlane/PitLaneFill.h"

#include "common/TimeText.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "ui/grid/GridModel.h"

#include <QScopeGuard>

namespace {

// The trailing hyphen keeps these apart from the live titles. The default column set has none of
// them, and then set() does nothing for them.
const QStringList FrozenTitles = {QStringLiteral("P-"),    QStringLiteral("Gap-"),
                                  QStringLiteral("Nr-"),   QStringLiteral("Lap-"),
                                  QStringLiteral("Line-"), QStringLiteral("Elapsed-")};

bool startsWithTrackLetter(const QString &status)
{
    // The empty test comes first because front() needs at least one character.
    return !status.isEmpty() && QStringLiteral("GKRUY").contains(status.front());
}

// Built for a single fill: it holds references to the grid, model and context, which must all
// outlive it.
class Filler
{
public:
    Filler(GridModel &grid, const PitLaneMonitorModel &model, const PitLaneFillContext &context)
        : m_grid(grid)
        , m_model(model)
        , m_context(context)
        , m_ticksPerMs(std::max(1, context.ticksPerMs))
    {
    }

    void fill()
    {
        const TPitLaneArray &frozen = m_model.FrozenCars;
        const TPitLaneArray &live = m_model.PitLaneCars;
        // Row 0 holds the titles and row r shows entry r, so entry 0 is never shown. Lists of 6
        // and 4 entries give 7 rows; empty lists still give one row below the titles.
        const int rows = std::max<int>(2, 1 + int(std::max(frozen.size(), live.size())));
        m_grid.beginUpdate();
        m_grid.setRowCount(rows);
        for (int r = 1; r < rows; ++r) {
            m_grid.setCell(0, r, QString::number(r));
            // Cleared once per row, so no marker passes from one car's row to the next.
            m_marker.clear();
            if (r < frozen.size())
                fillFrozen(r, frozen[r]);
            else
                for (const QString &title : FrozenTitles)
                    set(title, r, QString());
            if (r < live.size())
                fillLive(r, live);
            else
                for (int column = 0; column < m_grid.columnCount(); ++column)
                    m_grid.setCell(column, r, QString());
        }
        m_grid.endUpdate();
    }

private:
    // The column of the title when its block runs: present above column 0 and, unless always filled,
    // shown.
    int column(const QString &title) const
    {
        // Column 0 carries the row number, so a title found there counts as absent just like a
        // missing one.
        const int found = m_grid.findTitle(title);
        if (found <= 0)
            return -1;
        static const QStringList alwaysFilled = {QStringLiteral("Driver"), QStringLiteral("PitIn"),
                                                 QStringLiteral("PitLane"), QStringLiteral("CountDown")};
        return alwaysFilled.contains(title) || m_grid.columnWidth(found) > 0 ? found : -1;
    }
    bool has(const QString &title) const { return column(title) > 0; }
    void set(const QString &title, int row, const QString &text)
    {
        const int found = column(title);
        if (found > 0)
            m_grid.setCell(found, row, text);
    }
    // At 10 ticks per ms, 125000 ticks are 12.5 s. The divisor is a double and at least 1, so
    // fractions survive and nothing divides by zero.
    double seconds(qint64 ticks) const { return double(ticks) / 1000.0 / m_ticksPerMs; }
    QString time(qint64 ticks, int decimals) const
    {
        return SecondsToTimeText(seconds(ticks), true, decimals);
    }
    QString fixed(qint64 ticks, int decimals) const { return QString::number(seconds(ticks), 'f', decimals); }
    static bool inPitLane(const TPitLaneDetail &entry)
    {
        // An entry without a line name counts as in the pit lane too.
        return entry.Line.isEmpty() || entry.Line.contains(u'P') || entry.PitState == u"P";
    }
    static QString lineText(const TPitLaneDetail &entry)
    {
        // Puts a P in front only when the line lacks one: "3" becomes "P3", while "P3" stays.
        return entry.PitState == u"P" && !entry.Line.startsWith(u'P') ? u'P' + entry.Line : entry.Line;
    }

    void fillFrozen(int r, const TPitLaneDetail &f)
    {
        set(QStringLiteral("P-"), r, m_marker + QString::number(f.Position));
        set(QStringLiteral("Gap-"), r, m_marker + fixed(f.Gap, 4));
        if (has(QStringLiteral("Nr-"))) {
            if (inPitLane(f))
                m_marker += u'P';
            const int live = PitLaneMonitorModel::IndexOfCar(f.Number, m_model.PitLaneCars);
            const qint64 now = qint64(m_context.elapsedSeconds * 1000.0 * m_ticksPerMs);
            // The star marks a car whose last live crossing is long past: over half a reference
            // lap, but at least 100000 ticks. At 10 ticks per ms a 90 s lap gives 45 s, and a 15 s
            // lap gives the floor of 10 s. Without a reference lap or a live entry there is no
            // star.
            if (m_context.referenceLapTime > 0 && live >= 0 &&
                now - m_model.PitLaneCars[live].Elapsed >
                    std::max<qint64>(100000, m_context.referenceLapTime / 2))
                m_marker += u'*';
            set(QStringLiteral("Nr-"), r, m_marker + f.Number);
        }
        set(QStringLiteral("Lap-"), r, m_marker + QString::number(f.Lap + 1));
        set(QStringLiteral("Line-"), r, lineText(f));
        set(QStringLiteral("Elapsed-"), r, time(f.Elapsed, m_context.decimals));
    }

    void fillLive(int r, const TPitLaneArray &live)
    {
        const TPitLaneDetail &l = live[r];
        const TPitLaneArray &frozen = m_model.FrozenCars;
        if (has(QStringLiteral("Nr"))) {
            if (startsWithTrackLetter(l.TrackStatus))
                m_marker = l.TrackStatus.front();
            // The car stands in the same row in both lists.
            if (r < frozen.size() && frozen[r].Number == l.Number)
                m_marker += u'*';
            // In the pit lane the marker replaces the track letter and star instead of adding to
            // them. "*P" is for a car whose frozen entry had state "T" and no P in its line; other
            // cars get a plain "P".
            if (inPitLane(l)) {
                const int slot = PitLaneMonitorModel::IndexOfCar(l.Number, frozen);
                m_marker = slot >= 0 && !frozen[slot].Line.contains(u'P') && frozen[slot].PitState == u"T"
                               ? QStringLiteral("*P")
                               : QStringLiteral("P");
            }
            set(QStringLiteral("Nr"), r, m_marker + l.Number);
        }
        if (has(QStringLiteral("Gap"))) {
            m_marker.clear();
            const qint32 threshold = m_model.GapThreshold;
            // With a threshold of 20000, a gap of 30000 gives Y, 15000 gives R and 40000 nothing.
            // R is tested second so that it wins, and the doubling is done in 64 bits so that it
            // cannot overflow.
            if (l.Gap > 0 && qint64(l.Gap) < 2 * qint64(threshold))
                m_marker = QStringLiteral("Y");
            if (l.Gap > 0 && l.Gap < threshold)
                m_marker = QStringLiteral("R");
            set(QStringLiteral("Gap"), r, m_marker + fixed(l.Gap, m_context.decimals));
        }
        set(QStringLiteral("Lap"), r, QString::number(l.Lap + 1));
        // Compares neighbouring rows on the same lap. Position 5 above position 3 becomes "G5",
        // and position 3 below position 5 becomes "*3". The star replaces a G, and position 1 gets
        // G whatever its neighbours. Line and Elapsed below reuse the marker standing at that
        // point.
        if (has(QStringLiteral("P"))) {
            m_marker.clear();
            if (r + 1 < live.size() && l.Position > live[r + 1].Position && l.Lap == live[r + 1].Lap)
                m_marker = QStringLiteral("G");
            if (r > 1 && l.Position < live[r - 1].Position && l.Lap == live[r - 1].Lap)
                m_marker = QStringLiteral("*");
            if (l.Position == 1)
                m_marker = QStringLiteral("G");
            set(QStringLiteral("P"), r, m_marker + QString::number(l.Position));
        }
        set(QStringLiteral("Line"), r, m_marker + lineText(l));
        set(QStringLiteral("Elapsed"), r, m_marker + time(l.Elapsed, m_context.decimals));
        set(QStringLiteral("LSP"), r, QString::number(l.LapsSincePit));
        set(QStringLiteral("LD"), r, QString::number(l.LapsDown));
        set(QStringLiteral("Driver"), r, l.Driver);
        set(QStringLiteral("PitIn"), r, time(l.PitInTime, m_context.decimals));
        const double minimum = seconds(m_context.minimumRequiredPitTime);
        // The stop is complete, so the stay is exact: in at 600000 and out at 645000 ticks is 45 s
        // at 1 tick per ms, and a required 60 s leaves 15 s. A longer stay makes the countdown
        // negative.
        if (l.PitOutTime > 0) {
            const qint64 lane = qint64(l.PitOutTime) - l.PitInTime;
            set(QStringLiteral("PitLane"), r, time(lane, m_context.decimals));
            set(QStringLiteral("CountDown"), r,
                time(m_context.minimumRequiredPitTime - lane, m_context.decimals));
        } else {
            // Still in the lane, so the stay runs against the session clock and changes with each
            // fill; it is shown in whole seconds.
            const double lane = m_context.elapsedSeconds - seconds(l.PitInTime);
            set(QStringLiteral("PitLane"), r, SecondsToTimeText(lane, true, 0));
            set(QStringLiteral("CountDown"), r, SecondsToTimeText(minimum - lane, true, 0));
        }
    }

    GridModel &m_grid;
    const PitLaneMonitorModel &m_model;
    const PitLaneFillContext &m_context;
    const double m_ticksPerMs;
    QString m_marker;
};

} // namespace

PitLaneFillContext CurrentPitLaneFillContext()
{
    PitLaneFillContext context;
    context.ticksPerMs = std::max(1, LiveSessionInfo.TicksPerMs);
    context.decimals = LiveSessionInfo.Decimals;
    context.elapsedSeconds = LiveSessionInfo.ElapsedSeconds;
    context.minimumRequiredPitTime = MinimumRequiredPitTime;
    context.referenceLapTime = ReferenceLap.LapTime;
    return context;
}

void FillPitLaneGrid(GridModel &grid, PitLaneMonitorModel &model, const PitLaneFillContext &context)
{
    if (model.options.pause) {
        // Repeated calls during a pause must not stack the prefix. The grid keeps its last
        // contents.
        if (!model.Caption.contains(QStringLiteral("PAUSED")))
            model.Caption.prepend(QStringLiteral("PAUSED - "));
        return;
    }
    // A call arriving during a running fill leaves before the guard below exists; otherwise its
    // exit would clear the flag of the outer fill.
    if (model.fillBusy) {
        if (model.floating)
            model.Caption = QStringLiteral("?");
        return;
    }
    model.fillBusy = true;
    // Cleared however the fill ends: a fill that threw must not block every later one.
    const auto done = qScopeGuard([&model] { model.fillBusy = false; });
    Filler(grid, model, context).fill();
}
