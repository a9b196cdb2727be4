#pragma once

struct GraphBuild;

// Push-to-pass and passes per car, one series each: the seconds remaining at the end of each lap (line),
// the seconds used on each lap, the seconds used and the passes made in each track section over the car's
// laps, and the passes made on each lap (bars). Per lap against the lap, the time of day or the elapsed time.
void BuildP2PRemaining(GraphBuild &build);
void BuildP2PUsed(GraphBuild &build);
void BuildP2PUsedPerSection(GraphBuild &build);
void BuildPassesPerSection(GraphBuild &build);
void BuildPassesPerLap(GraphBuild &build);
