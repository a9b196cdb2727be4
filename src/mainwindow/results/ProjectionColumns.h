#pragma once

#include "mainwindow/results/ResultWriters.h"

// Writers of the results columns that look ahead to the end of the lap a car is running: the projected lap
// ("Proj.", a time, or a speed with Show As Speed) marked "*" when it beats the car's own best and "**" when
// it beats the leader's, and the places it would give: overall ("P+"), in class ("PIC+") and counting every
// running car's projected lap ("LP+"). The session model computes the projections as cars cross the timing
// lines; these writers choose, mark and format them.

CellOut WriteProjectedLap(const WriterArgs &args);           // "Proj."
CellOut WriteProjectedRank(const WriterArgs &args);          // "P+"
CellOut WriteProjectedClassPosition(const WriterArgs &args); // "PIC+"
CellOut WriteLiveProjectedRank(const WriterArgs &args);      // "LP+"
