/*
 * Holds the single live copy of the session model and the resets that empty it at widening scope.
 * ClearCompetitors drops the cars and what indexes them, ClearSessionModel calls it and goes on to
 * all other session data, and ResetModelGlobals calls that in turn before it drops track, settings
 * and replay state. A new global has to be added to the level that matches its lifetime, or its
 * old value survives into the next session. The two wider resets finish by selecting the display
 * view again, once the data behind it is in its new state.
 */
#include "session/ModelGlobals.h"

#include "session/DisplayView.h"
#include "session/LapEdits.h"
#include "session/ModelSettings.h"
#include "session/TrackSettings.h"

#include <algorithm>

ArrayOfCompetitors LiveCompetitors;
TCompetitorInfo TeamCar;
int32_t TeamCarIndex = -1;
TSessionInfo LiveSessionInfo;
TTrackData Track;

TArrayOfScoreboard ResultsOrder;
TArrayOfScoreboard BestTimeOrder;
TArrayOfScoreboard QualifyingOrder;
TArrayOfScoreboard NonTowLapOrder;
TArrayOfScoreboard ProjectedOrder;
TArrayOfScoreboard LastLapOrder;
TArrayOfScoreboard TrackOrder;
TArrayOfScoreboard PitLaneOrder;
TArrayOfScoreboard TrackAndPitOrder;

ArrayOfLeaders ClassLeaders;
DynArray<DynArray<TLapInfo>> LapOrderTable;
DynArray<TAnnouncements> AnnouncementList;
TLapTimes TheoreticalBestLap;
TLapTimes ReferenceLap;
TLapTimes IdealLap;
ArrayOfFlagInfo FlagPeriods;
DynArray<TLapDetails> LapDetails;
DynArray<TLineCrossings> TimelineCrossings;
DynArray<TSectionTimes> SectionDefaults;
TLapTimesArray LapTemplate;
ArrayOfTelemLog TelemetryLog;
uint8_t TelemetrySourceState = 0;
DynArray<TLapRange> CautionLapRanges;
ArrayOfHeatMap HeatMap;
DynArray<int32_t> GraphColors;
int64_t LeaderAverageLapTime = 0;
int32_t BiggestMoverIndex = -1;
bool NewLapData = false;
bool NewFastLap = false;
bool NewSectionData = false;
bool LapsEdited = false;

void ClearCompetitors()
{
    LiveCompetitors.clear();
    // Slot 0 stays, so loops that start at position 1 find no car and no stale index into the
    // emptied list.
    ResultsOrder.setLength(1);
    BestTimeOrder.setLength(1);
    ClassLeaders.clear();
}

void ResetSessionInfo()
{
    // Calls the overload that takes a record, so this is no recursion.
    ResetSessionInfo(LiveSessionInfo);
    ClassLeaders.clear();
}

void ClearSessionModel()
{
    ClearCompetitors();
    TeamCar = {};
    // Cleared along with the copy: an old index would point into a list that is now empty or,
    // later, at another car.
    TeamCarIndex = -1;
    // ResultsOrder and BestTimeOrder are left out because ClearCompetitors has already cut them to
    // slot 0.
    for (TArrayOfScoreboard *order : {&QualifyingOrder, &NonTowLapOrder, &ProjectedOrder, &LastLapOrder,
                                      &TrackOrder, &PitLaneOrder, &TrackAndPitOrder})
        *order = {};
    ResetSessionInfo();
    // What the feed and the display counted of the session, which a reset for the next one keeps.
    TSessionInfo &session = LiveSessionInfo;
    session.GreenLaps = 0;
    session.YellowLaps = 0;
    session.RedLaps = 0;
    session.PitLaps = 0;
    session.AverageSpeed = 0.0;
    session.PitStatus = QChar();
    session.LeaderNumber.clear();
    session.LeaderLapsToGo = 0;
    session.LastCarOnLeadLap = 0;
    session.ProjectedFinishSeconds = 0.0;
    session.BestNonTowIndex = 0;
    session.BestNonTowTime = 0;
    session.SessionLap = {};
    session.TelemetryReferenceLap = {};
    session.Values = {};
    LapOrderTable = {};
    AnnouncementList = {};
    TheoreticalBestLap = {};
    ReferenceLap = {};
    IdealLap = {};
    FlagPeriods = {};
    LapDetails = {};
    TimelineCrossings = {};
    LapTemplate = {};
    TelemetryLog = {};
    LeaderAverageLapTime = 0;
    BiggestMoverIndex = -1;
    NewLapData = false;
    NewFastLap = false;
    NewSectionData = false;
    SelectDisplayView();
}

void ResetModelGlobals()
{
    ClearSessionModel();
    // Also drops what the session clear keeps in the record, such as names, run type and clock
    // resolution.
    LiveSessionInfo = {};
    Track = {};
    ResultsOrder = {};
    BestTimeOrder = {};
    ClassLeaders = {};
    SectionDefaults = {};
    TelemetrySourceState = 0;
    CautionLapRanges = {};
    HeatMap = {};
    GraphColors = {};
    LapsEdited = false;

    ResetModelSettings();
    ResetTrackSettings();
    ReplayState = {};
    // Has to follow the emptying of ReplayState: while its Active flag is set, the order view
    // takes its session record from the replay.
    SelectDisplayView();
}

int LiveTicksPerMs()
{
    // Keeps the result usable as a divisor: 0 gives 1, 10 stays 10.
    return std::max(1, LiveSessionInfo.TicksPerMs);
}
