#pragma once

#include "storage/DbConnection.h"
#include "storage/DbTable.h"

#include <array>
#include <functional>

class BridgeDatabase;
class SessionDatabase;
struct BridgeFieldList;

// The session tables a message thread opens on its own session connection "OdranTAS", in opening order.
enum class OdranClientTable {
    Competitors,
    FlagTimes,
    LineCrossingLog,
    SessionInfo,
    SectionInfo,
    SectionLog,
    SessionLog,
    Session,
    Telemetry,
    Count
};

// The high-volume bridge writers whose columns are checked at each opening of their table.
enum class BridgeWriter { Lap, LineCrossing, SectionTime, Results, Telemetry, TelemetryLog, Count };

// One message thread's own connections: a connection belongs to the thread that opened it, so the two
// threads never share one. Everything here runs on that thread: refresh() before each batch reopens the
// bridge connection when the bridge database was made anew or closed, and the session connection when the
// session database was opened on another file or closed, checking the tables and writer columns again.
class BridgeThreadDatabases
{
public:
    using LogLine = std::function<void(const QString &)>;

    // `session` may be null: the thread then writes no session rows.
    BridgeThreadDatabases(int thread, const BridgeDatabase &bridge, const SessionDatabase *session,
                          LogLine log = {});

    int thread() const { return m_thread; }
    void refresh();
    // Both connections committed and closed: when the thread stops.
    void close();

    // One transaction per batch on each open connection; commit() ends it early (before a wait for the
    // main thread, which may read or write the same files).
    void beginBatch();
    void endBatch();
    void commit();

    // The bridge connection, null while the bridge database is closed (the decoders skip bridge rows).
    DbConnection *odranDB() { return m_bridge.isOpen() ? &m_bridge : nullptr; }
    bool writerOn(BridgeWriter writer) const { return m_writers[size_t(writer)]; }
    // A session table of "OdranTAS"; an invalid handle when it is not available (its writer skips the row).
    DbTable clientTable(OdranClientTable table);

private:
    void openBridge();
    void openSession();
    void bindWriter(BridgeWriter writer, const BridgeFieldList &fields);
    void log(const QString &text) const;

    const int m_thread;
    const BridgeDatabase &m_bridgeDatabase;
    const SessionDatabase *m_sessionDatabase;
    LogLine m_log;
    DbConnection m_bridge;
    DbConnection m_session;
    quint64 m_bridgeGeneration = 0;
    quint64 m_sessionGeneration = 0;
    std::array<bool, size_t(BridgeWriter::Count)> m_writers{};
    std::array<bool, size_t(OdranClientTable::Count)> m_clientTables{};
};
