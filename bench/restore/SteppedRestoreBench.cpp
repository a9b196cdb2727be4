#include "common/DataFolder.h"
#include "platform/ScriptedDialogs.h"
#include "session/ModelGlobals.h"
#include "storage/SessionDatabase.h"
#include "storage/SessionMerge.h"
#include "storage/SessionRestore.h"
#include "storage/SessionRestoreJob.h"
#include "support/EnduranceHours.h"
#include "support/EnduranceSession.h"
#include "support/SessionSettingsIn.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

// The kept 24-hour race (60 cars), and the same race at the end of hour 1, restored a step at a time as the
// Database page runs it: the whole restore and its longest step in milliseconds (a step longer than the
// 50 ms slice would stall the window); and the race merged into an empty session file, in rows per second,
// against plain SQLite copying the same tables with INSERT ... SELECT ("ratio": merge rate over plain rate).
namespace {

struct RaceCopy
{
    QTemporaryDir folder;
    QString file;
};

// A copy of its own of a kept session database, so the restore may write into it.
bool copyRace(const QString &kept, RaceCopy &copy, benchmark::State &state)
{
    if (kept.isEmpty()) {
        state.SkipWithError("the endurance race could not be made");
        return false;
    }
    copy.file = copy.folder.filePath(QStringLiteral("endurance.abs"));
    return QFile::copy(kept, copy.file);
}

struct SteppedRun
{
    double milliseconds = 0;
    double longestStep = 0; // milliseconds
    qint64 steps = 0;
};

// The restore of the race in the database file, a step at a time as the Database page runs it.
SteppedRun restoreStepByStep(const QString &kept, benchmark::State &state)
{
    SteppedRun run;
    RaceCopy race;
    if (!copyRace(kept, race, state))
        return run;
    DataFolder = race.folder.path() + u'/';
    SessionDatabase database(SessionSettingsIn(race.folder.path()));
    if (!database.OpenSessionDatabase(race.file, false)) {
        state.SkipWithError("the race copy did not open");
        return run;
    }
    RestoreProgress progress;
    ResetModelGlobals();
    SessionRestoreJob job(database, progress, false, 0);
    QElapsedTimer whole;
    whole.start();
    QElapsedTimer step;
    bool more = true;
    while (more) {
        step.start();
        more = job.step();
        run.longestStep = std::max(run.longestStep, step.nsecsElapsed() / 1e6);
        ++run.steps;
    }
    job.finish(false);
    run.milliseconds = whole.nsecsElapsed() / 1e6;
    return run;
}

// The restore of the race at the end of hour 1 and of hour 24 (the kept race): the whole restore and its
// longest step, in milliseconds.
void BM_SteppedRestore(benchmark::State &state)
{
    ScriptedDialogs dialogs;
    DialogsScope scope(dialogs);
    std::array<SteppedRun, 2> runs{};
    for (auto _ : state) {
        runs[0] = restoreStepByStep(EnduranceDatabaseAtHour(1), state);
        runs[1] = restoreStepByStep(EnduranceDatabaseFile(), state);
    }
    SetHourCounters(state, "longest step ms", runs[0].longestStep, runs[1].longestStep);
    state.counters["h1 restore ms"] = runs[0].milliseconds;
    state.counters["h24 restore ms"] = runs[1].milliseconds;
    state.counters["h24 steps"] = double(runs[1].steps);
    state.counters["cars"] = double(LiveCompetitors.size());
    ResetModelGlobals();
}

const char *const MergedTables[] = {"Competitors",     "Session", "SessionLog", "SectionLog",
                                    "LineCrossingLog", "Stints",  "FlagTimes",  "SessionInfo"};

// Plain SQLite: the same tables appended with INSERT ... SELECT of their columns but IDX; rows copied.
qint64 plainMerge(const QString &source, const QString &destination)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(destination.toUtf8().constData(), &db) != SQLITE_OK)
        return -1;
    qint64 rows = 0;
    const QByteArray attach = "ATTACH DATABASE '" + source.toUtf8() + "' AS src";
    sqlite3_exec(db, attach.constData(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (const char *table : MergedTables) {
        QStringList columns;
        sqlite3_stmt *info = nullptr;
        const QByteArray pragma = QByteArray("PRAGMA src.table_info(\"") + table + "\")";
        sqlite3_prepare_v2(db, pragma.constData(), -1, &info, nullptr);
        while (sqlite3_step(info) == SQLITE_ROW) {
            const QString column =
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(info, 1)));
            if (column.compare(QStringLiteral("IDX"), Qt::CaseInsensitive) != 0)
                columns.append(u'"' + column + u'"');
        }
        sqlite3_finalize(info);
        const QByteArray list = columns.join(u", ").toUtf8();
        const QByteArray copy = QByteArray("INSERT INTO main.\"") + table + "\" (" + list + ") SELECT " +
                                list + " FROM src.\"" + table + "\"";
        if (sqlite3_exec(db, copy.constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
            rows += sqlite3_changes(db);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rows;
}

void BM_MergeSessions(benchmark::State &state)
{
    RaceCopy race;
    if (!copyRace(EnduranceDatabaseFile(), race, state))
        return;
    DataFolder = race.folder.path() + u'/';
    double mergeSeconds = 0;
    double plainSeconds = 0;
    qint64 mergedRows = 0;
    qint64 plainRows = 0;
    int round = 0;
    for (auto _ : state) {
        ++round;
        SessionDatabase database(SessionSettingsIn(race.folder.path()));
        const QString target = QStringLiteral("merged_%1.abs").arg(round);
        if (!database.OpenSessionDatabase(target, true)) {
            state.SkipWithError("the target did not open");
            return;
        }
        QElapsedTimer timer;
        timer.start();
        const MergeResult result = MergeSessionFile(database.connection(), race.file);
        mergeSeconds += timer.nsecsElapsed() / 1e9;
        mergedRows += result.rows;
        database.close();
        state.PauseTiming();
        SessionDatabase empty(SessionSettingsIn(race.folder.path()));
        empty.OpenSessionDatabase(QStringLiteral("plain_%1.abs").arg(round), true);
        const QString plainFile = empty.fileName();
        empty.close();
        state.ResumeTiming();
        timer.restart();
        plainRows += plainMerge(race.file, plainFile);
        plainSeconds += timer.nsecsElapsed() / 1e9;
    }
    const double mergeRate = mergedRows / std::max(mergeSeconds, 1e-9);
    const double plainRate = plainRows / std::max(plainSeconds, 1e-9);
    state.counters["merge rows/s"] = mergeRate;
    state.counters["plain rows/s"] = plainRate;
    state.counters["ratio"] = mergeRate / std::max(plainRate, 1e-9);
}

} // namespace

BENCHMARK(BM_SteppedRestore)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MergeSessions)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);
