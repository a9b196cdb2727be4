#include "bridge/json/TJsonParser.h"
#include "support/BridgeRecordTexts.h"

#include <QJsonDocument>
#include <benchmark/benchmark.h>
#include <ctime>

namespace {

// The time this thread has run: the ratio to the baseline holds while other programs load the machine.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The record texts as a message thread gets them, one UTF-8 text per record.
const QList<QByteArray> &records()
{
    static const QList<QByteArray> texts = BridgeRecordTexts();
    return texts;
}

qint64 mixBytes()
{
    qint64 bytes = 0;
    for (const QByteArray &record : records())
        bytes += record.size();
    return bytes;
}

void parseMixWithQt()
{
    for (const QByteArray &record : records()) {
        QJsonDocument document = QJsonDocument::fromJson(record);
        benchmark::DoNotOptimize(document);
    }
}

// Seconds Qt's own parser takes for the mix, the baseline the ratio is printed against.
double qtSecondsPerMix()
{
    static const double seconds = [] {
        const double start = threadSeconds();
        qint64 rounds = 0;
        while (threadSeconds() - start < 0.5) {
            parseMixWithQt();
            ++rounds;
        }
        return (threadSeconds() - start) / double(rounds);
    }();
    return seconds;
}

void setCounters(benchmark::State &state)
{
    state.SetBytesProcessed(qint64(state.iterations()) * mixBytes());
    state.counters["records/s"] =
        benchmark::Counter(double(state.iterations() * records().size()), benchmark::Counter::kIsRate);
}

// One parser per record, as the record decoders do.
void BM_ParseBridgeRecords(benchmark::State &state)
{
    const double baseline = qtSecondsPerMix();
    const double start = threadSeconds();
    for (auto _ : state) {
        for (const QByteArray &record : records()) {
            TJsonParser parser;
            JsonPtr root = parser.ParseUtf8(record);
            benchmark::DoNotOptimize(root.get());
        }
    }
    const double seconds = threadSeconds() - start;
    setCounters(state);
    state.counters["x QJsonDocument"] = seconds / double(state.iterations()) / baseline;
}

void BM_ParseBridgeRecordsQJsonDocument(benchmark::State &state)
{
    for (auto _ : state)
        parseMixWithQt();
    setCounters(state);
}

} // namespace

BENCHMARK(BM_ParseBridgeRecords);
BENCHMARK(BM_ParseBridgeRecordsQJsonDocument);
