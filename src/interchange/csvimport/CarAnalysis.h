#pragma once

#include <QStringList>

class DbConnection;

// What the live feed keeps up to date as a session runs and an imported session must have worked out after
// the fact, per car and for the session.

// The car at that index of the live competitors: its Competitors row (when the database has the table),
// its best splits and the session-best sections from its laps, its crossings' elapsed times, and, once it
// has completed laps, its driver name, optimal lap, fast lap and second-best lap. Sections that the track
// does not hold add a line to problems.
void AnalyseImportedCar(qsizetype index, DbConnection *database, QStringList &problems);

// The session's optimal lap: the sum of the session-best times of the track's "S" sections, 0 when one of
// them has none.
void UpdateSessionOptimalLap();
