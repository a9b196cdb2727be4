/*
 * Turns the scoreboard's track-and-pit slots into running order rows, and composes the window's
 * caption. BuildRunningOrderRows picks a start slot, walks the slots once, or three times when the
 * order starts behind an SC car, and hands the cars that pass the filters to RowBuilder, which
 * appends a row for each. The empty row 0 goes in before any car, so a row's list index is its row
 * number and its position change can be taken from it. RowBuilder holds the inputs by reference
 * and only reads them, so they must outlive it.
 */
#include "windows/race/RunningOrderRows.h"

#include <algorithm>
#include <climits>

namespace {

const QString PausedPrefix = QStringLiteral("PAUSED - ");

bool isActive(const TCompetitorInfo &car)
{
    return car.Status == u"Active";
}

// Numbers of this kind are no racing cars (safety, medical, wrecker ...): upper case only.
bool isServiceNumber(const QString &number)
{
    return number.isEmpty() || QStringView(u"FMSWX").contains(number.front());
}

bool isHidden(const QString &number, const QStringList &hiddenCars)
{
    return hiddenCars.contains(number, Qt::CaseInsensitive);
}

QString driverText(const TCompetitorInfo &car, bool lastNameOnly)
{
    // With lastNameOnly, whatever follows the first blank counts as the last name: "Ann Lee Ray"
    // gives "Lee Ray". A one-word Driver gives an empty text and does not fall back to LastName.
    if (!car.Driver.isEmpty()) {
        if (!lastNameOnly)
            return car.Driver;
        const qsizetype blank = car.Driver.indexOf(u' ');
        return blank < 0 ? QString() : car.Driver.mid(blank + 1);
    }
    return lastNameOnly ? car.LastName : car.FirstName + u' ' + car.LastName;
}

class RowBuilder
{
public:
    explicit RowBuilder(const RunningOrderInputs &in)
        : m_in(in)
    {
        m_rows.reserve(in.trackAndPitOrder.size());
        m_rows.append(TRunningOrderDetail{});
        // The session clock in ticks, so that it compares with LastLineTime and LapTime: at 10
        // ticks per ms, 90.5 seconds become 905000.
        m_nowTicks = qint64(in.session.ElapsedSeconds * 1000.0 * in.session.TicksPerMs);
    }

    const TCompetitorInfo *car(const TScoreboard &slot) const
    {
        // Null tells the passes to skip the slot, because its index points at no competitor or the
        // car is hidden.
        if (!m_in.competitors.isValidIndex(slot.Index))
            return nullptr;
        const TCompetitorInfo &c = m_in.competitors[slot.Index];
        return isHidden(c.Number, m_in.hiddenCars) ? nullptr : &c;
    }

    // Pass 1's filters, slots from the safety car on.
    bool listedFromStart(const TCompetitorInfo &c, bool safetyStart) const
    {
        const QString &number = c.Number;
        const RunningOrderOptions &o = m_in.options;
        if (m_in.session.TrackStatus.startsWith(u'G') &&
            (number.startsWith(u"SC") || number.startsWith(u'E')))
            return false;
        if (isServiceNumber(number))
            return false;
        // Without a last lap time there is no limit to measure a car's silence against, so such a
        // car is not dropped for it.
        if (o.hideInactive && c.LapTime > 0) {
            const bool exempt =
                number.startsWith(u"SC") || (number.startsWith(u'E') && !o.excludeEmergencyCars);
            // A car that has not crossed a line for longer than its last lap has left the track.
            if (!exempt && m_nowTicks - c.LastLineTime > c.LapTime)
                return false;
        } else if (number.startsWith(u'E') && o.excludeEmergencyCars) {
            return false;
        }
        return !safetyStart || isActive(c);
    }

    void add(const TCompetitorInfo &c)
    {
        const RunningOrderOptions &o = m_in.options;
        TRunningOrderDetail row;
        row.Number = c.Number;
        row.Driver = driverText(c, o.lastNameOnly);
        row.GapOnTrack = c.GapOnTrack;
        row.Line = c.Telemetry.LastLine;
        row.Elapsed = c.LastLineTime;
        row.TrackStatus = c.Telemetry.LastLineTrackStatus;
        row.Lap = c.CrossingLap;
        // The lower bound of 1 keeps a tick rate of 0 from dividing by zero. At 10 ticks per ms a
        // LapTime of 905000 becomes 90.5 seconds.
        row.LastLap =
            o.showSpeed ? c.LapSpeed : double(c.LapTime) / 1000.0 / std::max(m_in.liveTicksPerMs, 1);
        row.Position = (o.liveRank || !m_in.windowVisible) ? c.LiveRank : c.Rank;
        row.Where = isActive(c) ? QStringLiteral("T") : QStringLiteral("P");
        row.ClassName = c.Class;
        // Subtracted in 64 bits and then clamped, so extreme lap numbers cannot overflow the
        // 32-bit field.
        row.LapsSincePit = qint32(std::clamp<qint64>(qint64(c.Laps) - c.LastPitLap, INT_MIN, INT_MAX));
        row.LapsDown = c.LapsBLeader;
        m_rows.append(row);
        const qsizetype n = m_rows.size() - 1;
        const qsizetype k = m_in.reference.isEmpty() ? -1 : IndexOfCar(row.Number, m_in.reference);
        if (k >= 0) {
            // Row 1 exists by now, since a car has just been appended. A car in row 3 that stands
            // at 5 in the reference gets -2; with a "Safety" car in row 1 the extra row is taken
            // off and it gets -3.
            const bool behindSafetyRow = m_in.trackAndPitOrder.size() > 2 && m_rows[1].ClassName == u"Safety";
            m_rows.last().PositionChange = qint32(n - k - (behindSafetyRow ? 1 : 0));
        }
    }

    // Moves the rows out, so the builder is spent afterwards.
    TRunningOrderArray take() { return std::move(m_rows); }

private:
    const RunningOrderInputs &m_in;
    TRunningOrderArray m_rows;
    qint64 m_nowTicks = 0;
};

// The slot of the last active car whose number holds "SC", in a race under a caution; 1 otherwise.
qsizetype startSlot(const RunningOrderInputs &in)
{
    const QString &flag = in.session.TrackStatus;
    if (in.session.RunType != u"R" || !(flag.startsWith(u'U') || flag.startsWith(u'Y')))
        return 1;
    qsizetype start = 1;
    // The loop runs to the end so that the last match wins: SC cars in slots 2 and 6 give 6.
    // Hidden cars count here as well. A match in slot 1 gives the same result as no match, the
    // plain order.
    for (qsizetype j = 1; j < in.trackAndPitOrder.size(); ++j) {
        const TScoreboard &slot = in.trackAndPitOrder[j];
        if (!in.competitors.isValidIndex(slot.Index))
            continue;
        const TCompetitorInfo &c = in.competitors[slot.Index];
        if (c.Number.contains(u"SC") && isActive(c))
            start = j;
    }
    return start;
}

} // namespace

qsizetype IndexOfCar(const QString &car, const TRunningOrderArray &list)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].Number == car)
            return i;
    }
    return -1;
}

std::optional<TRunningOrderArray> BuildRunningOrderRows(const RunningOrderInputs &in)
{
    const TArrayOfScoreboard &slots = in.trackAndPitOrder;
    if (slots.size() <= 1)
        return std::nullopt;
    RowBuilder builder(in);
    const qsizetype start = startSlot(in);
    const bool safetyStart = start > 1;
    // With 8 slots and start 4 this pass takes the active cars of slots 4 to 7, the next one those
    // of slots 1 to 3, and the last one the inactive cars of all slots, so no slot yields two
    // rows. An SC number begins with the service letter S, so listedFromStart drops the SC car
    // itself and the row behind it comes first.
    for (qsizetype j = start; j < slots.size(); ++j) {
        if (const TCompetitorInfo *c = builder.car(slots[j]); c && builder.listedFromStart(*c, safetyStart))
            builder.add(*c);
    }
    // The filters of listedFromStart belong to the first pass alone; these two passes test only
    // the car's status and, for the pit lane, the service numbers.
    if (safetyStart) {
        for (qsizetype j = 1; j < start; ++j) {
            if (const TCompetitorInfo *c = builder.car(slots[j]); c && isActive(*c))
                builder.add(*c);
        }
        for (qsizetype j = 1; j < slots.size(); ++j) {
            if (const TCompetitorInfo *c = builder.car(slots[j]);
                c && !isActive(*c) && !isServiceNumber(c->Number))
                builder.add(*c);
        }
    }
    return builder.take();
}

QString RunningOrderCaption(const QString &caption, bool paused, bool showLastCarOnLap,
                            const std::optional<QString> &lastCarOnLap)
{
    if (paused)
        return caption.contains(PausedPrefix) ? caption : PausedPrefix + caption;
    QString shown = caption;
    // The caption passed in may still carry the prefix from an earlier pause.
    shown.remove(PausedPrefix);
    if (showLastCarOnLap)
        shown = lastCarOnLap ? QStringLiteral("Last Car On Lap: ") + *lastCarOnLap
                             : QStringLiteral("Running Order");
    return shown;
}
