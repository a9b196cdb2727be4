#pragma once

#include "platform/Clock.h"
#include "session/LapRecords.h"

#include <QDateTime>
#include <QList>
#include <QString>

class LineChartGrid;

// Index of the control line among the track's timelines; 0 when the track keeps none.
int ControlLineIndex();
// Whether the slot is a pre-start lap: its control line list holds a crossing whose status begins with "U".
bool IsUnflaggedLap(qsizetype slot);
// The leading pre-start slots.
qsizetype UnflaggedLapCount();
// The lap shown for a slot: pre-start slots get 0 or below, the first slot after them is lap 1.
qint64 LapLabel(qsizetype slot);

// Places each logged crossing in its lap slot of LapDetails, by the practice or the race rules, orders it
// among the crossings at its line and writes its cell. A car's last chart position is its LineChartLap.
class LineChartPlacement
{
public:
    static constexpr qsizetype MaxSlots = 10000;
    static constexpr qsizetype MaxCrossings = 10000;

    explicit LineChartPlacement(LineChartGrid &grid, const Clock &clock = Clock::system());

    void BuildChart(const QString &lineName, const QString &number, qint32 elapsedTime, qint32 lap,
                    const QString &trackStatus, const QString &crossingStatus, qint32 timeOfDay,
                    qint32 leaderLap);
    // Adds a slot when the time is later than the last slot's creation; relabels the slots and sizes the
    // grids.
    void AddLap(const QDateTime &time);
    // Empties LapDetails and the slots' creation times.
    void clear();

    LineChartGrid &grid() { return m_grid; }

private:
    // Each moves the slot to where the crossing goes and sets an empty list's first crossing; false when
    // the crossing is not placed.
    bool placeOutsideRace(qsizetype &slot, int line, const TCrossingInfo &crossing, qint32 carIndex);
    bool placeInRace(qsizetype &slot, int line, const TCrossingInfo &crossing, qint32 leaderLap,
                     qint32 carIndex);
    void insert(qsizetype slot, int line, const TCrossingInfo &crossing, qint32 carIndex);
    void addLapNow() { AddLap(m_clock.now()); }
    void labelSlot(qsizetype slot);

    LineChartGrid &m_grid;
    const Clock &m_clock;
    QList<QDateTime> m_created; // beside LapDetails: when each slot was added
};
