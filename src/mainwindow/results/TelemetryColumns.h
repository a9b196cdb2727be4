#pragma once

#include "mainwindow/results/ResultWriters.h"

class Clock;

// Writers of the results columns that show a car's latest telemetry values as they stand in its record.

CellOut WriteTeleSpeed(const WriterArgs &args);     // "TeleSpeed"
CellOut WriteTeleRpm(const WriterArgs &args);       // "TeleRPM"
CellOut WriteTeleGear(const WriterArgs &args);      // "TeleGear"
CellOut WriteTeleThrottle(const WriterArgs &args);  // "TeleThrottle"
CellOut WriteTeleBrake(const WriterArgs &args);     // "TeleBrake"
CellOut WriteTeleSteering(const WriterArgs &args);  // "TeleSteering"
CellOut WriteTeleTire(const WriterArgs &args);      // "TeleTire"
CellOut WriteTelePushToPass(const WriterArgs &args); // "TeleP2P": "event/remaining" while active
CellOut WriteTeleMaxSpeed(const WriterArgs &args);  // "TeleMaxSpeed"
CellOut WriteTeleMaxRpm(const WriterArgs &args);    // "TeleMaxRPM"
CellOut WriteGpsAltitude(const WriterArgs &args);   // "GPSAlt"
CellOut WriteGpsLatitude(const WriterArgs &args);   // "GPSLat"
CellOut WriteGpsLongitude(const WriterArgs &args);  // "GPSLong"
CellOut WriteTeleFuelUsed(const WriterArgs &args);  // "TeleFuelUsed": litres, or US gallons when not metric
CellOut WriteTeleRate(const WriterArgs &args);      // "TeleFreq": samples per second since the first one

// The clock the sample rate is measured against; the system clock unless a test sets another.
void SetTelemetryRateClock(const Clock &clock);
