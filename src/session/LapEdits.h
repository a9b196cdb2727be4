#pragma once

// Change mark beside NewLapData (ModelGlobals.h): a completed lap was edited (invalidated, its flag
// restamped). Windows that keep rows of past laps write them again; the display pass clears it.
extern bool LapsEdited;
