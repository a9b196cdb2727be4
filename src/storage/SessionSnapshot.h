#pragma once

#include "session/ModelGlobals.h"
#include "storage/TVelDynamic.h"

#include <functional>

class QIODevice;
class SessionDatabase;

// A session snapshot: the whole live session in one stream of four serializer blocks (caller version 1,
// code-page option: headers 02 09 01 00) - the track, the session record, the competitors and the flag
// periods - with no header or trailer of its own. Files and the relay carry it zlib-compressed
// (SessionSnapshotFile.h).

inline constexpr quint16 SnapshotVersion = 1;
inline constexpr TVelDynamicOptions SnapshotOptions{vdoAnsiStringCodePage};

// What a snapshot may hold, as the feed itself allows: more is a broken or foreign stream.
inline constexpr int MaxSnapshotSections = 1000;
inline constexpr int MaxSnapshotTimelines = 256;
inline constexpr int MaxSnapshotLaps = 10000;
inline constexpr int MaxSnapshotPosition = 65535; // ranks and positions: the completed-lap message's cap
// Lap and section times, either way: what the feed's 32-bit tick fields carry.
inline constexpr int64_t MaxSnapshotTime = 2147483647;

// The four values of a snapshot, decoded and checked before any of them replaces the live model.
struct SessionSnapshot
{
    TTrackData Track;
    TSessionInfo SessionInfo;
    ArrayOfCompetitors Competitors;
    ArrayOfFlagInfo FlagPeriods;
};

// Writes the live session at the stream's position. The session record goes with an empty value-pair
// list (its values cannot be stored); the live list keeps its pairs. False, with the reason in error, when
// a block could not be written (the stream may then hold part of a snapshot).
bool SaveSessionSnapshot(QIODevice &stream, QString *error = nullptr);

// Reads the four blocks and checks them against the limits above (list lengths, each car's lap count, lap
// index and positions, which later messages use as indexes, and its lap and section times, which averages
// add up); false, with the reason, for a stream that is cut short, corrupt, of another version or beyond
// the limits.
bool DecodeSessionSnapshot(QIODevice &stream, SessionSnapshot &snapshot, QString &error);

// Where the load tells the user what it is doing (the main window's caption); without one the texts go to
// the log.
using SnapshotCaptionHook = std::function<void(const QString &caption)>;
void setSnapshotCaptionHook(SnapshotCaptionHook hook);

// Loads a snapshot into the live model: decodes and checks it whole, and only then replaces the track,
// session record, competitors and flag periods, attaches the event's session database (database) and
// rebuilds what derives from them; asks whether the stored crossings go into the crossing log. A refused
// stream returns false, logs why and changes nothing. Runs on
// the main thread between input passes.
bool LoadSessionSnapshot(QIODevice &stream, SessionDatabase &database, QString *error = nullptr);

// The two halves of a load, for callers that check more of the stream between them: the refusal's log line
// and error text, and the replacement of the live model by a decoded snapshot with its rebuild.
void RefuseSessionSnapshot(const QString &reason, QString *error);
// A snapshot step that failed: the reason logged under the step's name and handed to the caller; false.
bool FailSnapshotStep(const QString &step, const QString &reason, QString *error);
bool ApplySessionSnapshot(SessionSnapshot &&snapshot, SessionDatabase &database, QString *error = nullptr);

// The file name of the event's session database: event name and session code, made safe for a file name.
QString SnapshotDatabaseName(const TSessionInfo &session);
