#include "common/Tokens.h"

#include <QByteArray>
#include <QList>
#include <benchmark/benchmark.h>

namespace {

// A completed-lap line as the timing feed sends it: 26 fields, hexadecimal times, a few empty fields,
// a driver name with a code-page character.
QByteArray completedLapLine()
{
    const QList<QByteArray> fields = {
        "$C",        "U",        "8F3A", "R1", "12",       "4711",    "1F", "5A3C2",      "1B7E40",
        "2",         "3",        "1",    "T",  "Active",   "",        "SF", "0",          "5A12F",
        "J\xFCrgen", "Dahlberg", "GTP",  "",   "1:32.456", "176.234", "P",  "1765021442",
    };
    QByteArray line;
    for (const QByteArray &field : fields) {
        if (!line.isEmpty())
            line += FeedFieldSeparator;
        line += field;
    }
    return line;
}

void SplitFeedLine(benchmark::State &state)
{
    const QByteArray line = completedLapLine();
    const QByteArray bar(1, FeedFieldSeparator);
    qint64 fields = 0;
    for (auto _ : state) {
        QByteArray rest = line;
        rest.detach(); // the decoder owns the text it cuts, as when it comes off the input buffer
        while (!rest.isEmpty()) {
            QByteArray field = GetNextTokenAnsi(bar, rest);
            benchmark::DoNotOptimize(field);
            ++fields;
        }
    }
    state.counters["per_field"] =
        benchmark::Counter(double(fields), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetBytesProcessed(qint64(state.iterations()) * line.size());
}
BENCHMARK(SplitFeedLine);

} // namespace
