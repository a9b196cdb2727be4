#include "EnduranceBridgeLog.h"
#include "bridge/BridgeClient.h"
#include "bridge/BridgeRecordTypes.h"
#include "bridge/BridgeSocketWorker.h"
#include "input/LineSplitter.h"

#include <benchmark/benchmark.h>
#include <ctime>

// Lines per second through the bridge's reception (cutting, decoding, status lines, counters, the receive
// buffer) and through the dispatcher with empty decoders, on the 24-hour race as the helpers send it. Each
// prints its time as a multiple of a baseline pass over the same text that does only the least part of the
// work (cutting and decoding the lines; cutting the taken text at CR LF).

namespace {

// Slices about as large as a busy helper's text between two batches of a message thread.
constexpr qsizetype SliceBytes = 4 * 1024 * 1024;
// What one socket read hands the reception at most.
constexpr qsizetype SocketRead = 64 * 1024;

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

bool haveRace(benchmark::State &state, QString &dayLog)
{
    QString error;
    dayLog = EnduranceBridgeLog(&error);
    if (dayLog.isEmpty())
        state.SkipWithError(qPrintable(QStringLiteral("no recorded race: ") + error));
    return !dayLog.isEmpty();
}

// The least a reception does: cut at CR LF and decode each line.
double receptionBaselineSeconds(const QString &dayLog)
{
    static const double seconds = [&] {
        double total = 0;
        ForEachBridgeSlice(dayLog, SliceBytes, [&](const QByteArray &timing, const QByteArray &telemetry) {
            const double start = threadSeconds();
            for (const QByteArray *bytes : {&timing, &telemetry}) {
                LineSplitter splitter;
                splitter.feed(*bytes, [](QByteArrayView line) {
                    const QString text = QString::fromUtf8(line);
                    benchmark::DoNotOptimize(text.size());
                });
            }
            total += threadSeconds() - start;
        });
        return total;
    }();
    return seconds;
}

// The least a dispatcher does: find each line end in the taken text.
double cuttingBaselineSeconds(const QString &dayLog)
{
    static const double seconds = [&] {
        double total = 0;
        ForEachBridgeSlice(dayLog, SliceBytes, [&](const QByteArray &timing, const QByteArray &telemetry) {
            const QString text = QString::fromUtf8(timing + telemetry);
            const double start = threadSeconds();
            for (qsizetype from = 0, end; (end = text.indexOf(QLatin1StringView("\r\n"), from)) >= 0;
                 from = end + 2)
                benchmark::DoNotOptimize(QStringView(text).sliced(from, end - from));
            total += threadSeconds() - start;
        });
        return total;
    }();
    return seconds;
}

// The helper's lines into the reception in socket-sized reads; the message threads' part (taking the
// receive buffers) is left out of the time.
void BM_BridgeReception(benchmark::State &state)
{
    QString dayLog;
    if (!haveRace(state, dayLog))
        return;
    BridgeClient client;
    client.setModelSource({});
    BridgeSocketWorker &worker = client.socketWorker();
    double seconds = 0;
    QString taken;
    for (auto _ : state) {
        ForEachBridgeSlice(dayLog, SliceBytes, [&](const QByteArray &timing, const QByteArray &telemetry) {
            const double start = threadSeconds();
            for (const auto &[bridge, bytes] :
                 {std::pair{BridgeId::Timing, &timing}, {BridgeId::Telemetry, &telemetry}})
                for (qsizetype at = 0; at < bytes->size(); at += SocketRead)
                    worker.receive(
                        bridge, QByteArrayView(*bytes).sliced(at, std::min(SocketRead, bytes->size() - at)));
            seconds += threadSeconds() - start;
            state.PauseTiming();
            client.instream.tryTakeInto(taken);
            client.instream2.tryTakeInto(taken);
            taken.clear();
            state.ResumeTiming();
        });
    }
    const double lines = double(client.reception().incount.load());
    state.counters["lines/s"] = benchmark::Counter(lines / seconds);
    state.counters["lines"] = lines / double(state.iterations());
    state.counters["x split+decode"] =
        seconds / double(state.iterations()) / receptionBaselineSeconds(dayLog);
}

// The taken text through the dispatcher of message thread 1, every record type with an empty decoder.
void BM_BridgeDispatcher(benchmark::State &state)
{
    QString dayLog;
    if (!haveRace(state, dayLog))
        return;
    BridgeClient client;
    client.setModelSource({});
    for (const BridgeRecordType &type : bridgeRecordTypes())
        client.dispatcher().registerDecoder(QString(type.name), [](RecordContext &, QStringView) {});
    BridgeDispatcher &dispatcher = client.dispatcher();
    double seconds = 0;
    qint64 lines = 0;
    const int firstBatch = dispatcher.batchCount();
    for (auto _ : state) {
        ForEachBridgeSlice(dayLog, SliceBytes, [&](const QByteArray &timing, const QByteArray &telemetry) {
            state.PauseTiming();
            const QString text = QString::fromUtf8(timing + telemetry);
            lines += text.count(QLatin1StringView("\r\n"));
            client.instream.append(text);
            state.ResumeTiming();
            const double start = threadSeconds();
            dispatcher.ProcessOdranBridgeMessage(1);
            seconds += threadSeconds() - start;
        });
        // The steps the burst markers queued run between passes, so the queue does not grow with the race.
        client.mainThreadCalls().serveFor(0);
    }
    const int batches = dispatcher.batchCount() - firstBatch;
    state.counters["lines/s"] = benchmark::Counter(double(lines) / seconds);
    state.counters["lines"] = double(lines) / double(state.iterations());
    state.counters["us/batch"] = seconds * 1e6 / std::max(batches, 1);
    state.counters["x cutting"] = seconds / double(state.iterations()) / cuttingBaselineSeconds(dayLog);
}

} // namespace

BENCHMARK(BM_BridgeReception)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_BridgeDispatcher)->Unit(benchmark::kSecond)->Iterations(1);
