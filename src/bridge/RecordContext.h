#pragma once

#include "bridge/BridgeId.h"
#include "bridge/BridgeModelSnapshot.h"
#include "bridge/BridgeOptions.h"
#include "bridge/MainThreadCalls.h"
#include "bridge/json/TJson.h"

#include <optional>

class BridgeClient;
class Clock;
class BridgeDayLog;
class BridgeState;
class BridgeThreadDatabases;
class TJsonParser;
struct BridgeProfiling;

// What a record decoder gets besides its JSON text: which message thread runs it (thread 1 or 2, for that
// thread's own database connections), the record's type name, the copies of the options and the model taken
// for the batch, the shared bridge state, the day log, and the ways to the main thread and the helpers.
// Decoders run while the message lock is held; they read the model only through model().
class RecordContext
{
public:
    RecordContext(BridgeClient &client, int thread, BridgeOptions options, BridgeModelSnapshot model,
                  TJsonParser &parser);

    int thread() const { return m_thread; }
    // The type of the record being decoded ("BaseTelemetryList", "Lap" ...).
    QStringView type() const { return m_type; }
    const BridgeOptions &options() const { return m_options; }
    const BridgeModelSnapshot &model() const { return m_model; }
    BridgeState &state();
    BridgeDayLog &log();
    BridgeProfiling &profiling();
    const Clock &clock() const;
    // This thread's own bridge and session connections; null when the client has none.
    BridgeThreadDatabases *databases();

    // The record's JSON parsed, the time counted as parsing.
    JsonPtr parse(QStringView json);

    // A database write, its time counted apart in the profiling report.
    template <typename Write> void timedWrite(Write &&write)
    {
        const qint64 start = beginDatabaseWrite();
        write();
        endDatabaseWrite(start);
    }

    // Queues a step to the main thread, after every step queued before it. The step holds copies.
    void post(MainThreadCalls::Step step);
    // Runs a step on the main thread and waits for it; false when it was dropped (a new session). The
    // thread's open database work is committed first, so the main thread never waits on it.
    bool call(MainThreadCalls::Step step);
    // A command to one helper, or to both.
    void send(const QString &command, std::optional<BridgeId> target = {});

    // The dispatcher, before each record: its type, and the session generation its steps belong to.
    void beginRecord(QStringView type);

private:
    qint64 beginDatabaseWrite();
    void endDatabaseWrite(qint64 start);

    BridgeClient &m_client;
    const int m_thread;
    const BridgeOptions m_options;
    const BridgeModelSnapshot m_model;
    TJsonParser &m_parser;
    QStringView m_type;
    quint64 m_generation = 0;
};

// A record decoder: parses one record's JSON text, writes its tables and queues its model changes.
// `json` is valid during the call only.
using BridgeDecoder = std::function<void(RecordContext &context, QStringView json)>;
