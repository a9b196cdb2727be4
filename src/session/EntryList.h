#pragma once

#include "session/CompetitorInfo.h"

#include <QString>

// Copies a car's entry (team, make, sponsor, drivers ...) from the entry list of its class into the
// record: DataFolder + class name + ".ini", else + ".txt" (one car per line, "|", tab or comma separated).
// The class name is cut at its first "/" and made safe for a file name.
//
// Returns an empty text when the list holds the car (or the car has no class), the car number + " not in "
// + the list's path when the list does not hold it, "Entry List " + path + " not found." when the class
// has no list, and "Entry List " + path + " could not be read." when the text list cannot be read.
QString ImportEntryList(TCompetitorInfo &Competitor);
