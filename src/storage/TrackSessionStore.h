#pragma once

#include "storage/DbRow.h"

#include <QString>

class DbConnection;

// The track of the session in the session database: the session's SessionInfo row (track name, venue,
// length, section count) and one SectionInfo row per section; the section aliases also go to the track
// definition file. Only the rows of the current session (SessionCode of LiveSessionInfo) are replaced.
// False, with `error`, when a row could not be written; the section rows change all or not at all.
bool SaveTrackToSession(DbConnection &db, QString *error = nullptr);

// Reads the track of a session back into LiveSessionInfo and Track: the track values of `sessionRow` (a
// SessionInfo row; a null row reads the table's first row), and the sections from that session's
// SectionInfo rows, with their kinds derived from their names; then rebuilds the track.
void RestoreTrackFromSession(DbConnection &db, const DbRow &sessionRow = {});
