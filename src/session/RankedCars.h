#pragma once

#include "session/CompetitorInfo.h"

#include <QList>

// The cars of a list in the order of their ranks (Rank 1 first; cars of one rank in list order), each once;
// cars without a rank are left out. What a reader of the results order wants when it lists cars: between
// two completed laps the order still names a car in the slot it has left and none in the slot the car it
// passed has not yet taken, while every car's own Rank is current.
QList<qint32> CarsByRank(const ArrayOfCompetitors &cars);
