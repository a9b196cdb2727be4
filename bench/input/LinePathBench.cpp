#include "input/InputBuffer.h"
#include "input/InputWorker.h"
#include "input/RawLog.h"
#include "support/SimulatedFeed.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The feed of a one-hour oval race with telemetry, as it comes off the socket in segments of a TCP packet.
const QList<QByteArray> &segments()
{
    static const QList<QByteArray> list = [] {
        const QByteArray feed = OneHourRaceFeed();
        QList<QByteArray> cut;
        for (qsizetype at = 0; at < feed.size(); at += 1448)
            cut.append(feed.mid(at, 1448));
        return cut;
    }();
    return list;
}

qsizetype lineCount()
{
    qsizetype lines = 0;
    for (const QByteArray &segment : segments())
        lines += segment.count('\n');
    return lines;
}

// The baseline: the same lines written to a file and flushed one by one, nothing else.
double rawWriteSeconds()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("raw.log")));
    file.open(QIODevice::WriteOnly);
    const QByteArray feed = segments().join();
    QElapsedTimer clock;
    clock.start();
    qsizetype start = 0;
    for (qsizetype end = feed.indexOf('\n'); end >= 0; end = feed.indexOf('\n', start)) {
        file.write(feed.constData() + start, end + 1 - start);
        file.flush();
        start = end + 1;
    }
    return double(clock.nsecsElapsed()) / 1e9;
}

// Split, raw-log write and flush, buffer append: what every received line costs the input thread.
void BM_InputLinePath(benchmark::State &state)
{
    const qsizetype lines = lineCount();
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        RawLog log(QStringLiteral("Pellumo"), QStringLiteral("0.1.0"), dir.path() + u'/', dir.path() + u'/');
        log.setSession(
            {QStringLiteral("Race"), QStringLiteral("Oval"), QStringLiteral("Race"), "R1", {}, {}});
        log.newSession();
        InputBuffer buffer;
        InputWorker worker(InputSettings{}, log, buffer);
        QElapsedTimer clock;
        state.ResumeTiming();
        clock.start();
        for (const QByteArray &segment : segments())
            worker.receive(segment);
        seconds += double(clock.nsecsElapsed()) / 1e9;
        state.PauseTiming();
        buffer.clear();
        log.close();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * lines);
    state.counters["lines/s"] =
        benchmark::Counter(double(state.iterations() * lines), benchmark::Counter::kIsRate);
    // How much the line path costs over writing and flushing the lines alone.
    state.counters["x raw write"] = seconds / double(state.iterations()) / rawWriteSeconds();
}
BENCHMARK(BM_InputLinePath)->Unit(benchmark::kMillisecond);

} // namespace
