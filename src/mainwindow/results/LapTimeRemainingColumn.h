#pragma once

#include "mainwindow/results/ResultWriters.h"

// "LTR": how much of a base lap is left before the car should cross the line again, from its latest
// crossing and the session clock; "*" when it is about to arrive, "**" when it is overdue, "P" in the pit.
// The base lap follows the LTR menu (own or the leader's average, best or last lap) and falls back to the
// session's reference laps.
CellOut WriteLapTimeRemaining(const WriterArgs &args);
