#pragma once

#include "windows/race/CustomDisplay.h"

// What the custom display's computations read alike of the session and its cars: the tick clock, the
// flag, the race, the leader, the team car and the compact time texts. Only the display's own files include
// it; CustomDisplay.h is the display's public face.
namespace customdisplay {

// Seconds in the compact time text form, with `decimals` digits after the separator.
QString compactText(double seconds, int decimals);
// The session's ticks per millisecond, 1 when it gives none.
int ticksPerMs(const TSessionInfo &session);
double tickSeconds(double ticks, const TSessionInfo &session);
// The first letter of the track status, or none.
QChar flagLetter(const TSessionInfo &session);
bool isRace(const TSessionInfo &session);
DisplayResult labelOnly(const QString &text);
// The car first in the running order, if the list holds it.
const TCompetitorInfo *leaderOf(const DisplayInputs &in);
// The team car's entry in the display list, if it is there.
const TCompetitorInfo *teamEntry(const DisplayInputs &in);
const TCompetitorInfo *findCar(const ArrayOfCompetitors &cars, const QString &number);
// "current / total" of the lap counts.
QString lapPair(qint64 current, qint64 total);

} // namespace customdisplay
