/*
 * Provides the set-up and the timed loop that the record-writing benchmarks share.
 * BaselineDatabase and RecordBridge each create the bridge tables in a temporary folder of their
 * own, and MeasureRecordWrites compares the CPU time of a run with the baseline's.
 */
#include "bridge/RecordWriting.h"

#include <QDate>
#include <ctime>

namespace {

// The day every benchmark's bridge database is named after.
const QDate BridgeDay(2026, 5, 4);

} // namespace

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

BaselineDatabase::BaselineDatabase()
{
    BridgeDatabase bridge(m_dir.path(), BridgeDay);
    bridge.CreateBridgeTables();
    const QByteArray file = bridge.fileName().toUtf8();
    // The tables exist now; this connection is closed before SQLite's own opens the same file.
    bridge.close();
    sqlite3_open(file.constData(), &m_db);
    exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL");
}

BaselineDatabase::~BaselineDatabase()
{
    // sqlite3_close refuses to close a connection that still has unfinalized statements, so they
    // go first.
    for (sqlite3_stmt *statement : m_statements)
        sqlite3_finalize(statement);
    sqlite3_close(m_db);
}

void BaselineDatabase::exec(const char *sql) const
{
    sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
}

sqlite3_stmt *BaselineDatabase::prepare(const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr);
    m_statements.push_back(statement);
    return statement;
}

void BaselineDatabase::run(sqlite3_stmt *statement)
{
    sqlite3_step(statement);
    // A reset keeps the bound values, so a caller must bind again whatever changes.
    sqlite3_reset(statement);
}

RecordBridge::RecordBridge(bool withSession)
    : bridge(dir.path(), BridgeDay)
{
    bridge.CreateBridgeTables();
    if (withSession) {
        session = std::make_unique<SessionDatabase>(
            SessionDatabaseSettings::forProgram(dir.path() + QStringLiteral("/Databases")));
        session->OpenSessionDatabase(QStringLiteral("race.abs"), true);
    }
    // Made after the session, whose pointer it takes; without a session that pointer is null.
    own = std::make_unique<BridgeThreadDatabases>(1, bridge, session.get());
    client.setModelSource({});
}

void MeasureRecordWrites(benchmark::State &state, double baselineSeconds, double records,
                         const std::function<std::unique_ptr<RecordBridge>()> &make,
                         const std::function<void(RecordBridge &)> &write)
{
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::unique_ptr<RecordBridge> bridge = make();
        state.ResumeTiming();
        const double start = ThreadSeconds();
        write(*bridge);
        seconds += ThreadSeconds() - start;
        state.PauseTiming();
        bridge->own->close();
        state.ResumeTiming();
    }
    // For example, 0.06 s a run for 6000 records gives 10 us/record, and a baseline of 0.03 s
    // gives a ratio of 0.5; above 1 the run beats the baseline.
    const double perRun = seconds / double(state.iterations());
    state.counters["us/record"] = perRun / records * 1e6;
    state.counters["ratio"] = baselineSeconds / perRun;
}
