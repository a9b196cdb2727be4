#pragma once

#include "mainwindow/results/ResultWriters.h"

// Writers of the results' fuel columns. Fuel is held in US gallons except the cars' cumulative fuel
// readings, which are litres; economies in miles per gallon. In metric mode volumes show in litres and
// economies in litres per 100 km. A lap outside the car's lap list or a zero divisor leaves the cell empty.

CellOut WriteTargetEconomy(const WriterArgs &args);  // "TMPG": economy needed for the laps to go
CellOut WriteLastLapEconomy(const WriterArgs &args); // "LMPG": economy on the last lap
CellOut WriteStintEconomy(const WriterArgs &args);   // "MPG": economy since the last stop
CellOut WriteTotalFuel(const WriterArgs &args);      // "TotalFuel": the car's fuel reading
CellOut WriteStintFuel(const WriterArgs &args);      // "FuelUsed": fuel used since the last stop
CellOut WriteLastLapFuel(const WriterArgs &args);    // "LFuelUsed": fuel used on the last lap
CellOut WriteLapsToPit(const WriterArgs &args);      // "LapsToPit": laps the fuel left reaches
CellOut WriteFuelInCar(const WriterArgs &args);      // "FuelInCar": fuel left in the car
