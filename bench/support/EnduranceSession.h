#pragma once

#include "feedsim/FeedSimulator.h"

#include <QString>

class SessionDatabase;

// The race every window benchmark measures against: a 24-hour road race of 60 cars, 10 of them with
// telemetry, decoded once through the input pass (with "Log Telemetry" on) into a session database, and
// kept with its session and telemetry snapshots in the build folder ("bench-cache/endurance"). The first
// use in a build folder generates it, which takes minutes; every later use, in any benchmark program,
// reads what was kept. Delete the folder to make it again.

// The simulator configuration of that race: what `tt-feedsim --track road --minutes 1440 --cars 60
// --telemetry-cars 10` runs, so other benchmarks can write the same race's other outputs.
feedsim::SimulationConfig EnduranceConfig();

// What the kept race is and what making it took.
struct EnduranceCache
{
    QString databaseFile;         // the session database the input pass wrote
    QString snapshotFile;         // the session snapshot at the end of the race
    QString telemetryFile;        // the telemetry snapshot beside it
    double generationSeconds = 0; // decoding and saving, when it was made
    qint64 messages = 0;          // feed lines decoded
    QString error;                // why there is no race; empty when there is one
    bool isValid() const { return error.isEmpty(); }
};

// The kept race, generated first when this build folder has none yet.
const EnduranceCache &EnduranceSessionCache();

// The kept session database file (read it, don't write it); empty when the race could not be made.
QString EnduranceDatabaseFile();

// Puts the race into the live model, as loading its snapshot in the program does: the session snapshot
// and the telemetry snapshot, with `database` opened on a copy of the kept session database in its own
// databases folder (benchmarks may write to it). The timelines' crossing lists, which a snapshot does not
// keep, are put back from the laps' crossings as the decoding left them, so the windows that follow the
// lines see the race of the hour loaded. With `hour` 1 it is the same race cut back to its first hour: the
// database cut of EnduranceDatabaseAtHour(1) and the live model cut by CutLiveRaceAtHour(1), so every window
// benchmark sets its figure at hour 1 beside the one at hour 24 of one race. False, with the reason in
// error, when it could not.
bool LoadEnduranceSession(SessionDatabase &database, QString *error = nullptr, int hour = 24);

// The hour (1 or 24) of the race in the live model; 0 when none is, or a benchmark changed the model (laps
// added): the next one loads the race again.
int LoadedEnduranceHour();
void ForgetLoadedEnduranceHour();
