#pragma once

#include "session/CompetitorInfo.h"

#include <QString>

class IniFile;

// The per-car colour file: one section per car number with "CarColor", "PenColor", "Selected", the chart
// style keys "GraphColor", "GraphShape", "GraphSize", "GraphWidth" (negative = automatic) and a hand-entered
// "bitmap" picture path; section [default] holds the "PenColor" of cars without a section.

// The file a new car reads: DataFolder + "CarColors" + RunType + ".ini" when the session code has at least
// three characters and that file exists, else DataFolder + "CarColors.ini".
QString CarColorsFileName();

// Reads the car's colours and chart style from the file; true when the car has a section of its own.
bool LoadCarColors(TCompetitorInfo &car, const IniFile &file);

// Writes the car's colours and chart style into DataFolder + "CarColors.ini" (never the session-type
// variant): the car's section is written anew (keeping its hand-entered "bitmap"), colours only when they
// differ from DefaultCarColor.
// Nothing happens for an empty car number.
void SaveCarColors(const TCompetitorInfo &Competitor);
