/*
 * Times saving a session snapshot to a file, loading it back, and the read, inflate and decode
 * steps on their own. The benchmarks work on the global model that fillSession() sets up and on
 * one file in a shared temporary folder. Those that read write the file themselves first, so each
 * can run alone and in any order.
 */
#include "common/Compression.h"
#include "common/DataFolder.h"
#include "storage/SampleSession.h"
#include "storage/SessionDatabase.h"
#include "storage/SessionSnapshot.h"
#include "storage/SessionSnapshotFile.h"
#include "support/SessionSettingsIn.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// Session snapshots of 40 cars with 200 laps each (12 sections, 8 timelines per lap) through the file
// helpers. The load is measured whole and as its first half, inflate and decode; the rebuild is the rest.
// Bytes per second count the uncompressed stream.
namespace {

QTemporaryDir &folder()
{
    // Static, so the folder outlives the single benchmarks; QTemporaryDir deletes it with its
    // contents at program exit.
    static QTemporaryDir dir;
    return dir;
}

QString snapshotFile()
{
    return folder().path() + QStringLiteral("/race.bin");
}

void fillSession()
{
    // Each benchmark function fills the model again, and the library may call a function several
    // times. Without the reset the appended cars would pile up, 40 and then 80.
    ResetModelGlobals();
    DataFolder = folder().path() + u'/';
    LiveSessionInfo.TicksPerMs = 1;
    LiveSessionInfo.EventName = QStringLiteral("Bench");
    LiveSessionInfo.SessionCode = QStringLiteral("R1");
    for (int car = 1; car <= 40; ++car) {
        TCompetitorInfo c = sampleCompetitor(car, 200, 12, 8);
        c.Rank = car;
        LiveCompetitors.append(c);
    }
}

qint64 streamSize()
{
    // Saves into memory once to learn the length before compression, which the benchmarks use as
    // their bytes per pass.
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    SaveSessionSnapshot(stream);
    return stream.size();
}

SessionDatabaseSettings databaseSettings()
{
    return SessionSettingsIn(folder().path());
}

void BM_SaveSnapshotFile(benchmark::State &state)
{
    fillSession();
    const qint64 size = streamSize();
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveSessionSnapshotFile(snapshotFile()));
    state.SetBytesProcessed(state.iterations() * size);
}

void BM_LoadSnapshotFile(benchmark::State &state)
{
    fillSession();
    const qint64 size = streamSize();
    SaveSessionSnapshotFile(snapshotFile());
    // Constructed once outside the loop, so that only the loading is timed.
    SessionDatabase database(databaseSettings());
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadSessionSnapshotFile(snapshotFile(), database));
    state.SetBytesProcessed(state.iterations() * size);
}

void BM_InflateAndDecode(benchmark::State &state)
{
    fillSession();
    const qint64 size = streamSize();
    SaveSessionSnapshotFile(snapshotFile());
    for (auto _ : state) {
        // Opening and reading the file are timed along with the inflating, as they are part of a
        // load too.
        QFile file(snapshotFile());
        file.open(QIODevice::ReadOnly);
        QBuffer stream;
        stream.setData(zlibInflate(file.readAll()));
        stream.open(QIODevice::ReadOnly);
        SessionSnapshot snapshot;
        QString error;
        benchmark::DoNotOptimize(DecodeSessionSnapshot(stream, snapshot, error));
    }
    state.SetBytesProcessed(state.iterations() * size);
}

} // namespace

BENCHMARK(BM_SaveSnapshotFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSnapshotFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateAndDecode)->Unit(benchmark::kMillisecond);
