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
// variant): the keys above are removed from the car's section and written again by the car (colours only
// when they differ from DefaultCarColor, "Selected" only when set, chart values of 0 or more); the
// section's other keys ("bitmap" and whatever else the user keeps there) stay. Nothing happens for an empty
// car number; a file that cannot be written is logged.
void SaveCarColors(const TCompetitorInfo &Competitor);
// The same into a file already open, for commands that change many cars and write the file once.
void WriteCarColors(IniFile &file, const TCompetitorInfo &Competitor);
