#include "interchange/reports/ExportSectorAverages.h"
#include "interchange/reports/ExportSectorTimesLog.h"
#include "interchange/reports/ReportWindow.h"
#include "platform/ScriptedDialogs.h"
#include "session/ModelGlobals.h"
#include "support/EnduranceRace.h"
#include "support/FakeSpreadsheetBackend.h"

#include <benchmark/benchmark.h>

namespace {

// The 24-hour race's sections that "Physical" exports.
QStringList physicalSections()
{
    ReportExportSettings settings;
    settings.physical = true;
    QStringList names;
    for (const TSectionData &section : Track.SectionList)
        if (SectionChosen(section.Type, settings))
            names.append(section.Name);
    return names;
}

// Connects the in-memory spreadsheet and opens the report workbook "Report.xlsx" in it, one sheet "Report".
SpreadsheetBackend::Workbook openReportWorkbook(FakeSpreadsheetBackend &fake)
{
    fake.connect();
    return fake.addOpenWorkbook(QStringLiteral("Report.xlsx"), {QStringLiteral("Report")});
}

// The sector times log's query of one section at the end of the 24-hour race, the sections in turn.
void BM_SectorTimeRows(benchmark::State &state)
{
    EnduranceRace race;
    if (!race.ready(state))
        return;
    const QStringList sections = physicalSections();
    qsizetype rows = 0;
    qsizetype next = 0;
    for (auto _ : state) {
        rows += SectorTimeRows(race.database.connection(), LiveSessionInfo.SessionCode,
                               sections[next++ % sections.size()])
                    .size();
    }
    state.counters["rows/section"] = double(rows) / double(state.iterations());
    state.counters["ms/section"] = benchmark::Counter(
        double(state.iterations()) / 1e3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    race.database.close();
    ResetModelGlobals();
}

// The whole sector times log of the physical sections written into the in-memory spreadsheet.
void BM_SectorTimeRowsWritten(benchmark::State &state)
{
    EnduranceRace race;
    if (!race.ready(state))
        return;
    ScriptedDialogs dialogs;
    DialogsScope scope(dialogs);
    ReportExportSettings settings;
    settings.physical = true;
    qint64 rows = 0;
    for (auto _ : state) {
        FakeSpreadsheetBackend fake;
        ReportWindow window(fake, openReportWorkbook(fake));
        SectorTimesLogJob job(window, race.database.connection(), LiveSessionInfo.SessionCode, settings, {},
                              [] { return true; }, {});
        while (job.step())
            ++rows;
        job.finish(false);
    }
    state.counters["rows"] = double(rows) / double(state.iterations());
    state.counters["us/row"] =
        benchmark::Counter(double(rows) / 1e6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    race.database.close();
    ResetModelGlobals();
}

// The sector averages of the physical sections, "10" laps, into the in-memory spreadsheet.
void BM_SectorAverages(benchmark::State &state)
{
    EnduranceRace race;
    if (!race.ready(state))
        return;
    ScriptedDialogs dialogs;
    DialogsScope scope(dialogs);
    ReportExportSettings settings;
    settings.physical = true;
    settings.sectorAverageSheet = QStringLiteral("Report");
    for (auto _ : state) {
        FakeSpreadsheetBackend fake;
        ReportWindow window(fake, openReportWorkbook(fake));
        benchmark::DoNotOptimize(ExportSectorAverages(window, race.database.connection(),
                                                      LiveSessionInfo.SessionCode, settings, {}));
    }
    state.counters["sections"] = double(physicalSections().size());
    state.counters["ms/export"] = benchmark::Counter(
        double(state.iterations()) / 1e3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    race.database.close();
    ResetModelGlobals();
}

} // namespace

BENCHMARK(BM_SectorTimeRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SectorTimeRowsWritten)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SectorAverages)->Unit(benchmark::kMillisecond)->Iterations(1);
