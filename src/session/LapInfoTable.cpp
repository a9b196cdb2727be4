#include "session/LapInfoTable.h"

#include "common/Saturate.h"
#include "session/ModelGlobals.h"
#include "session/OrderView.h"

#include <algorithm>
#include <limits>
#include <set>
#include <utility>
#include <vector>

namespace {

// Rows for more laps than any race runs would only come from a wild lap count.
constexpr qint32 MaxLapRows = 10000;

// Rows whose laps the completed-lap handler wrote since the table was last built or brought up to date.
std::set<qint32> notedRows;
// The field the rows were sized for when the table was last built; -1 before the first build.
qsizetype rowsSizedForCars = -1;
// The rows the last build sized the table for: each gets its slot per car as it is filled.
qsizetype rowsToSize = 0;
// Per car in list order, its number and the length of its lap list when the table was last built or brought
// up to date: a lap record added since (a car's laps are listed ahead of its running) may take a row's
// unplaced slot, and a row holds the last car in list order of those its slot fits.
std::vector<std::pair<QString, qsizetype>> lapsListed;
// Rows whose leader's record in LapTemplate has no lap time: each fill takes the leader's record anew.
std::set<qint32> openLeaderRows;
// A change to every lap (their flags stamped anew, every lap ordered by time): the next update builds whole.
bool wholeWanted = false;
// Per row, the stamp of its last fill; the counter only grows, so a stamp once read is never given again.
std::vector<quint64> rowStamps;
quint64 lastStamp = 0;

void stampRow(qsizetype k)
{
    if (std::size_t(k) >= rowStamps.size())
        rowStamps.resize(std::size_t(k) + 1);
    rowStamps[std::size_t(k)] = ++lastStamp;
}

void fill(TLapInfo &entry, const TCompetitorInfo &car, const TLapTimes &lap)
{
    entry.Number = car.Number;
    entry.TrackStatus = lap.TrackStatus;
    entry.LapStatus = lap.LapStatus;
    entry.ElapsedTime = SaturatingTrunc<qint32>(double(lap.ElapsedTime));
    entry.LapMark = lap.LapMark;
}

void clearCar(TLapInfo &entry)
{
    entry.Number.clear();
    entry.TrackStatus.clear();
    entry.LapStatus.clear();
    entry.ElapsedTime = 0;
}

// Rows for the scheduled laps or the leader's laps, whichever is more.
qint32 wantedRows()
{
    return std::clamp(std::max(LiveSessionInfo.TotalLaps, ResultsOrder[1].Value), 0, MaxLapRows - 1) + 1;
}

void clearCars(DynArray<TLapInfo> &row)
{
    for (TLapInfo &entry : row)
        entry.Number.clear();
}

// Only a race with cars and a leader has a table.
bool raceWithLeader()
{
    return LiveSessionInfo.RunType == u"R" && ResultsOrder.size() >= 2 && !LiveCompetitors.isEmpty();
}

// The table lacks a row for the scheduled laps or the leader's laps.
bool tableShortOfRace()
{
    const qsizetype held = LapOrderTable.size();
    return held <= LiveSessionInfo.TotalLaps || held <= ResultsOrder[1].Value;
}

// Grows the table to the scheduled laps or the leader's laps, whichever is more; rows are never shortened.
// Each row gets its slot per car, emptied, only as it is filled (sizeRows): a row of a long race is an
// allocation of its own, and a stepped build sizes a step's rows, not the whole table at once.
void sizeTable()
{
    rowsSizedForCars = LiveCompetitors.size();
    rowsToSize = 0;
    if (!tableShortOfRace())
        return;
    const qint32 rows = wantedRows();
    if (LapOrderTable.size() < rows)
        LapOrderTable.setLength(rows);
    rowsToSize = LapOrderTable.size();
}

// The rows from `first` to before `end` that sizeTable left to size get a slot per car, all emptied.
void sizeRows(qsizetype first, qsizetype end)
{
    const qsizetype slots = LiveCompetitors.size() + 1;
    for (qsizetype k = first; k < std::min(end, rowsToSize); ++k) {
        LapOrderTable[k].setLength(slots);
        clearCars(LapOrderTable[k]);
        stampRow(k);
    }
}

// The first leader stored for a lap stays, even when a reorder makes another car its leader; one stored
// without a lap time is taken anew.
void takeLeaderLap(qsizetype k, const TLapTimes &lap)
{
    if (LapTemplate.size() < LapOrderTable.size())
        LapTemplate.setLength(LapOrderTable.size());
    if (LapTemplate[k].LapTime < 1)
        LapTemplate[k] = lap;
}

bool placed(const TCompetitorInfo &car, qsizetype k, qint32 pos)
{
    return car.LapList.isValidIndex(k) && car.LapList[k].Rank == pos;
}

void noteOpenLeader(qsizetype k, bool led)
{
    if (led && LapTemplate[k].LapTime < 1)
        openLeaderRows.insert(qint32(k));
    else
        openLeaderRows.erase(qint32(k));
}

void takeLeaderLapsAnew(qsizetype k)
{
    bool led = false;
    for (const TCompetitorInfo &car : LiveCompetitors) {
        if (placed(car, k, 1)) {
            takeLeaderLap(k, car.LapList[k]);
            led = true;
        }
    }
    noteOpenLeader(k, led);
}

void noteListedLaps()
{
    lapsListed.resize(std::size_t(LiveCompetitors.size()));
    for (qsizetype i = 0; i < LiveCompetitors.size(); ++i)
        lapsListed[std::size_t(i)] = {LiveCompetitors[i].Number, LiveCompetitors[i].LapList.size()};
}

void fillRowFromRanks(qsizetype k)
{
    stampRow(k);
    DynArray<TLapInfo> &row = LapOrderTable[k];
    qint32 top = 0;
    bool led = false;
    // Positions run from 0 to the number of cars: a larger rank from the feed would size every row by it.
    const qsizetype fieldSize = LiveCompetitors.size();
    for (const TCompetitorInfo &car : LiveCompetitors) {
        if (!car.LapList.isValidIndex(k))
            continue;
        const TLapTimes &lap = car.LapList[k];
        const qint32 pos = lap.Rank;
        if (pos < 0 || pos > fieldSize)
            continue;
        top = std::max(top, pos);
        if (row.size() <= pos)
            row.setLength(pos + 1);
        fill(row[pos], car, lap);
        if (pos != 1)
            continue;
        takeLeaderLap(k, lap);
        led = true;
    }
    noteOpenLeader(k, led);
    for (qsizetype p = top + 1; p < row.size(); ++p) {
        clearCar(row[p]);
        row[p].FullElapsedTime = 0;
    }
}

const TLapTimes *timedLap(const TCompetitorInfo &car, qint32 lap)
{
    if (!car.LapList.isValidIndex(lap) || car.LapList[lap].ElapsedTime < 1)
        return nullptr;
    return &car.LapList[lap];
}

// Cars with a time for the lap by that time, equal times and the others in list order. Insert, don't
// std::sort: a car without a time is passed by every timed car inserted after it, which is no total order.
std::vector<qint32> carsByLapTime(qint32 lap)
{
    // Elapsed time of each car at the end of the lap; 0 when it has no such lap, like a lap without a time.
    std::vector<qint64> times;
    times.reserve(std::size_t(LiveCompetitors.size()));
    for (const TCompetitorInfo &car : LiveCompetitors)
        times.push_back(car.LapList.isValidIndex(lap) ? car.LapList[lap].ElapsedTime : 0);

    std::vector<qint32> order;
    order.reserve(times.size());
    for (qint32 i = 0; i < qint32(times.size()); ++i) {
        order.push_back(i);
        const qint64 own = times[std::size_t(i)];
        if (own < 1)
            continue;
        for (std::size_t j = order.size() - 1; j > 0; --j) {
            const qint64 before = times[std::size_t(order[j - 1])];
            if (before != 0 && before <= own)
                break;
            std::swap(order[j], order[j - 1]);
        }
    }
    return order;
}

void sortLap(qint32 lap)
{
    if (LapOrderTable.size() <= lap)
        LapOrderTable.setLength(lap + 1);
    stampRow(lap);
    const std::vector<qint32> order = carsByLapTime(lap);
    DynArray<TLapInfo> &row = LapOrderTable[lap];
    if (row.size() < LiveCompetitors.size() + 1)
        row.setLength(LiveCompetitors.size() + 1);
    // A row longer than the field (kept from a larger field) has no car for its last slots.
    for (qsizetype p = 1; p < row.size(); ++p) {
        TCompetitorInfo *car =
            std::size_t(p) <= order.size() ? &LiveCompetitors[order[std::size_t(p - 1)]] : nullptr;
        if (car && timedLap(*car, lap)) {
            TLapTimes &own = car->LapList[lap];
            fill(row[p], *car, own);
            own.Rank = qint32(p);
        } else {
            clearCar(row[p]);
        }
    }
}

} // namespace

void BuildLapInfoTable(bool SortByTime)
{
    if (!BeginLapInfoTable())
        return;
    if (SortByTime) {
        sizeRows(0, LapOrderTable.size());
        SortLapInfoByLap(-1);
        return;
    }
    qsizetype next = 0;
    FillLapInfoTableRows(next, std::numeric_limits<qsizetype>::max());
}

bool BeginLapInfoTable()
{
    if (!raceWithLeader())
        return false;
    notedRows.clear();
    openLeaderRows.clear();
    wholeWanted = false;
    noteListedLaps();
    sizeTable();
    return true;
}

bool FillLapInfoTableRows(qsizetype &next, qsizetype rows)
{
    const qsizetype end = next + std::clamp<qsizetype>(LapOrderTable.size() - next, 0, rows);
    sizeRows(next, end);
    for (; next < end; ++next)
        fillRowFromRanks(next);
    return next < LapOrderTable.size();
}

quint64 LapOrderRowStamp(qsizetype Row)
{
    return Row >= 0 && std::size_t(Row) < rowStamps.size() ? rowStamps[std::size_t(Row)] : 0;
}

void NoteLapForLapInfoTable(qint32 Lap)
{
    if (Lap >= 0 && Lap < MaxLapRows)
        notedRows.insert(Lap);
}

void RebuildLapInfoTableWhole()
{
    wholeWanted = true;
}

void UpdateLapInfoTable()
{
    std::set<qint32> rows = std::exchange(notedRows, {});
    if (!raceWithLeader())
        return;
    // A table not built yet, built for another field or car order, or short of the race's laps is built
    // whole: a build that sizes the table gives every row its slots anew, and a row's unplaced slot holds
    // the last car in list order without a place.
    const qsizetype held = LapOrderTable.size();
    const auto sameCar = [](const TCompetitorInfo &car, const std::pair<QString, qsizetype> &listed) {
        return car.Number == listed.first;
    };
    if (held == 0 || rowsSizedForCars != LiveCompetitors.size() || wholeWanted || tableShortOfRace() ||
        !std::equal(LiveCompetitors.begin(), LiveCompetitors.end(), lapsListed.begin(), lapsListed.end(),
                    sameCar)) {
        BuildLapInfoTable(false);
        return;
    }
    for (qsizetype i = 0; i < LiveCompetitors.size(); ++i) {
        const qsizetype listed = LiveCompetitors[i].LapList.size();
        qsizetype &before = lapsListed[std::size_t(i)].second;
        for (qsizetype k = std::min(before, listed); k < std::max(before, listed) && k < held; ++k)
            rows.insert(qint32(k));
        before = listed;
    }
    for (const qint32 k : rows) {
        if (k >= held)
            break;
        fillRowFromRanks(k);
    }
    for (const qint32 k : std::set<qint32>(openLeaderRows))
        if (!rows.contains(k))
            takeLeaderLapsAnew(k);
}

void SortLapInfoByLap(qint32 Lap)
{
    if (Lap >= MaxLapRows)
        return;
    if (Lap >= 0) {
        sortLap(Lap);
        // The ranks written may place a car without a time for the lap elsewhere than this order does.
        NoteLapForLapInfoTable(Lap);
        return;
    }
    wholeWanted = true;
    for (qint32 k = 1; k < LapOrderTable.size(); ++k)
        sortLap(k);
}
