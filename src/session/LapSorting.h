#pragma once

#include "session/LapRecords.h"

#include <QList>
#include <vector>

// Laps without a time (LapTime 0) take this value, so they sort behind every timed lap and keep it.
constexpr int64_t NoLapTime = 3599999;

// Sorts values[0 .. last] ascending.
void SortIntegers(QList<int32_t> &values, int last);

// One lap of a car's time order: the time it sorts by (NoLapTime for a lap without a time) and its index in
// the car's lap list.
struct TLapByTime
{
    int64_t LapTime = 0;
    int32_t Index = 0;

    bool operator==(const TLapByTime &) const = default;
};

// A car's laps in time order: fastest first, laps without a time last (also where a real lap is slower),
// equal times in lap order. It holds each lap's time and index only, so keeping it up to date at every
// completed lap copies no lap record; between updates it keeps the times it was given, like a sorted copy.
class LapTimeOrder
{
public:
    // Brings the order up to date with the laps: laps new at the end go in at their place, a lap whose time
    // changed moves, and a list shorter than the order is sorted anew. The result is always the order a full
    // sort of the laps gives. Laps before `from` are taken as unchanged since the last update (a completed
    // lap changes its own lap and those after it), so their times are not looked at again.
    void update(const TLapTimesArray &laps, qsizetype from = 0);
    // Sorts the laps anew (a loaded snapshot, a restored session).
    void rebuild(const TLapTimesArray &laps);

    qsizetype size() const { return m_laps.size(); }
    bool isEmpty() const { return m_laps.isEmpty(); }
    const TLapByTime &operator[](qsizetype i) const { return m_laps[i]; }
    QList<TLapByTime>::const_iterator begin() const { return m_laps.cbegin(); }
    QList<TLapByTime>::const_iterator end() const { return m_laps.cend(); }
    bool operator==(const LapTimeOrder &) const = default;

    // Copies of the laps in this order, each with the time it sorts by, as a snapshot stores them.
    TLapTimesArray records(const TLapTimesArray &laps) const;

private:
    void place(const TLapTimesArray &laps, qsizetype index);

    QList<TLapByTime> m_laps;
    std::vector<int64_t> m_timeOf; // the time each lap was placed with, by its index
};
