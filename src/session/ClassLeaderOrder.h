#pragma once

#include "session/CompetitorInfo.h"
#include "session/OrderRecords.h"

// The leader of each class, kept in ClassLeaders by every step that changes the results order.

// Sets the LeaderIndex of every class in leaders to the car of the first slot of order that holds a car of
// that class, -1 when the order holds none. A slot whose car carries another Rank is a copy the order has
// not overwritten yet (the car has moved) and is passed over.
void UpdateClassLeaders(ArrayOfLeaders &leaders, const ArrayOfCompetitors &cars,
                        const TArrayOfScoreboard &order);

// The live model's: ClassLeaders from ResultsOrder over LiveCompetitors.
void UpdateClassLeaders();

// Laps completed by the live leader of car's class; otherLaps when the car has no class or its class no
// leader.
int32_t ClassLeaderLaps(const TCompetitorInfo &car, int32_t otherLaps);

// Whole laps the car is behind the live leader of its class, from both cars' completed laps as they stand
// (LapsBehindOnRoad). A car that has taken the checkered flag runs no further lap: every lap its class
// leader has more counts. The car's LapsBLeader when it has no class or its class no leader.
int32_t ClassLapsBLeader(const TCompetitorInfo &car);
