#pragma once

#include "session/CompetitorInfo.h"
#include "session/OrderRecords.h"
#include "session/SessionInfo.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One row of the running order window: a car as it runs on the track.
struct TRunningOrderDetail
{
    QString Number;
    QString Driver;
    QString TrackStatus; // flag letter at the car's last crossing
    QString Line;        // label of the last line crossed; pit-lane lines begin with "P"
    qint64 Elapsed = 0;  // ticks, elapsed session time of that crossing
    qint32 GapOnTrack = 0;
    qint32 Lap = 0;
    qint32 Position = 0;
    // Row number minus the car's place in the reference list: negative when it now runs further ahead.
    qint32 PositionChange = 0;
    QString Where; // "T" on the track, "P" in the pit lane
    QString ClassName;
    qint32 LapsSincePit = 0;
    qint32 LapsDown = 0;
    double LastLap = 0.0; // seconds, or the last lap's speed with "- Show Speed"
};

// Rows from index 1; entry 0 stays empty, so row numbers are list indexes. An empty list has not even
// entry 0 (no order taken yet).
using TRunningOrderArray = QList<TRunningOrderDetail>;

// The first index, counting from 0, whose Number equals car exactly; -1 when none. An empty number finds
// the empty entry 0.
qsizetype IndexOfCar(const QString &car, const TRunningOrderArray &list);

// The window's options the rebuild reads.
struct RunningOrderOptions
{
    bool hideInactive = false;         // "Hide Inactive"
    bool excludeEmergencyCars = false; // "Exclude Emergency (E) Cars"
    bool lastNameOnly = false;         // "- Last Name Only"
    bool showSpeed = false;            // "- Show Speed"
    bool liveRank = false;             // "Live Rank"
};

struct RunningOrderInputs
{
    const TArrayOfScoreboard &trackAndPitOrder; // slot 0 empty; each slot's Index points into competitors
    const DynArray<TCompetitorInfo> &competitors;
    const TSessionInfo &session; // the displayed session: flag, type, clock, ticks per ms
    qint32 liveTicksPerMs = 1;   // of the live session: last lap times into seconds
    RunningOrderOptions options;
    const QStringList &hiddenCars; // compared without regard to case
    // The frozen order, or the blend list while "BlendLine" is checked; empty: no position changes.
    const TRunningOrderArray &reference;
    bool windowVisible = true; // a hidden window takes the live rank
};

// The cars in the order they run: the track order then the pit lane, filtered. In a race under a caution
// (flag "U" or "Y") with an active car whose number holds "SC", the order starts behind the last such car,
// wraps round to the cars ahead of it and ends with the cars in the pit lane. None when the track-and-pit
// order holds no slot: the window keeps what it shows.
std::optional<TRunningOrderArray> BuildRunningOrderRows(const RunningOrderInputs &in);

// The caption after a rebuild: while paused "PAUSED - " in front once (and nothing else changes); else
// without it, and with "Show Last Car on Lap" the last car on the lead lap (empty: none) or "Running Order".
QString RunningOrderCaption(const QString &caption, bool paused, bool showLastCarOnLap,
                            const std::optional<QString> &lastCarOnLap);
