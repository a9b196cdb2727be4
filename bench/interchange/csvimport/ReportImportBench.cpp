#include "feed/TTimeGear.h"
#include "feedsim/ReportWriter.h"
#include "interchange/csvimport/ApplyImport.h"
#include "interchange/csvimport/ReportApply.h"
#include "session/ModelGlobals.h"
#include "session/TrackSettings.h"
#include "storage/SessionDatabase.h"
#include "support/EnduranceHours.h"
#include "support/EnduranceSession.h"
#include "support/SessionSettingsIn.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// The reports of the 24-hour, 60-car race: the Sections report read whole and applied to an empty session
// with its database, rows per second of each phase; and the whole import, its four reports applied onto the
// race's track and then Apply, seconds per phase and pass, and the peak memory of the whole import beside
// that of the import of the race's first hour.
namespace {

// The reports of the race, written once: the whole race, or the race cut at the end of its first hour.
QDir reportFolder(bool firstHour = false)
{
    const auto write = [](bool hourOne) {
        feedsim::SimulationConfig config = EnduranceConfig();
        if (hourOne)
            config.minutes = 60;
        QDir reports(QStringLiteral(TT_BENCH_CACHE_DIR "/endurance-reports") +
                     (hourOne ? QStringLiteral("-hour-1") : QString()));
        if (reports.entryList({QStringLiteral("*.csv")}, QDir::Files).size() < 4) {
            QString error;
            if (feedsim::writeReports(config, reports.path(), &error).isEmpty())
                qFatal("the race's reports could not be written: %s", qPrintable(error));
        }
        return reports;
    };
    static const QDir whole = write(false);
    static const QDir hourOne = write(true);
    return firstHour ? hourOne : whole;
}

QString report(const char *kind, bool firstHour = false)
{
    const QDir folder = reportFolder(firstHour);
    const QStringList found =
        folder.entryList({QStringLiteral("* %1.csv").arg(QLatin1String(kind))}, QDir::Files);
    return found.isEmpty() ? QString() : folder.filePath(found.first());
}

QString sectionsReport()
{
    return report("Sections-RawData");
}

// The process's peak memory since the last reset, and the reset: the kernel's high-water mark of the
// resident set.
double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

void resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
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

struct ImportRun
{
    double seconds = 0;
    double peakMb = 0;
};

// The whole import of the race, or of its first hour: its four reports applied onto the race's track, then
// Apply with every pass on; the seconds of each phase and pass as counters when asked.
ImportRun importAndApply(bool firstHour, benchmark::State &state, bool phaseCounters)
{
    const auto counter = [&](const std::string &name, double value) {
        if (phaseCounters)
            state.counters[name] = value;
    };
    QTemporaryDir dir;
    ResetModelGlobals();
    ResetTrackSettings();
    resetPeakMemory();
    QElapsedTimer whole;
    whole.start();
    LiveSessionInfo.TicksPerMs = EnduranceConfig().ticksPerMs;
    SessionDatabase database(SessionSettingsIn(dir.path()));
    if (!database.OpenSessionDatabase(QStringLiteral("database.abs"), true))
        state.SkipWithError("no session database");
    decodeTrack(database.connection());
    QElapsedTimer phase;
    for (const char *kind : {"Session-Detail", "Passings-RawData", "Sections-RawData", "Results-Detail"}) {
        phase.start();
        ParsedReport parsed = ReportFile::read(report(kind, firstHour), LiveSessionInfo.TicksPerMs);
        const qsizetype rows = parsed.lines.size() - 1;
        counter(std::string("read ") + kind + " s", double(phase.elapsed()) / 1000.0);
        phase.start();
        ReportApply job(std::move(parsed), report(kind, firstHour), &database.connection());
        if (!job.begin())
            state.SkipWithError(qPrintable(job.error()));
        SlicedRun::runToEnd(job);
        if (job.outcome() != ReportApply::Outcome::Applied)
            state.SkipWithError(qPrintable(job.error()));
        counter(std::string("apply ") + kind + " s", double(phase.elapsed()) / 1000.0);
        counter(std::string(kind) + " rows", double(rows));
    }
    // Every pass on, each memo line closing a step timed from the one before.
    ImportAnalysis::Hooks hooks;
    hooks.checked = [](ImportAnalysis::Option) { return true; };
    phase.start();
    int step = 0;
    hooks.addMemoLine = [&](const QString &line) {
        if (line.contains(u'('))
            counter(QStringLiteral("%1 %2 s")
                        .arg(++step, 2, 10, QLatin1Char('0'))
                        .arg(line.section(u'(', 0, 0).trimmed())
                        .toStdString(),
                    double(phase.restart()) / 1000.0);
    };
    ApplyImport apply(&database, hooks, QStringLiteral("bench"));
    if (!apply.begin())
        state.SkipWithError(qPrintable(apply.error()));
    SlicedRun::runToEnd(apply);
    if (!apply.applied())
        state.SkipWithError(qPrintable(apply.error()));
    counter("running order rebuilds", double(apply.analysis().runningOrderBuilds()));
    counter("cars", double(LiveCompetitors.size()));
    return {double(whole.elapsed()) / 1000.0, peakMegabytes()};
}

// The whole import of the first hour and of the whole race, each with its seconds and its peak memory (the
// process's, from the start of that import).
void BM_ImportAndApply(benchmark::State &state)
{
    for (auto _ : state) {
        const ImportRun hourOne = importAndApply(true, state, false);
        const ImportRun whole = importAndApply(false, state, true);
        SetHourCounters(state, "peak MB", hourOne.peakMb, whole.peakMb);
        state.counters["h1 s"] = hourOne.seconds;
        state.counters["h24 s"] = whole.seconds;
    }
    ResetModelGlobals();
}
BENCHMARK(BM_ImportAndApply)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
