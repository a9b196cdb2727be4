#pragma once

#include "mainwindow/livesections/LiveSectionCells.h"

struct TSessionInfo;
struct TTrackData;

// The live sections row of one car at a display refresh: position, number and name, last and best lap, gap
// and lap count, live telemetry, the section cells of the lap in progress and the projection columns
// ("Proj.", "P+", "± FLT", "± P1", "± P6", "QTotal+"). Every column is found by title; the caller paints only
// columns wider than 0. With a section name only that section's cells are written ("LAP" writes nothing).
// Row 0 or below stands for the car's Rank; nothing is written when both are below 1 (the result's row is
// then 0). The car's gap text to the car ahead is filled in when empty, as the gap column needs it.
LiveRowWrites LiveSectionLine(TCompetitorInfo &car, const QString &sectionName, int row, const LiveColumns &columns,
                              const LiveSectionsContext &context);

// "Pace Lap" in a race before the session clock has run a second, else "Out Lap".
QString LivePaceText(const TSessionInfo &session);
// The car is on its out lap: no lap yet, a pit stop after its last lap, or (pit line across the start/finish
// line) a stop on its last lap.
bool IsOutLap(const TCompetitorInfo &car, const TTrackData &track);
