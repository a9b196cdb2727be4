/*
 * Times TVelDynamic writing, reading and sizing one in-memory array of competitors. The benchmarks
 * share the array from session(), which is built on first use and handed out as const. The read
 * benchmark gets its bytes from snapshot(), which writes with the same arguments as the write
 * benchmark, so both rates refer to the same block.
 */
#include "storage/SampleSession.h"
#include "storage/TVelDynamic.h"

#include <QBuffer>
#include <benchmark/benchmark.h>

// A session of 40 cars with 200 laps each, 12 sections and 8 timelines per lap, as a snapshot block.
namespace {

const TVelDynamicOptions SnapshotOptions = vdoAnsiStringCodePage;

const ArrayOfCompetitors &session()
{
    static const ArrayOfCompetitors competitors = [] {
        ArrayOfCompetitors list;
        for (int car = 1; car <= 40; ++car)
            list.append(sampleCompetitor(car, 200, 12, 8));
        return list;
    }();
    return competitors;
}

QByteArray snapshot()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TVelDynamic::WriteTo(buffer, session(), 1, SnapshotOptions, true);
    return bytes;
}

void BM_WriteSession(benchmark::State &state)
{
    qint64 size = 0;
    // Builds the shared array before the loop, so that generating the sample laps does not count
    // towards the first pass.
    session();
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        TVelDynamic::WriteTo(buffer, session(), 1, SnapshotOptions, true);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * size);
}

void BM_ReadSession(benchmark::State &state)
{
    const QByteArray bytes = snapshot();
    for (auto _ : state) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        // A new array for each pass, so that every read fills an empty list and not one already
        // holding the 40 cars.
        ArrayOfCompetitors read;
        TVelDynamic::ReadFrom(buffer, read, 1);
        benchmark::DoNotOptimize(read.size());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_SizeSession(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(TVelDynamic::GetSize(session(), SnapshotOptions));
}

} // namespace

BENCHMARK(BM_WriteSession)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSession)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SizeSession)->Unit(benchmark::kMillisecond);
