#pragma once

#include <QString>

class DbConnection;

// Writes a session rebuilt from the results system's reports into the session tables: a Competitors row per
// competitor, the SessionInfo row, and a Session row (standings) per ranked car; rows are found by
// session code and car number, so importing again rewrites the same rows. Sets each competitor's
// OverallBestTime (the better of PrevBestTime and FastTime) and fills an empty TrackStatus with the
// session's. Expects the running order and best-time order to be built. Runs in one pass; a row that cannot
// be written ends the import there (the rows before it stay) and gives false with the reason. Tables the
// database lacks are skipped.
bool ImportSessionTables(DbConnection &database, QString *error = nullptr);
