#include "session/TrackStatusLists.h"

#include "common/AsciiCase.h"
#include "common/Saturate.h"
#include "session/InsertionOrder.h"
#include "session/TrackSettings.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

enum class Place { None, Track, PitLane };

Place placeOf(const TCompetitorInfo &car)
{
    if (car.CarNumber.isEmpty())
        return Place::None;
    if (car.Status == u"Active")
        return Place::Track;
    if (toUpperAscii(car.Status) != u"IN PIT")
        return Place::None;
    // In the pit by status, but its latest line says it is back on the track.
    const QString &line = car.Telemetry.LastLine;
    if ((!line.isEmpty() && line == BlendLine) ||
        (!line.isEmpty() && !line.startsWith(u'P') && line != u"SFP") || line.startsWith(u"PT") ||
        line.startsWith(u"PSS"))
        return Place::Track;
    return car.Number != u"PPS" ? Place::PitLane : Place::None;
}

bool ovalQualifying()
{
    return Track.Oval && LiveSessionInfo.RunType == u"Q";
}

// When the car crossed its latest line: the crossing stamp in ms in oval qualifying, else the session time.
qint64 crossingKey(const TCompetitorInfo &car)
{
    if (ovalQualifying())
        return SaturatingTrunc<qint64>(car.LastCrossingStamp * 86400000.0);
    return car.Telemetry.LastCrossingTime;
}

// When the latest line is itself a track line, it is where the car is on the track.
void correctTrackLine(TCompetitorInfo &car)
{
    TTelemetryData &sample = car.Telemetry;
    const qint32 last = sample.LastTimeLineIndex;
    if (sample.TrackTimeLineIndex != last && Track.TimeLines.isValidIndex(last) &&
        Track.TimeLines[last].TrackLine == Track.TimeLines[last].Name)
        sample.TrackTimeLineIndex = last;
}

// What the track placing reads of a car, taken once it is classified.
struct TrackKey
{
    qint32 line; // the track line it last crossed
    qint32 rank;
    qint64 crossing; // when it crossed it
};

// A goes ahead of B: further round the lap, or at the same line crossed earlier; without crossing times
// the better rank.
constexpr auto aheadOnTrack = [](const TrackKey &a, const TrackKey &b) {
    if (a.line != b.line)
        return AheadIf(a.line > b.line);
    if (a.crossing < b.crossing)
        return Placing::Ahead;
    return AheadIf(a.crossing <= 0 && b.crossing <= 0 && a.rank < b.rank);
};

// Without negative crossing times the rule is an order: line, crossing time, and the rank of cars at the
// same line without one.
constexpr auto trackSortKey = [](const TrackKey &key) -> std::optional<SortValue> {
    if (key.crossing < 0)
        return std::nullopt;
    return SortValue{-qint64(key.line), key.crossing, key.crossing == 0 ? key.rank : 0};
};

qint64 lastPitInTime(const TCompetitorInfo &car)
{
    return car.PitStopList.isEmpty() ? 0 : car.PitStopList.last().StartTime;
}

bool earlierPitIn(const TCompetitorInfo &a, const TCompetitorInfo &b)
{
    const qint64 pitInA = lastPitInTime(a);
    const qint64 pitInB = lastPitInTime(b);
    return pitInA > 0 && (pitInB == 0 || pitInA < pitInB);
}

// Position in the pit lane: past the pit-lane start before cars short of it, then the further line, then
// the later telemetry arrival behind.
bool aheadInPitLane(const TCompetitorInfo &a, const TCompetitorInfo &b)
{
    const qint32 lineA = a.Telemetry.TrackTimeLineIndex;
    const qint32 lineB = b.Telemetry.TrackTimeLineIndex;
    const bool pastA = lineA >= PitLaneStartIndex;
    const bool pastB = lineB >= PitLaneStartIndex;
    if (pastA != pastB)
        return pastA;
    if (lineA != lineB)
        return lineA > lineB;
    return b.Telemetry.ArrivalTime > a.Telemetry.ArrivalTime;
}

class TrackLists
{
public:
    TrackLists(const OrderView &view, bool mergePitLane)
        : m_view(view)
        , m_cars(view.competitors)
        , m_mergePitLane(mergePitLane)
    {
    }

    void build()
    {
        classify();
        // Placed by insertion: the rule keeps ties in list order and is no total order.
        PlaceByInsertion(m_track, TrackOrder, aheadOnTrack, trackSortKey);
        m_trackCount = m_track.writeTo(TrackOrder);
        PitLaneOrder.setLength(m_pitCount + 1);
        TrackAndPitOrder.setLength(m_trackCount + m_pitCount + 1);
        placeTrackCars();
        placePitCars();
        if (m_cars.isValidIndex(TeamCarIndex))
            TeamCar = m_cars[TeamCarIndex];
    }

private:
    void classify()
    {
        for (qsizetype i = 0; i < m_cars.size(); ++i) {
            TCompetitorInfo &car = m_cars[i];
            car.TrackPosition = 0;
            switch (placeOf(car)) {
            case Place::Track:
                m_maxLap = std::max(m_maxLap, car.CrossingLap);
                correctTrackLine(car);
                m_track.add(qint32(i), {car.Telemetry.TrackTimeLineIndex, car.Rank, crossingKey(car)});
                break;
            case Place::PitLane:
                insertPitCar(qint32(i));
                break;
            case Place::None:
                break;
            }
        }
    }

    void insertPitCar(qint32 index)
    {
        const qint32 n = ++m_pitCount;
        append(PitLaneOrder, n, index);
        for (qint32 j = n; j > 1; --j) {
            TScoreboard &slot = PitLaneOrder[j];
            TScoreboard &before = PitLaneOrder[j - 1];
            const TCompetitorInfo &a = m_cars[slot.Index];
            const TCompetitorInfo &b = m_cars[before.Index];
            // Merged, every adjacent pair down to the top is compared once per car.
            if (m_mergePitLane) {
                if (earlierPitIn(a, b))
                    std::swap(slot.Index, before.Index);
            } else if (aheadInPitLane(a, b)) {
                std::swap(slot.Index, before.Index);
            } else {
                break;
            }
        }
    }

    static void append(TArrayOfScoreboard &order, qint32 slot, qint32 index)
    {
        if (order.size() <= slot)
            order.setLength(slot + 1);
        order[slot].Index = index;
    }

    // Track cars without a completed lap: on lap 1 once they have a time or were seen after the start.
    void settleCrossingLap(TCompetitorInfo &car) const
    {
        if (car.Laps >= 1)
            return;
        if (ovalQualifying() && !LiveSessionInfo.TrackStatus.isEmpty())
            car.CrossingLap = LiveSessionInfo.TrackStatus.startsWith(u'G') ? 1 : 0;
        else if (car.ElapsedTime > 0 || (LiveSessionInfo.StartDateTime > 0 &&
                                         car.Telemetry.ArrivalTime > LiveSessionInfo.StartDateTime))
            car.CrossingLap = 1;
        else if (car.CrossingLap < 1)
            car.CrossingLap = 0;
    }

    bool isRoadLeader(const TCompetitorInfo &car) const
    {
        const TArrayOfScoreboard &running = m_view.runningOrder;
        if (m_view.sessionInfo.TrackStatus != u"U" && running[1].Value >= 1)
            return car.CrossingLap >= m_maxLap;
        return car.Rank == 1;
    }

    void place(qint32 pos, const TScoreboard &slot)
    {
        TrackAndPitOrder[pos].Index = slot.Index;
        TrackAndPitOrder[pos].Value = slot.Value;
        m_cars[slot.Index].TrackPosition = pos;
    }

    // Laps down on the first car of the list, counted only when the car is also behind it on the road.
    void updateLapsBehind(TCompetitorInfo &car) const
    {
        const qint32 first = TrackAndPitOrder[1].Index;
        if (!m_cars.isValidIndex(first))
            return;
        const TCompetitorInfo &leader = m_cars[first];
        const qint32 line = car.Telemetry.LastTimeLineIndex;
        const qint32 leaderLine = leader.Telemetry.LastTimeLineIndex;
        if (car.Laps < leader.Laps &&
            (line < leaderLine || (line == leaderLine && car.LastLineTime > leader.LastLineTime)))
            car.LapsBLeader = leader.Laps - car.Laps;
    }

    // In a race the list starts with the leader on the road; the cars further round the lap than the
    // leader follow the cars behind it.
    void placeTrackCars()
    {
        const bool race = m_view.sessionInfo.RunType == u"R" && m_view.runningOrder.size() > 1;
        qint32 leaderSlot = 0;
        for (qint32 k = 1; k <= m_trackCount; ++k) {
            TScoreboard &slot = TrackOrder[k];
            TCompetitorInfo &car = m_cars[slot.Index];
            settleCrossingLap(car);
            slot.Value = car.Telemetry.TrackTimeLineIndex;
            if (race && leaderSlot == 0) {
                if (isRoadLeader(car)) {
                    place(1, slot);
                    m_pos = 1;
                    leaderSlot = k;
                }
                continue;
            }
            place(++m_pos, slot);
            updateLapsBehind(car);
        }
        if (leaderSlot > 0) {
            for (qint32 k = 1; k < leaderSlot; ++k)
                place(++m_pos, TrackOrder[k]);
        } else if (race) {
            // No leader on the road (the car ranked first is in the pit lane): the track order unrotated.
            for (qint32 k = 1; k <= m_trackCount; ++k)
                place(++m_pos, TrackOrder[k]);
        }
    }

    void placePitCars()
    {
        for (qint32 k = 1; k <= m_pitCount; ++k) {
            TScoreboard &slot = PitLaneOrder[k];
            slot.Value = m_cars[slot.Index].CrossingLap;
            place(++m_pos, slot);
        }
    }

    const OrderView &m_view;
    ArrayOfCompetitors &m_cars;
    const bool m_mergePitLane;
    PlacingLists<TrackKey> &m_track = PlacingLists<TrackKey>::forThisThread(m_cars.size()); // the track cars
    qint32 m_trackCount = 0;
    qint32 m_pitCount = 0;
    qint32 m_maxLap = 0;
    qint32 m_pos = 0;
};

} // namespace

void UpdateTrackStatusLists(bool MergePitLane, const OrderView &view)
{
    if (view.competitors.isEmpty())
        return;
    TrackLists(view, MergePitLane).build();
}
