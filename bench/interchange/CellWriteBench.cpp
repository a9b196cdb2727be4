#include "support/FakeSpreadsheetBackend.h"
#include "support/HeadlessOffice.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using Clock = std::chrono::steady_clock;

// One lap export writes a few dozen cells; a thousand is a long catch-up after a reconnect.
constexpr int WritesPerRound = 1000;

void writeRound(SpreadsheetBackend &backend, SpreadsheetBackend::Sheet sheet)
{
    for (int k = 0; k < WritesPerRound; ++k) {
        if (k % 2)
            backend.put(sheet, 2 + k / 10, 1 + k % 10, 83.456 + k);
        else
            backend.put(sheet, 2 + k / 10, 1 + k % 10, QStringLiteral("00:01:23.456"));
    }
}

// Microseconds per write into the in-memory fake: the baseline the office's cost is printed against.
double fakeMicrosecondsPerWrite()
{
    static const double microseconds = [] {
        FakeSpreadsheetBackend fake;
        fake.connect();
        const auto book = fake.addOpenWorkbook(QStringLiteral("Bench.ods"), {QStringLiteral("Laps")});
        const auto sheet = fake.sheet(book, 1);
        const auto start = Clock::now();
        int rounds = 0;
        while (Clock::now() - start < std::chrono::milliseconds(300)) {
            writeRound(fake, sheet);
            fake.clearCalls();
            ++rounds;
        }
        return std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
               (rounds * WritesPerRound);
    }();
    return microseconds;
}

void BM_CellWritesFake(benchmark::State &state)
{
    FakeSpreadsheetBackend fake;
    fake.connect();
    const auto sheet =
        fake.sheet(fake.addOpenWorkbook(QStringLiteral("Bench.ods"), {QStringLiteral("Laps")}), 1);
    const auto start = Clock::now();
    for (auto _ : state) {
        writeRound(fake, sheet);
        fake.clearCalls();
    }
    state.counters["us/write"] = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                                 double(state.iterations() * WritesPerRound);
}

// Into a headless office of its own, through the call thread and the pipe, as the live export writes.
void BM_CellWritesOffice(benchmark::State &state)
{
    if (HeadlessOffice::program().isEmpty()) {
        state.SkipWithError("No office is installed (soffice is not on the PATH).");
        return;
    }
    HeadlessOffice office;
    QString error;
    if (!office.start(&error)) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Bench.ods"));
    QFile::copy(QStringLiteral(TT_TEST_DATA_DIR "/interchange/Contract.ods"), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    UnoCalcBackend backend(office.options());
    backend.connect();
    const auto sheet = backend.sheet(backend.openWorkbook(path), 1);
    backend.setCalculation(SpreadsheetBackend::Calculation::Manual);
    const auto start = Clock::now();
    for (auto _ : state)
        writeRound(backend, sheet);
    const double microseconds = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                                double(state.iterations() * WritesPerRound);
    state.counters["us/write"] = microseconds;
    state.counters["x fake"] = microseconds / fakeMicrosecondsPerWrite();
}

} // namespace

BENCHMARK(BM_CellWritesFake)->UseRealTime();
// A fixed count: the office starts once per run of this function.
BENCHMARK(BM_CellWritesOffice)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
