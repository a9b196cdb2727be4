#pragma once

#include "mainwindow/results/ResultWriters.h"

// Writers of the results columns of one track section each: the car's latest time in the section the code
// names, the section of its best lap ("BL_"), its best time in the section ("BS_"), either against the
// leader ("BLD_", "BSD_"), and where the car is now ("Sec", "Line", "SecSpd"). A speed-trap section (type
// letters with "T") shows speeds, any other section times; the results' Show As Speed plays no part.
// Marks in front of a value: "**" the session's best in the section, "*" the car's own best, else the
// letter of the flag the time was set under when not green.

CellOut WriteSectionTime(const WriterArgs &args);         // a section's name or alias
CellOut WriteBestLapSection(const WriterArgs &args);      // "BL_" + section
CellOut WriteBestLapSectionDelta(const WriterArgs &args); // "BLD_" + section
CellOut WriteBestSection(const WriterArgs &args);         // "BS_" + section
CellOut WriteBestSectionDelta(const WriterArgs &args);    // "BSD_" + section
CellOut WriteCurrentSection(const WriterArgs &args);      // "CurrentSection", "Section", "Sec"
CellOut WriteLastLine(const WriterArgs &args);            // "LastLine", "Line"
CellOut WriteSectionSpeed(const WriterArgs &args);        // "SectionSpeed", "SecSpd"
