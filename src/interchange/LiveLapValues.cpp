/*
 * Turns one recorded lap of a car into an ordered list of cell values with colours and flags.
 * LiveLapValues checks the car and the lap, then a short-lived LapValues goes through the items in
 * write order, its add methods appending to m_values. The input is the car, the options and a
 * LiveLapModel, which LiveLapModel::live fills from the session's globals. Gaps and differences
 * index the lap order by rank, with the first car in slot 1.
 */
#include "LiveLapValues.h"

#include "common/TimeText.h"
#include "common/Tokens.h"
#include "interchange/LapTimeCells.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/TrackRecords.h"
#include "session/TrackSettings.h"

namespace {

// The items by their place in LiveItems().
enum Item {
    Lap,
    Driver,
    LapTime,
    TrackStatus,
    TOD,
    ElapsedTime,
    Position,
    GapBehind,
    Diff,
    GapAhead,
    TopSpeed,
    Status,
    PitStatus,
    PitInTime,
    PitOutTime,
    LapsDown,
    DiffOnTrack,
    P2P,
    Tire
};

constexpr qint64 HourMs = 3600000;

// Works on one lap and is used once: values() appends to m_values, so a second call would list
// everything twice. Car, model and options are held by reference and must outlive the object.
class LapValues
{
public:
    LapValues(const TCompetitorInfo &car, int lap, const LiveLapModel &model, const LiveLapOptions &options)
        : m_car(car)
        , m_lap(lap)
        , m_record(car.LapList[lap])
        , m_model(model)
        , m_options(options)
    {
    }

    QList<LiveLapValue> values()
    {
        add(Lap, CellValue(qint32(m_lap)));
        add(Driver, LiveDriverText(m_record.Driver, m_car, m_options.driverInitials));
        add(LapTime, timeText(m_record.LapTime, m_options.lapTimeMinutes));
        addTrackStatus();
        add(TOD, SecondsToTimeText(seconds(m_record.TOD), false, 0));
        add(TopSpeed, FixedSecondsText(topSpeed(), m_model.decimals));
        add(ElapsedTime, timeText(m_record.ElapsedTime, m_options.elapsedTimeMinutes));
        addPosition();
        add(Status, m_record.LapStatus);
        if (m_options.colorCells)
            m_values.last().fill = m_record.LapStatus == u"P" ? clRed : clWhite;
        addPit();
        add(LapsDown, QString::number(m_record.LeaderLap - m_lap));
        addDiffOnTrack();
        add(P2P, QString::number(m_record.PushToPass));
        addTire();
        addGapBehind();
        addDiff();
        // The following car may complete a lap only after this car's values were taken, so the gap
        // of the lap before is worked out again here. Lap 2 goes back to lap 1; lap 1 does not go
        // back to entry 0.
        if (m_lap >= 2) {
            addGapAhead(m_lap - 1, m_car.LapList[m_lap - 1]);
            m_values.last().onlyOverPending = true;
        }
        addGapAhead(m_lap, m_record);
        return m_values;
    }

private:
    // A negative lap stands for the lap at hand. The returned reference points into m_values, so
    // colours and flags must be set before the next add, which may move the list.
    LiveLapValue &add(Item item, std::optional<CellValue> value, int lap = -1)
    {
        m_values.append({item, lap < 0 ? m_lap : lap, std::move(value)});
        return m_values.last();
    }
    // The item still enters the list to carry its caption flag. This differs from an empty text,
    // which is a value.
    void nothing(Item item, bool caption, int lap = -1)
    {
        add(item, std::nullopt, lap).timingCaption = caption;
    }

    double seconds(qint64 ticks) const { return TickSeconds(ticks, m_model.ticksPerMs); }

    QString timeText(qint64 ticks, bool minutes) const
    {
        return minutes ? SecondsToTimeText(seconds(ticks), false, m_model.decimals)
                       : FixedSecondsText(seconds(ticks), m_model.decimals);
    }

    void addTrackStatus()
    {
        LiveLapValue &value = add(TrackStatus, m_record.TrackStatus);
        if (!m_options.colorCells)
            return;
        value.fill = m_record.TrackStatus.startsWith(u'G')   ? clLime
                     : m_record.TrackStatus.startsWith(u'Y') ? clYellow
                                                             : clWhite;
    }

    // Takes the fastest section that has a length, a type containing 'T' and a time within the
    // limits; with none the result is 0. Length per tick is scaled to an hour: 0.1 over 1800 ticks
    // at 1 tick per ms is 0.1 / 1800 * 3600000 = 200, or about 321.9 when metric turns miles into
    // kilometres.
    double topSpeed() const
    {
        double fastest = 0;
        const qsizetype count = std::min(m_record.Sections.size(), m_model.track.SectionList.size());
        for (qsizetype i = 0; i < count; ++i) {
            const TSectionData &section = m_model.track.SectionList[i];
            const qint64 time = m_record.Sections[i].SectionTime;
            if (section.Length > 0 && section.Type.contains(u'T') && time > 0 && time < HourMs)
                fastest = std::max(fastest,
                                   section.Length / double(time) * HourMs * std::max(m_model.ticksPerMs, 1));
        }
        return m_model.metric ? fastest * 1.609344 : fastest;
    }

    void addPosition()
    {
        const int position = m_options.byClass ? m_record.ClassRank : m_record.Rank;
        // A rank below 1 gives no value, and only a missing class rank asks for the timing
        // caption.
        if (position > 0)
            add(Position, CellValue(qint32(position)));
        else
            nothing(Position, m_options.byClass);
    }

    // The elapsed time of a crossing of the lap at a pit timeline, when it is a pit crossing.
    std::optional<qint64> pitCrossing(int index, const QString &timeline) const
    {
        // The index counts only when the timeline at that place has the expected name. A lap may
        // hold fewer crossings than the track has timelines, hence the second bound.
        if (index < 0 || index >= m_model.track.TimeLines.size() ||
            m_model.track.TimeLines[index].Name != timeline || index >= m_record.Crossings.size())
            return std::nullopt;
        const TCrossingInfo &crossing = m_record.Crossings[index];
        if (crossing.ElapsedTime > 0 && crossing.CrossingStatus == u"P")
            return crossing.ElapsedTime;
        return std::nullopt;
    }

    void addPit()
    {
        const std::optional<qint64> in = pitCrossing(m_model.pitLaneStartIndex, m_model.pitInTimeline);
        const std::optional<qint64> out = pitCrossing(m_model.pitLaneEndIndex, m_model.pitOutTimeline);
        // Either sign is enough: a lap without the P status still counts as a pit lap when it has
        // a pit-in crossing.
        if (m_record.LapStatus == u"P" || in) {
            LiveLapValue &value = add(PitStatus, QStringLiteral("1"));
            if (m_options.colorCells)
                value.fill = clRed;
        } else {
            nothing(PitStatus, false);
        }
        add(PitInTime, in ? std::optional<CellValue>(SecondsToTimeText(seconds(*in), false, m_model.decimals))
                          : std::nullopt);
        add(PitOutTime,
            out ? std::optional<CellValue>(SecondsToTimeText(seconds(*out), false, m_model.decimals))
                : std::nullopt);
    }

    // Compares the car's elapsed time with the leader's at lap LeaderLap, not at the same lap
    // number. With LeaderLap 20 on the car's lap 18, 1810.5 s against the leader's 1800.0 s at lap
    // 20 gives 10.5. Pit laps and the first-ranked car get no value.
    void addDiffOnTrack()
    {
        const int leaderLap = m_record.LeaderLap;
        const TCompetitorInfo *leader = nullptr;
        if (m_record.LapStatus != u"P" && m_record.Rank >= 2 && leaderLap >= 0 &&
            leaderLap < m_model.lapOrder.size() && m_model.lapOrder[leaderLap].size() >= 2)
            leader = m_model.findCar(m_model.lapOrder[leaderLap][1].Number);
        if (!leader || leaderLap >= leader->LapList.size()) {
            nothing(DiffOnTrack, false);
            return;
        }
        const double behind = seconds(m_record.ElapsedTime - leader->LapList[leaderLap].ElapsedTime);
        add(DiffOnTrack, FixedSecondsText(behind, m_model.decimals));
    }

    void addTire()
    {
        LiveLapValue &value = add(Tire, m_record.TireType);
        // Without the return for an empty type, at(0) below would read out of range.
        if (!m_options.colorCells || m_record.TireType.isEmpty())
            return;
        switch (m_record.TireType.at(0).unicode()) {
        case u'A':
            value.fill = m_model.alternateTireColor;
            value.font = ReadableTextColor(m_model.alternateTireColor, clWhite);
            break;
        case u'P':
            value.fill = clBlack;
            value.font = clWhite;
            break;
        case u'W':
            value.fill = clAqua;
            value.font = clBlack;
            break;
        default:
            value.fill = clWhite;
            value.font = clBlack;
        }
    }

    // The cars of lap L in the order they completed it; none beyond the table.
    const DynArray<TLapInfo> *order(int lap) const
    {
        return lap >= 0 && lap < m_model.lapOrder.size() ? &m_model.lapOrder[lap] : nullptr;
    }

    bool sameClass(const TLapInfo &slot) const
    {
        const TCompetitorInfo *other = m_model.findCar(slot.Number);
        return other && other->Class == m_car.Class;
    }

    // Gives seconds as a number, not as text. The cast widens the first time before the
    // subtraction.
    CellValue gap(const DynArray<TLapInfo> &list, int later, int earlier) const
    {
        return CellValue(seconds(qint64(list[later].ElapsedTime) - list[earlier].ElapsedTime));
    }

    // Overall, this is how far the car trails the one in front of it in the lap's order: rank 3 at
    // 125.4 s with rank 2 at 123.1 s gives 2.3.
    void addGapBehind()
    {
        const int p = m_record.Rank;
        const DynArray<TLapInfo> *list = order(m_lap);
        if (m_options.byClass) {
            if (m_record.ClassRank < 2 || !list || p >= list->size() || p < 1) {
                nothing(GapBehind, false);
                return;
            }
            for (int i = p - 1; i >= 2; --i)
                if (sameClass((*list)[i])) {
                    add(GapBehind, gap(*list, p, i));
                    return;
                }
            add(GapBehind, QString()).timingCaption = true;
            return;
        }
        // The first car has nobody in front, so its empty text is expected and asks for no
        // caption; other ranks that fail the test do.
        if (p >= 2 && list && p < list->size() && (*list)[p].ElapsedTime > 0)
            add(GapBehind, gap(*list, p, p - 1));
        else
            add(GapBehind, QString()).timingCaption = p != 1;
    }

    // Measures the distance to the first car of the lap's order or, by class, to the first car of
    // the same class. A leader is compared with itself and gets 0.
    void addDiff()
    {
        const int p = m_record.Rank;
        const DynArray<TLapInfo> *list = order(m_lap);
        if (m_options.byClass) {
            if (m_record.ClassRank < 1 || !list || p < 1 || p >= list->size()) {
                nothing(Diff, true);
                return;
            }
            for (int i = 1; i < list->size(); ++i)
                if (sameClass((*list)[i])) {
                    add(Diff, gap(*list, p, i));
                    return;
                }
            add(Diff, QString()).timingCaption = true;
            return;
        }
        if (p >= 1 && list && list->size() >= 2 && p < list->size() && (*list)[1].ElapsedTime > 0)
            add(Diff, gap(*list, p, 1));
        else
            add(Diff, QStringLiteral("-")).timingCaption = true;
    }

    // The following car's time minus this car's. The rank comes from the record handed in, since
    // the car may have held another place on the lap before.
    void addGapAhead(int lap, const TLapTimes &record)
    {
        const int p = record.Rank;
        const DynArray<TLapInfo> *list = order(lap);
        if (m_options.byClass) {
            if (record.ClassRank < 1 || p < 1 || !list || p + 1 >= list->size()) {
                nothing(GapAhead, true, lap);
                return;
            }
            for (int i = p + 1; i < list->size(); ++i)
                if (sameClass((*list)[i])) {
                    add(GapAhead, gap(*list, i, p), lap);
                    return;
                }
            add(GapAhead, QString(), lap).timingCaption = true;
            return;
        }
        // The dash marks a gap not known yet: when rank 4 completes lap 10 and slot 5 is still
        // absent or without a time, lap 10 gets "-". The values of lap 11 then carry lap 10's gap
        // again, to go over that dash.
        if (p >= 1 && list && p + 1 < list->size() && (*list)[p + 1].ElapsedTime > 0)
            add(GapAhead, gap(*list, p + 1, p), lap);
        else
            add(GapAhead, QStringLiteral("-"), lap).timingCaption = true;
    }

    const TCompetitorInfo &m_car;
    const int m_lap;
    const TLapTimes &m_record;
    const LiveLapModel &m_model;
    const LiveLapOptions &m_options;
    QList<LiveLapValue> m_values;
};

} // namespace

// The lap order and the track are referred to, while the pit, unit and colour fields are copied at
// the call. The lookup's pointer leads into LiveCompetitors itself, not to a copy.
LiveLapModel LiveLapModel::live()
{
    return {LapOrderTable,
            [](const QString &number) -> const TCompetitorInfo * {
                const qint32 index = FindCompetitor(number);
                return index >= 0 ? &LiveCompetitors[index] : nullptr;
            },
            Track,
            PitLaneStartIndex,
            PitLaneEndIndex,
            PitInTimeline,
            PitOutTimeline,
            LiveSessionInfo.TicksPerMs,
            LiveSessionInfo.Decimals,
            bool(LiveSessionInfo.Metric),
            AlternateTireColor};
}

QString LiveDriverText(const QString &lapDriver, const TCompetitorInfo &car, bool initials)
{
    // This fallback comes before the initials, so the car's own name is written in full even when
    // initials are chosen.
    if (lapDriver.isEmpty())
        return QString(car.FirstName + u' ' + car.LastName).trimmed();
    // "Jane Doe" becomes "JD"; a single word leaves rest empty and falls through to the whole
    // text.
    if (initials) {
        QString rest = lapDriver;
        const QString first = GetNextToken(QStringLiteral(" "), rest);
        if (!first.isEmpty() && !rest.isEmpty())
            return QString(first.at(0)) + rest.at(0);
    }
    return lapDriver;
}

QList<LiveLapValue> LiveLapValues(const TCompetitorInfo &car, int lap, const LiveLapModel &model,
                                  const LiveLapOptions &options)
{
    // Must come before LapValues is built, because its constructor takes a reference to
    // LapList[lap].
    if (car.Number.isEmpty() || lap < 0 || lap >= car.LapList.size() || car.LapList[lap].LapTime <= 0)
        return {};
    return LapValues(car, lap, model, options).values();
}
