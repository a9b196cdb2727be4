#pragma once

#include "mainwindow/results/ResultWriters.h"

// Writers of the results columns of gaps: behind the leader and the car ahead, overall and in class, as
// times or (outside races) as speed differences, and the gaps to the team car.

CellOut WriteGap(const WriterArgs &args);       // "Gap": a stopped car's status, else GapToPrevious
CellOut WriteClassGap(const WriterArgs &args);  // "CLSGap": the same to the car ahead in class
CellOut WriteDiff(const WriterArgs &args);      // "Diff": GapToLeader; the status of a stopped car in a race
CellOut WriteClassDiff(const WriterArgs &args); // "CLSDiff": the same to the class leader
CellOut WriteGapSpeed(const WriterArgs &args);  // "Gap SPD": best-lap speed of the car ahead less the car's
CellOut WriteDiffSpeed(const WriterArgs &args); // "Diff SPD": fast-lap speed of the leader less the car's
CellOut WriteGapToTeamCar(const WriterArgs &args);      // "Gap2Us"
CellOut WriteTrackGapToTeamCar(const WriterArgs &args); // "TrackGap2Us"; LiveGapOnTrack picks live mode
CellOut WriteAheadOfTeamCar(const WriterArgs &args);    // "AheadUs"
CellOut WriteBehindTeamCar(const WriterArgs &args);     // "BehindUs"
