/*
 * Keeps one message thread's bridge and session connections in step with the files the rest of the
 * program has open. beginBatch() calls refresh(), which compares stored generation numbers with
 * the current ones and reopens what changed, then starts a pass on both connections; endBatch()
 * closes that pass. Each opening also works out which bridge writers and session tables are
 * usable, and writerOn() and clientTable() answer from those flags until the next opening.
 */
#include "bridge/BridgeThreadDatabases.h"

#include "bridge/BridgeDatabase.h"
#include "bridge/BridgeFieldLists.h"
#include "bridge/BridgeSchema.h"
#include "storage/SessionDatabase.h"

namespace {

// Indexed by the enum's value, so the names must stay in the order of OdranClientTable. A name
// left out would still compile and leave an empty one at the end.
constexpr std::array<QStringView, size_t(OdranClientTable::Count)> ClientTableNames = {
    u"Competitors", u"FlagTimes",  u"LineCrossingLog", u"SessionInfo", u"SectionInfo",
    u"SectionLog",  u"SessionLog", u"Session",         u"Telemetry"};

} // namespace

BridgeThreadDatabases::BridgeThreadDatabases(int thread, const BridgeDatabase &bridge,
                                             const SessionDatabase *session, LogLine log)
    : m_thread(thread)
    , m_bridgeDatabase(bridge)
    , m_sessionDatabase(session)
    , m_log(std::move(log))
{
}

void BridgeThreadDatabases::refresh()
{
    if (m_bridgeDatabase.files().generation != m_bridgeGeneration)
        openBridge();
    // openSession() uses the pointer without a test of its own, so the null check here is what
    // lets a thread run without a session database.
    if (m_sessionDatabase && m_sessionDatabase->sharedFiles().generation != m_sessionGeneration)
        openSession();
}

void BridgeThreadDatabases::openBridge()
{
    const BridgeDatabaseFiles files = m_bridgeDatabase.files();
    // Recorded before the attempt, so a failed opening is logged once and not tried again for each
    // batch; the next try comes with a new generation or after close().
    m_bridgeGeneration = files.generation;
    // Cleared first, so that both early returns below leave every writer off.
    m_writers.fill(false);
    m_bridge.close();
    if (!files.open)
        return;
    if (!m_bridge.open(files.files, bridgeSchema())) {
        log(QStringLiteral("Message thread %1 cannot open the bridge database: %2")
                .arg(m_thread)
                .arg(m_bridge.lastError()));
        return;
    }
    bindWriter(BridgeWriter::Lap, LapFields());
    bindWriter(BridgeWriter::LineCrossing, LineCrossingFields());
    bindWriter(BridgeWriter::SectionTime, SectionTimeFields());
    bindWriter(BridgeWriter::Results, ResultsFields());
    bindWriter(BridgeWriter::Telemetry, TelemetryFields());
    bindWriter(BridgeWriter::TelemetryLog, TelemetryLogFields());
}

void BridgeThreadDatabases::bindWriter(BridgeWriter writer, const BridgeFieldList &fields)
{
    // A writer is on only when its table exists and missingField() finds nothing lacking; one
    // incomplete table does not stop the others.
    const DbTable table = m_bridge.table(fields.table);
    const QString missing = table.exists() ? missingField(table, fields) : QStringLiteral("the table");
    m_writers[size_t(writer)] = missing.isEmpty();
    if (!missing.isEmpty())
        log(QStringLiteral("Bridge table %1 lacks %2: its rows are not written").arg(fields.table, missing));
}

void BridgeThreadDatabases::openSession()
{
    const SessionDatabaseFiles files = m_sessionDatabase->sharedFiles();
    m_sessionGeneration = files.generation;
    m_clientTables.fill(false);
    m_session.close();
    if (!files.open)
        return;
    if (!m_session.open(files.files)) {
        log(QStringLiteral("Message thread %1 cannot open the session database: %2")
                .arg(m_thread)
                .arg(m_session.lastError()));
        return;
    }
    // A table the file lacks leaves only its own writer off.
    for (size_t i = 0; i < ClientTableNames.size(); ++i)
        m_clientTables[i] = m_session.tableExists(ClientTableNames[i]);
}

DbTable BridgeThreadDatabases::clientTable(OdranClientTable table)
{
    // The flag was set when the file was opened, so the table is not looked up again for each row.
    if (!m_clientTables[size_t(table)])
        return {};
    return m_session.table(ClientTableNames[size_t(table)]);
}

void BridgeThreadDatabases::close()
{
    m_bridge.close();
    m_session.close();
    m_writers.fill(false);
    m_clientTables.fill(false);
    // Reopened by the next refresh, whatever the generations say.
    m_bridgeGeneration = 0;
    m_sessionGeneration = 0;
}

void BridgeThreadDatabases::beginBatch()
{
    refresh();
    m_bridge.beginPass();
    m_session.beginPass();
}

void BridgeThreadDatabases::endBatch()
{
    m_bridge.endPass();
    m_session.endPass();
}

void BridgeThreadDatabases::commit()
{
    if (m_bridge.isOpen())
        m_bridge.commit();
    if (m_session.isOpen())
        m_session.commit();
}

void BridgeThreadDatabases::log(const QString &text) const
{
    if (m_log)
        m_log(text);
}
