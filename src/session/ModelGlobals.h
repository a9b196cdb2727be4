#pragma once

#include "session/CompetitorInfo.h"
#include "session/FlagRecords.h"
#include "session/LapRecords.h"
#include "session/OrderRecords.h"
#include "session/SessionInfo.h"
#include "session/TelemetryData.h"
#include "session/TrackRecords.h"

// The live session model: process-wide, changed and read on the main thread only (the feed decoder, the
// bridge client's queued calls, the report importer and the main window's commands). The display view
// that the windows draw is in DisplayView.h.

extern ArrayOfCompetitors LiveCompetitors; // in the order added, found by car number (FindCompetitor)
extern TCompetitorInfo TeamCar;            // copy of the user's own car
extern int32_t TeamCarIndex;               // index of the team car in LiveCompetitors; -1 = none
extern TSessionInfo LiveSessionInfo;
extern TTrackData Track;

// The live session's ticks per millisecond, at least 1 (a session not yet told its resolution counts 1).
int LiveTicksPerMs();

// The nine order lists, 1-based: slot 0 holds no car, slot i the competitor index of position i.
extern TArrayOfScoreboard ResultsOrder;
extern TArrayOfScoreboard BestTimeOrder;
extern TArrayOfScoreboard QualifyingOrder;
extern TArrayOfScoreboard NonTowLapOrder;
extern TArrayOfScoreboard ProjectedOrder;
extern TArrayOfScoreboard LastLapOrder;
extern TArrayOfScoreboard TrackOrder;
extern TArrayOfScoreboard PitLaneOrder;
extern TArrayOfScoreboard TrackAndPitOrder;

extern ArrayOfLeaders ClassLeaders;                // one per class, index = ClassNr
extern DynArray<DynArray<TLapInfo>> LapOrderTable; // per lap, the cars in the order they completed it
extern DynArray<TAnnouncements> AnnouncementList;  // race-control announcements by number
extern TLapTimes TheoreticalBestLap;               // best time per section and their sum
extern TLapTimes ReferenceLap;                     // the session's reference lap
extern TLapTimes IdealLap;                         // caution-pace reference lap
extern ArrayOfFlagInfo FlagPeriods;                // flag periods in start order
extern DynArray<TLapDetails> LapDetails;           // per lap, the crossing order at each timeline
extern DynArray<TLineCrossings> TimelineCrossings; // per timeline, its crossings
extern DynArray<TSectionTimes> SectionDefaults;    // one default entry per track section
extern TLapTimesArray LapTemplate;                 // lap records prepared from the track
extern ArrayOfTelemLog TelemetryLog;               // per-car telemetry logs
extern DynArray<TLapRange> CautionLapRanges;       // expected caution laps of the fuel planning
extern ArrayOfHeatMap HeatMap;                     // colour stages of the delta heat map
extern DynArray<int32_t> GraphColors;              // default chart series colours
extern int64_t LeaderAverageLapTime;               // ticks, set by RefreshDisplayState
extern int32_t BiggestMoverIndex;                  // FindBiggestMover after each pass and load; -1 = none

// Kind of the telemetry that arrived last: 1 short feed lines with core values, 2 and 3 long feed lines (the
// bridge client sets 3). Short lines without core values count only after the kind 1.
extern uint8_t TelemetrySourceState;

// Change flags: the feed and the model set them, the display pass refreshes the windows that need it and
// clears them.
extern bool NewLapData;
extern bool NewFastLap;
extern bool NewSectionData;

// Empties the competitor list: the order lists that index it drop to one empty slot, the classes go too.
// Pictures and telemetry lists go with their records; a copy held elsewhere (TeamCar, the replay copy)
// keeps its own references, so nothing is freed under it.
void ClearCompetitors();

// Prepares LiveSessionInfo for a new session and empties the class list.
void ResetSessionInfo();

// Empties everything the model holds of a session, so that the next one is read into nothing of the last:
// the cars with every order list, class and the team car, the session record with its flag and lap counts
// (its names, series, run type, clock resolution, weather and settings stay), the lap and crossing tables,
// reference laps, flag periods, race-control announcements and the telemetry logs. The track and the
// settings stay: the next session's track replaces the track when it comes.
void ClearSessionModel();

// Puts every model global, the model settings and the display view back to their start-up values
// (for tests, and before a whole new model is loaded).
void ResetModelGlobals();
