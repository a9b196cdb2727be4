#pragma once

#include "session/CompetitorInfo.h"
#include "session/LapRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

// One car of a pit lane monitor list. Times are ticks.
struct TPitLaneDetail
{
    QString Number;
    // The current driver, else first and last name; empty in frozen entries.
    QString Driver;
    // Live entries: the flag letter of the car's last crossing.
    QString TrackStatus;
    // The line last crossed; frozen entries: the frozen line, with "P" for a pit crossing.
    QString Line;
    qint64 Elapsed = 0;
    qint32 Gap = 0;
    qint32 Lap = 0; // laps completed
    // Live entries: the position in the session; frozen entries: the place in the crossing order.
    qint32 Position = 0;
    // Live entries: "T" while the car is "Active", else "P"; frozen entries: the crossing status.
    QString PitState;
    qint32 LapsSincePit = 0;
    qint32 LapsDown = 0;
    qint32 PitInTime = 0;
    qint32 PitOutTime = 0; // 0 while the car is in the pit lane
};

// 1-based: slot 0 stays empty; an empty list may also have no slot at all.
using TPitLaneArray = QList<TPitLaneDetail>;

// The monitor's options, the check items of its popup.
struct PitLaneOptions
{
    bool pause = false;
    bool showDetails = false;
    bool showDriver = false;
    bool shadedRows = true;
    bool hideInactive = false;
    bool sortByPitInTime = false;
    bool excludeOtherClasses = false;
    bool showAllCars = true;
    bool showLastStop = true;
};

// What the pit lane monitor shows, rebuilt from the session model: the cars in the pit lane (and in races
// the cars whose last stop is complete), and under yellow the order in which the cars crossed one line of
// one lap entry of LapDetails. Hidden cars are the monitor's own: hiding changes nothing in the model.
class PitLaneMonitorModel
{
public:
    static constexpr auto DefaultCaption = "Pit Lane Monitor";
    static constexpr int DefaultInterval = 500;
    static constexpr int FreezeInterval = 1000;

    PitLaneOptions options;
    TPitLaneArray PitLaneCars;
    TPitLaneArray FrozenCars;
    QStringList HiddenCars;
    // The freeze reference into LapDetails and its lap's crossing lists; -1: none. A new monitor refers to
    // the first list of the first lap entry.
    int FreezeLap = 0;
    int FreezeLine = 0;
    qint32 GapThreshold = 0; // ticks
    QString Caption = QString::fromLatin1(DefaultCaption);
    // The update timer's interval in ms; 0: no timed refreshes.
    int IntervalMs = DefaultInterval;
    // The caption follows the freeze only while the window floats.
    bool floating = true;
    // Set while the grid is being filled.
    bool fillBusy = false;

    // The refresh: the frozen list from the freeze reference (dropped for good once LapDetails lacks it),
    // then the live list. True when the live list was rebuilt (not paused).
    bool refresh();
    // Rebuilds PitLaneCars; while paused only makes sure the caption says so. False while paused.
    bool UpdateCars();
    // Rebuilds FrozenCars from the crossing list (taken from LapDetails when it holds none); `now` is the
    // session's elapsed time in ticks.
    void FreezeCrossing(const TLineCrossings &crossings, qint64 now, int lapIndex, int lineIndex);
    // The caption the option items set: the frozen lap and time, else the plain caption.
    void optionsCaption();
    bool hasFrozenEntries() const { return FrozenCars.size() > 1; }

    // The session was cleared: both lists go, paused or not, and the caption is the plain one. The freeze
    // reference drops itself at the next refresh, which finds no lap entry.
    void clear();

    // Hides the car from both lists (the live list at the next rebuild); Undo shows every car again.
    void hideCar(const QString &number);
    void undo();

    // The first slot holding the car, from slot 0 up; -1 when none.
    static int IndexOfCar(const QString &number, const TPitLaneArray &list);

private:
    void addPaused();
};

// The car's entry into the pit lane that no passage records: its latest crossing of the pit-in line in its
// last laps, when that lies in a lap after its last passage's. After the chequered flag no passage is
// recorded, so a car that comes in then is in the pit lane since this crossing, not since its last stop.
// Null when the last passage is the latest entry, the car has none, or the track no pit-in line.
const TCrossingInfo *UnrecordedPitLaneEntry(const TCompetitorInfo &car);
// (stamp − start) days as ticks, truncated, saturated into 32 bits.
qint32 StampDifferenceTicks(double stamp, double start, int ticksPerMs);
// A followed car: its number is one of the comma list's.
bool IsFollowedCar(const QString &number, const QString &followedCars);
