#pragma once

#include "session/FlagRecords.h"
#include "storage/DbRow.h"

class DbTable;

// What the heartbeat and the flag message share about flag periods.

// The flag letters the flag message knows, with their texts ("GREEN" ...); empty for any other.
QString FlagText(QChar letter);

// Copies the session's flag totals into a period (times as whole ticks) and, when slot 1 of the results
// order holds a car, its current lap as the leader's lap.
void CopySessionTotals(TFlagInfo &period);

// A new period opens at the session's elapsed time when the message that opens it arrives (whole ticks): the
// heartbeat's clock, or the latest line crossing when that is later. The flag in force at any time, for a
// late crossing or a re-stamp of the session, is found from these starts.
void StampPeriodStart(TFlagInfo &period);

// The FlagTimes row of a period: its start, totals, leader lap and duration, keyed to the live session so
// that a restore finds it again.
DbRow FlagTimesRow(const DbTable &table, const TFlagInfo &period);

// A period lasts from its start until the next one starts, so the periods add up to the session's elapsed
// time. The running one has lasted until the session's elapsed time now (never less than 0).
void UpdateRunningDuration(TFlagInfo &period);

// The last period of FlagPeriods has just begun: the one before it ends at its start, in the list and in
// its FlagTimes row, the live session's latest row until the new period's row is inserted. Without a table
// only the list. False when the row could not be written.
bool EndPreviousPeriod(DbTable *table);

// IDX of the latest FlagTimes row of the live session, or DbTable::NotFound / DbTable::Failed.
qint64 LastFlagTimesRow(const DbTable &table);

// Writes a period's row: a new period inserts one, a running period updates the live session's latest row
// (rows of other sessions stay as they are), or inserts one when it is missing because it was held while the
// database was off. False when the row could not be written.
bool WriteFlagTimesRow(DbTable &table, const DbRow &row, bool newPeriod);
