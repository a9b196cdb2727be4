#pragma once

#include "common/Colors.h"
#include "session/CompetitorInfo.h"
#include "session/LapRecords.h"
#include "session/OrderRecords.h"
#include "windows/race/RunningOrderRows.h"

#include <QStringList>
#include <functional>
#include <optional>

// The running order's caution tools: orders taken at one timing-line crossing of the lap details (the field
// frozen at a crossing, the starting grid, the restart order) and the blend list of cars leaving the pit
// lane. Pure functions over the lists; the window holds the lists and calls them.

// Which crossings a frozen, grid or restart order takes.
struct CarFilter
{
    QStringList hiddenCars;      // compared without regard to case
    bool requireCaution = false; // start grid and restart: only while the displayed flag is "Y"
    QString flag;                // the displayed session's track status
    bool hideInactive = false;   // "Hide Inactive"
    // The displayed status of a car, looked up without adding it; none when the car is not known.
    std::function<std::optional<QString>(const QString &number)> statusOf;

    // Not hidden; under a caution where required; a racing car's number (not empty, not F, M, S, W or X
    // first); with Hide Inactive a known car "Active" or "In Pit" exactly.
    bool passes(const QString &number) const;
};

// What an order taken at a crossing is for: the rows' gaps and position changes differ.
enum class CrossingOrder {
    Freeze,    // the crossing's gap on track
    StartGrid, // the gap to the first car over the line; position change against the frozen order
    Restart,   // the crossing's gap on track; position change against the frozen order
};

// The crossings of one line in one lap that pass the filter, in crossing order, as rows from index 1 (entry
// 0 empty). A row's Position is the crossing's place over the line; its Line is the line's label with "P"
// appended for a pit crossing. Positions are read up to the list's last crossing and never past its length.
TRunningOrderArray OrderFromCrossings(const TLineCrossings &crossings, CrossingOrder kind,
                                      const CarFilter &filter, const TRunningOrderArray &frozen);

// The crossing list of that line in that lap; null when the lap details do not reach it.
const TLineCrossings *CrossingsAt(const DynArray<TLapDetails> &laps, qsizetype lap, qsizetype line);

// The grid lap: the first lap whose first crossing of the start line carries a flag other than "U" (laps
// without a crossing there skipped); -1 when there is none or the line is not known.
int FindStartGridLap(const DynArray<TLapDetails> &laps, int startLine);
// The restart lap: the lap after the last lap whose first crossing of the control line was not green
// (searched from the last lap down); -1 when every lap from the second on was green.
int FindRestartLap(const DynArray<TLapDetails> &laps, int controlLine);

// "Freeze @ Lap n Line:SF at: t" (n the first car's lap + 1), or "Freeze @ Line:SF at: t" without rows.
QString FreezeCaption(const TRunningOrderArray &frozen, const QString &line, qint64 timeTicks,
                      qint32 ticksPerMs);
// "Start of Race:SF at: t", t the first crossing of the line.
QString StartGridCaption(const TLineCrossings &crossings, qint32 ticksPerMs);
// "Race Restart:SF on Lap n at t" (n the first car's lap as it is, t its crossing), or "Race Restart:SF".
QString RestartCaption(const TRunningOrderArray &order, const TLineCrossings &crossings, qint32 ticksPerMs);

// A competitor's row in the blend list.
TRunningOrderDetail BlendRow(const TCompetitorInfo &car);

// The car leading on track: among the cars of the order list, the most laps, then the furthest line of the
// lap, then the earliest crossing of it. Empty when the list names no competitor.
QString LeaderOnTrack(const TArrayOfScoreboard &order, const DynArray<TCompetitorInfo> &competitors);

// Turns the entries from index 1 to `last` (position 1 moves to the end) until position 1 holds the car, at
// most one full turn. True when it got there.
bool RotateTo(TRunningOrderArray &list, const QString &car, qsizetype last = -1);

// The cars that left the pit lane, each slotted in behind the car that was ahead of it on track. Entry 0
// stays empty; an empty list is not started and ignores every crossing.
struct BlendList
{
    TRunningOrderArray rows;

    bool isStarted() const { return !rows.isEmpty(); }
    void start() { rows = {TRunningOrderDetail{}}; }
    void clear() { rows.clear(); }

    // A pit-in crossing: the car goes to the end of the list. A car already listed moves there only while
    // the window shows an order; when it was first, the leader on track (asked only then) becomes first.
    void addAtPitIn(const TCompetitorInfo &car, bool orderHasRows,
                    const std::function<QString()> &leaderOnTrack);
    // A blend-line crossing: the car goes directly behind `priorCar` (none: the car is first on track, it
    // goes to position 1; an empty number finds entry 0). False, and the list unchanged, when the prior car
    // is not listed.
    bool blendAtLine(const TCompetitorInfo &car, const std::optional<QString> &priorCar);
};

// The car ahead of this one in the track-and-pit order; none when the car is first on track.
std::optional<QString> PriorCarOnTrack(const TCompetitorInfo &car, const TArrayOfScoreboard &trackAndPitOrder,
                                       const DynArray<TCompetitorInfo> &competitors);

// "Highlight Gap": a threshold typed in seconds as ticks; none when the text is no number or the ticks do
// not fit 32 bits.
std::optional<qint32> GapThresholdFromText(const QString &text, qint32 ticksPerMs);
// A threshold in seconds as the question and the item's caption show it.
QString GapThresholdText(qint32 ticks, qint32 ticksPerMs, int decimals);

// The window's options that its caption and colour tell.
struct RunningOrderMode
{
    bool liveRank = false;
    bool startGrid = false;
    bool restart = false;
    bool blendLine = false;
    bool excludeOtherClasses = false;
};

// The caption after an option changed, and the window colour it sets (none: unchanged): "Freeze on Lap n
// at t" on yellow while a frozen order is held, else "Running Order"; then " (Live Rank)", " Start Grid",
// "ReStart" (replacing the text), " BlendLine included" on blue, " - Exclude Other Classes".
struct ModeCaption
{
    QString caption;
    std::optional<TColor> windowColor;
};
ModeCaption RunningOrderModeCaption(const RunningOrderMode &mode, const TRunningOrderArray &frozen,
                                    qint32 ticksPerMs);
