#include "feedsim/ReportWriter.h"
#include "interchange/csvimport/ReportApply.h"
#include "session/ModelGlobals.h"
#include "session/TrackSettings.h"
#include "storage/SessionDatabase.h"
#include "support/EnduranceSession.h"
#include "support/SessionSettingsIn.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// The Sections report of the 24-hour, 60-car race read whole, and applied to an empty session with its
// database: rows per second of each phase.
namespace {

QString sectionsReport()
{
    static const QString path = [] {
        QDir folder(QStringLiteral(TT_BENCH_CACHE_DIR "/endurance-reports"));
        const auto find = [&] {
            const QStringList found = folder.entryList({QStringLiteral("* Sections-RawData.csv")}, QDir::Files);
            return found.isEmpty() ? QString() : folder.filePath(found.first());
        };
        if (QString existing = find(); !existing.isEmpty())
            return existing;
        QString error;
        if (feedsim::writeReports(EnduranceConfig(), folder.path(), &error).isEmpty())
            qFatal("the race's reports could not be written: %s", qPrintable(error));
        return find();
    }();
    return path;
}

void BM_ReadSectionsReport(benchmark::State &state)
{
    const QString path = sectionsReport();
    qsizetype rows = 0;
    for (auto _ : state) {
        const ParsedReport report = ReportFile::read(path, EnduranceConfig().ticksPerMs);
        if (!report.ok())
            state.SkipWithError(qPrintable(report.error));
        rows = report.sections.size();
    }
    state.counters["rows"] = double(rows);
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReadSectionsReport)->Unit(benchmark::kSecond)->Iterations(1);

void BM_ApplySectionsReport(benchmark::State &state)
{
    const ParsedReport report = ReportFile::read(sectionsReport(), EnduranceConfig().ticksPerMs);
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        ResetModelGlobals();
        ResetTrackSettings();
        LiveSessionInfo.TicksPerMs = EnduranceConfig().ticksPerMs;
        SessionDatabase database(SessionSettingsIn(dir.path()));
        if (!database.OpenSessionDatabase(QStringLiteral("bench.abs"), true))
            state.SkipWithError("no session database");
        ReportApply job(report, dir.filePath(QStringLiteral("Sections-RawData.csv")), &database.connection());
        state.ResumeTiming();
        if (!job.begin())
            state.SkipWithError(qPrintable(job.error()));
        SlicedRun::runToEnd(job);
        if (job.outcome() != ReportApply::Outcome::Applied)
            state.SkipWithError(qPrintable(job.error()));
    }
    state.counters["rows"] = double(report.sections.size());
    state.counters["rows/s"] =
        benchmark::Counter(double(report.sections.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ApplySectionsReport)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
