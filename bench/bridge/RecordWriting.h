#pragma once

#include "bridge/BridgeClient.h"
#include "bridge/BridgeDatabase.h"
#include "bridge/BridgeThreadDatabases.h"
#include "storage/SessionDatabase.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <sqlite3.h>
#include <vector>

// What the benchmarks of records written by the message thread share: the thread's clock, the plain SQLite
// baseline's database, the bridge a measured run writes to, and the measured loop with its counters.

// Seconds of CPU time the calling thread has used.
double ThreadSeconds();

// A fresh bridge database in a temporary folder, opened through SQLite's own interface (WAL, synchronous
// NORMAL) for a baseline of plain prepared statements; closed with the object.
class BaselineDatabase
{
public:
    BaselineDatabase();
    ~BaselineDatabase();
    BaselineDatabase(const BaselineDatabase &) = delete;
    BaselineDatabase &operator=(const BaselineDatabase &) = delete;

    sqlite3 *db() const { return m_db; }
    void exec(const char *sql) const;
    // A statement of the database's, finalized with it.
    sqlite3_stmt *prepare(const char *sql);
    // Runs a bound statement once and makes it ready for the next bindings.
    static void run(sqlite3_stmt *statement);

private:
    QTemporaryDir m_dir;
    sqlite3 *m_db = nullptr;
    std::vector<sqlite3_stmt *> m_statements;
};

// A fresh bridge database in a temporary folder with the message thread's own connection to it (and to a
// session database beside it, `withSession`), and a client without a model source: what one measured run
// writes through. A benchmark derives its set-up from it.
struct RecordBridge
{
    explicit RecordBridge(bool withSession = false);
    virtual ~RecordBridge() = default;

    QTemporaryDir dir;
    BridgeDatabase bridge;
    std::unique_ptr<SessionDatabase> session;
    std::unique_ptr<BridgeThreadDatabases> own;
    BridgeClient client;
};

// Times `write` on the thread's CPU clock in each iteration, on a bridge `make` sets up untimed (its own
// connection closed untimed afterwards). Counters: "us/record", for `records` records a run, and "ratio",
// the baseline's seconds over a run's.
void MeasureRecordWrites(benchmark::State &state, double baselineSeconds, double records,
                         const std::function<std::unique_ptr<RecordBridge>()> &make,
                         const std::function<void(RecordBridge &)> &write);
