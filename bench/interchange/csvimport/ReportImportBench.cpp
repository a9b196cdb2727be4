#include "feed/TTimeGear.h"
#include "feedsim/ReportWriter.h"
#include "interchange/csvimport/ApplyImport.h"
#include "interchange/csvimport/ReportApply.h"
#include "session/ModelGlobals.h"
#include "session/TrackSettings.h"
#include "storage/SessionDatabase.h"
#include "support/EnduranceSession.h"
#include "support/SessionSettingsIn.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// The reports of the 24-hour, 60-car race: the Sections report read whole and applied to an empty session
// with its database, rows per second of each phase; and the whole import, its four reports applied onto the
// race's track and then Apply, seconds per phase and pass.
namespace {

QDir reportFolder()
{
    static const QDir folder = [] {
        QDir reports(QStringLiteral(TT_BENCH_CACHE_DIR "/endurance-reports"));
        if (reports.entryList({QStringLiteral("*.csv")}, QDir::Files).size() < 4) {
            QString error;
            if (feedsim::writeReports(EnduranceConfig(), reports.path(), &error).isEmpty())
                qFatal("the race's reports could not be written: %s", qPrintable(error));
        }
        return reports;
    }();
    return folder;
}

QString report(const char *kind)
{
    const QDir folder = reportFolder();
    const QStringList found =
        folder.entryList({QStringLiteral("* %1.csv").arg(QLatin1String(kind))}, QDir::Files);
    return found.isEmpty() ? QString() : folder.filePath(found.first());
}

QString sectionsReport()
{
    return report("Sections-RawData");
}

// The race's track, from the start of its feed, into the live model.
void decodeTrack(DbConnection &database)
{
    feedsim::FeedSimulator simulator(EnduranceConfig());
    feedsim::FeedLine line;
    TTimeGear gear;
    gear.OptionBoxes.buildDefaults();
    gear.OptionBoxes.setChecked(FeedOption::TenthMs, EnduranceConfig().ticksPerMs == 10);
    gear.Database = &database;
    for (int i = 0; i < 2000 && simulator.next(line); ++i) {
        if (!line.bytes.startsWith("$T") && !line.bytes.startsWith("$U"))
            continue;
        QByteArray buffer = line.bytes;
        gear.ProcessMessage(buffer);
    }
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
    state.counters["rows/s"] =
        benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate);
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

void BM_ImportAndApply(benchmark::State &state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        ResetModelGlobals();
        ResetTrackSettings();
        LiveSessionInfo.TicksPerMs = EnduranceConfig().ticksPerMs;
        SessionDatabase database(SessionSettingsIn(dir.path()));
        if (!database.OpenSessionDatabase(QStringLiteral("database.abs"), true))
            state.SkipWithError("no session database");
        decodeTrack(database.connection());
        QElapsedTimer phase;
        for (const char *kind :
             {"Session-Detail", "Passings-RawData", "Sections-RawData", "Results-Detail"}) {
            phase.start();
            ParsedReport parsed = ReportFile::read(report(kind), LiveSessionInfo.TicksPerMs);
            const qsizetype rows = parsed.lines.size() - 1;
            state.counters[std::string("read ") + kind + " s"] = double(phase.elapsed()) / 1000.0;
            phase.start();
            ReportApply job(std::move(parsed), report(kind), &database.connection());
            if (!job.begin())
                state.SkipWithError(qPrintable(job.error()));
            SlicedRun::runToEnd(job);
            if (job.outcome() != ReportApply::Outcome::Applied)
                state.SkipWithError(qPrintable(job.error()));
            state.counters[std::string("apply ") + kind + " s"] = double(phase.elapsed()) / 1000.0;
            state.counters[std::string(kind) + " rows"] = double(rows);
        }
        // Every pass on, each memo line closing a step timed from the one before.
        ImportAnalysis::Hooks hooks;
        hooks.checked = [](ImportAnalysis::Option) { return true; };
        phase.start();
        int step = 0;
        hooks.addMemoLine = [&](const QString &line) {
            if (line.contains(u'('))
                state.counters[QStringLiteral("%1 %2 s")
                                   .arg(++step, 2, 10, QLatin1Char('0'))
                                   .arg(line.section(u'(', 0, 0).trimmed())
                                   .toStdString()] = double(phase.restart()) / 1000.0;
        };
        ApplyImport apply(&database, hooks, QStringLiteral("bench"));
        if (!apply.begin())
            state.SkipWithError(qPrintable(apply.error()));
        SlicedRun::runToEnd(apply);
        if (!apply.applied())
            state.SkipWithError(qPrintable(apply.error()));
        state.counters["running order rebuilds"] = double(apply.analysis().runningOrderBuilds());
        state.counters["cars"] = double(LiveCompetitors.size());
    }
}
BENCHMARK(BM_ImportAndApply)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
