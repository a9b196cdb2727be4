#pragma once

#include "mainwindow/results/ResultWriters.h"

class Clock;

// Writers of the results columns that show a car's latest telemetry values as they stand in its record.

// A value in fixed places, each writer one instance of the same formatting.
extern const ResultWriter WriteTeleSpeed;    // "TeleSpeed"
extern const ResultWriter WriteTeleRpm;      // "TeleRPM"
extern const ResultWriter WriteTeleGear;     // "TeleGear"
extern const ResultWriter WriteTeleThrottle; // "TeleThrottle"
extern const ResultWriter WriteTeleBrake;    // "TeleBrake"
extern const ResultWriter WriteTeleSteering; // "TeleSteering"
extern const ResultWriter WriteTeleMaxSpeed; // "TeleMaxSpeed"
extern const ResultWriter WriteTeleMaxRpm;   // "TeleMaxRPM"
extern const ResultWriter WriteGpsAltitude;  // "GPSAlt"
extern const ResultWriter WriteGpsLatitude;  // "GPSLat"
extern const ResultWriter WriteGpsLongitude; // "GPSLong"

CellOut WriteTeleTire(const WriterArgs &args);       // "TeleTire"
CellOut WriteTelePushToPass(const WriterArgs &args); // "TeleP2P": "event/remaining" while active
CellOut WriteTeleFuelUsed(const WriterArgs &args);   // "TeleFuelUsed": litres, or US gallons when not metric
CellOut WriteTeleRate(const WriterArgs &args);       // "TeleFreq": samples per second since the first one

// The clock the sample rate is measured against; the system clock unless a test sets another.
void SetTelemetryRateClock(const Clock &clock);
