#pragma once

// Re-stamps every lap, section time and crossing of the live model with the flag in force when it happened,
// the laps' leader lap and gap to the leader from the lap-order table, and the flags of the live session's
// crossing log rows.
void ApplyFlagPeriods();

// The flags alone, from the flag periods: every lap of every competitor, every crossing held in the lap
// details and the live session's crossing log rows (those with an elapsed time above 0).
void BuildLapFlagTable();
