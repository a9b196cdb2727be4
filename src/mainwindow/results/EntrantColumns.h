#pragma once

#include "mainwindow/results/ResultWriters.h"

// Writers of the results columns that show a car's entry data: tyres, chassis, team, sponsor, points, and
// the engine and make logos drawn from "images/<name>.png" in the data folder.

CellOut WriteTireType(const WriterArgs &args);      // "Tire": first letter only below 50 px
CellOut WriteTireSupplier(const WriterArgs &args);  // "TireSupplier": the same rule
CellOut WriteChassis(const WriterArgs &args);       // "Chassis"
CellOut WriteAero(const WriterArgs &args);          // "Aero"
CellOut WriteTeamName(const WriterArgs &args);      // "Team"
CellOut WriteSponsor(const WriterArgs &args);       // "Sponsor"
CellOut WriteEntrantPoints(const WriterArgs &args); // "EntrantPTS"
CellOut WriteChassisPoints(const WriterArgs &args); // "ChassisPTS"
CellOut WriteEnginePoints(const WriterArgs &args);  // "EnginePTS"
CellOut WriteEngineLogo(const WriterArgs &args);    // "Engine": logo, else the text; a bad file keeps the cell
CellOut WriteMakeLogo(const WriterArgs &args);      // "Make": logo, else (also for a bad file) the text
