/*
 * Applies a permutation of timeline indexes to a track's own lines and then, for the global Track
 * only, to the model data indexed by timeline: lap crossings, the cars' line indexes and the line
 * crossing lists. One mover per element type remembers which array storages it has handled, so an
 * array shared between laps is permuted once and stays shared.
 */
#include "session/TimelineOrder.h"

#include "session/ModelGlobals.h"
#include "session/RecordLayout.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

// Moves arrays indexed by timeline to their new indexes, once per storage: copies that share an array (a lap
// and the car's copy of it) share the moved one.
template <class T> class ListMover
{
public:
    explicit ListMover(const QList<int> &newIndex)
        : m_newIndex(newIndex)
    {
    }

    // An index outside the permutation, such as -1 for no line, comes back unchanged.
    int index(int i) const { return i >= 0 && i < m_newIndex.size() ? m_newIndex[i] : i; }

    void move(DynArray<T> &items)
    {
        if (items.isEmpty())
            return;
        const auto done = m_moved.find(items.begin());
        if (done != m_moved.end()) {
            items = done->second;
            return;
        }
        // The array can hold fewer items than there are lines, so the result grows to the highest
        // new index in use. With newIndex {2, 0, 1} and two items, item 0 goes to 2 and item 1 to
        // 0: the length becomes 3 and slot 1 holds a default item.
        qsizetype length = items.size();
        for (qsizetype i = 0; i < items.size(); ++i)
            length = std::max<qsizetype>(length, index(int(i)) + 1);
        std::vector<T> placed(static_cast<std::size_t>(length));
        for (qsizetype i = 0; i < items.size(); ++i)
            placed[std::size_t(index(int(i)))] = items[i];
        DynArray<T> result(std::move(placed));
        m_kept.push_back(items); // the old storage stays alive, so its address names it until the end
        m_moved.emplace(items.begin(), result);
        // The result is entered under its own address too. A record reached a second time already
        // holds the moved array, and permuting it again would put its items under the wrong lines.
        m_moved.emplace(result.begin(), result);
        items = result;
    }

private:
    const QList<int> &m_newIndex;
    std::map<const T *, DynArray<T>> m_moved;
    std::vector<DynArray<T>> m_kept;
};

// Walks records field by field and moves the crossings of every lap record it meets.
class LapCrossingMover
{
public:
    explicit LapCrossingMover(const QList<int> &newIndex)
        : mover(newIndex)
    {
    }

    template <class F> void operator()(int, const char *, F &value)
    {
        if constexpr (std::is_same_v<F, TLapTimes>) {
            mover.move(value.Crossings);
        } else if constexpr (layout::PackedRecord<F>) {
            F::fields(*this, value);
        } else if constexpr (layout::IsDynArray<F>::value) {
            if constexpr (layout::PackedRecord<typename F::value_type>) {
                for (auto &element : value)
                    (*this)(0, nullptr, element);
            }
        }
    }

    // The cars (with the team car's copy), the session's laps and the classes' laps.
    void moveInModel()
    {
        for (TCompetitorInfo &car : LiveCompetitors)
            (*this)(0, nullptr, car);
        (*this)(0, nullptr, TeamCar);
        (*this)(0, nullptr, LiveSessionInfo);
        (*this)(0, nullptr, TheoreticalBestLap);
        (*this)(0, nullptr, ReferenceLap);
        (*this)(0, nullptr, IdealLap);
        (*this)(0, nullptr, ClassLeaders);
        (*this)(0, nullptr, LapTemplate);
    }

    ListMover<TCrossingInfo> mover;
};

bool moves(const QList<int> &newIndex)
{
    for (int i = 0; i < newIndex.size(); ++i) {
        if (newIndex[i] != i)
            return true;
    }
    return false;
}

} // namespace

void ReorderTimeLines(TTrackData &track, const QList<int> &newIndex)
{
    // A permutation whose length differs from the line list is ignored, since it could not give
    // each line a place.
    if (!moves(newIndex) || newIndex.size() != track.TimeLines.size())
        return;
    // The lines go through a second array, because writing them in place would overwrite lines
    // that have not moved yet.
    std::vector<TTimeLine> placed(static_cast<std::size_t>(newIndex.size()));
    for (int i = 0; i < newIndex.size(); ++i)
        placed[std::size_t(newIndex[i])] = track.TimeLines[i];
    for (int i = 0; i < newIndex.size(); ++i)
        track.TimeLines[i] = std::move(placed[std::size_t(i)]);
    if (&track != &Track)
        return;

    LapCrossingMover crossings(newIndex);
    crossings.moveInModel();
    // These are single indexes rather than arrays indexed by timeline, so their values are mapped
    // instead of their positions.
    const auto followLines = [&crossings](TCompetitorInfo &car) {
        for (TTelemetryData *t : {&car.Telemetry, &car.PrevTelemetry}) {
            t->LastTimeLineIndex = crossings.mover.index(t->LastTimeLineIndex);
            t->TrackTimeLineIndex = crossings.mover.index(t->TrackTimeLineIndex);
        }
    };
    for (TCompetitorInfo &car : LiveCompetitors)
        followLines(car);
    followLines(TeamCar);
    ListMover<TLineCrossings> lineLists(newIndex);
    lineLists.move(TimelineCrossings);
    for (TLapDetails &details : LapDetails)
        lineLists.move(details.LineCrossings);
}
