#pragma once

#include "session/CompetitorInfo.h"

#include <QList>
#include <QPair>
#include <QVariant>

// A stint is one run of a car between pit stops or driver changes. Each competitor keeps its stints in
// Stints, oldest first; the last is the current one and is open while its EndTime is 0. The operations
// keep the rows of the session database's Stints table in step with the lists.

using StintColumns = QList<QPair<QString, QVariant>>;

// The Stints table as the stint operations use it; the session database attaches its implementation.
// Rows are found by key columns joined by ";" ("SessionCode;Number;StartLap") with exact matches, a null
// QVariant matching an empty column. Every operation of one session's rows carries its SessionCode, so a
// database holding several sessions never has one session's stints edit another's.
class StintRows
{
public:
    virtual ~StintRows() = default;
    virtual bool isOpen() = 0;
    // The first matching row (in insertion order); 0 when none, -1 when the table cannot be read.
    virtual qint64 locate(const QString &keyFields, const QVariantList &values) = 0;
    virtual QVariant value(qint64 row, const QString &column) = 0;
    virtual bool insert(const StintColumns &columns) = 0;
    virtual bool update(qint64 row, const StintColumns &columns) = 0;
    virtual bool removeSession(const QString &sessionCode) = 0;
};

// The attached table; null while no session database is open (the lists are kept without rows).
extern StintRows *StintsTable;

// Opens a stint (closing the open one first) and returns its index; -1 when startLap is 0 and the car
// already has stints (nothing changes). Negative times, laps and TODs and ranks below 1 take the car's
// current values.
int StartStint(TCompetitorInfo &competitor, int32_t startTime, int32_t startLap, double startTOD,
               int32_t startRank);
// Refreshes a stint (index -1: the last), opening stint 0 when the car has none. An empty driver is the
// car's; a driver text with "/" does not replace a driver already set.
void UpdateStint(TCompetitorInfo &competitor, const QString &driver = QString(), int index = -1,
                 int32_t startTime = -1, int32_t startLap = -1, int32_t startRank = -1, double startTOD = -1);
// Closes a stint (index -1: the last); the end is cut to the session's end when one is known.
void EndStint(TCompetitorInfo &competitor, int32_t endTime = -1, int32_t endLap = -1, double endTOD = -1,
              int32_t endRank = -1, int index = -1);
// Lap counts, averages and best lap of every stint of the car.
void CalculateStintAverages(TCompetitorInfo &competitor);
// The same for the car's last stint alone: the only one a newly stored lap can join. Called when a completed
// lap is stored, which happens after the control-line crossing that refreshed the stint, so the lap (the
// chequered one above all) counts without waiting for a crossing that may never come.
void CalculateLastStintAverages(TCompetitorInfo &competitor);
// Writes every live competitor's stints; empty first drops the session's rows, leaving one row per stint.
void SaveStintsTable(bool empty);
// A driver change: the current stint ends and a new one starts with the car's current driver; a stint
// that has not run a lap yet (or none at all) is the new driver's from its start.
void UpdateLoggedDriver(TCompetitorInfo &competitor);
