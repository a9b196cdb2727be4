#pragma once

#include "session/DynArray.h"

#include <QString>

struct TCompetitorInfo;

// How far a car is from the team car (DisplayCompetitors[TeamCarIndex]), as the results columns and the
// scoreboard windows show it. Times are results time texts at the live session's tick rate and decimals.
// Every text is empty without a team car or before the team car completed a lap, and when a difference
// leaves the 32-bit tick range.

// The "Gap2Us" choices. With neither on, laps down are counted in team-car lap times ("Calculate
// w/Laptimes", the default); "Compare ElapsedTime" wins over "Laps".
struct Gap2UsFlags
{
    bool laps = false;               // "Laps": whole laps down as "n L"
    bool compareElapsedTime = false; // "Compare ElapsedTime": the two cars' times at the end of one lap
};

// The gap to the team car on the clock: outside races the difference of the fast laps ("-.---" for a car
// without one); in races the time behind on the same lap, one lap up or down counted through the last lap,
// else by the flags.
QString FormatGapToTeamCar(const TCompetitorInfo &car, Gap2UsFlags flags);

// The gap to the team car on track: "-" for the team car itself and while either car is not "Active".
// Live: the sum of the gaps on track between the two cars in TrackAndPitOrder, negative when the car is
// ahead; each car walked gets that running sum as its GapToTeamCarOnTrack in `noteGaps` when given.
// Otherwise: the two cars' times at the team car's latest line, on the latest lap of the car that has it.
QString FormatTrackGapToTeamCar(const TCompetitorInfo &car, bool live,
                                DynArray<TCompetitorInfo> *noteGaps = nullptr);

// How far the car leads the team car on track: the gaps between them when it is ahead, else the team
// car's last lap less them. "-" as above.
QString FormatTimeAheadOfTeamCar(const TCompetitorInfo &car);

// How far the car trails the team car on track, the counterpart of FormatTimeAheadOfTeamCar.
QString FormatTimeBehindTeamCar(const TCompetitorInfo &car);
