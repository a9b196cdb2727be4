#include "interchange/reports/ExportSectorAverages.h"
#include "interchange/reports/ExportSectorTimesLog.h"
#include "interchange/reports/ReportWindow.h"
#include "platform/ScriptedDialogs.h"
#include "session/ModelGlobals.h"
#include "support/EnduranceHours.h"
#include "support/EnduranceRace.h"
#include "support/FakeSpreadsheetBackend.h"

#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>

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

// The session database of the race at the end of hour 1, a copy of its own beside the race in the live
// model (opening may add what an older file lacks).
struct HourOneDatabase
{
    HourOneDatabase()
    {
        const QString kept = EnduranceDatabaseAtHour(1);
        const QString copy = folder.filePath(QStringLiteral("hour-1.abs"));
        opened = !kept.isEmpty() && QFile::copy(kept, copy) && database.OpenSessionDatabase(copy, false);
    }
    ~HourOneDatabase() { database.close(); }

    QTemporaryDir folder;
    SessionDatabase database{SessionSettingsIn(folder.path())};
    bool opened = false;
};

// The race at the end of hour 24 (the kept race) and at the end of hour 1, both in the live model's
// track; skips the benchmark when either is missing.
struct RaceHours : EnduranceRace
{
    bool ready(benchmark::State &state)
    {
        if (!EnduranceRace::ready(state))
            return false;
        if (!hourOne.opened)
            state.SkipWithError("the race at hour 1 could not be opened");
        return hourOne.opened;
    }
    ~RaceHours()
    {
        database.close();
        ResetModelGlobals();
    }
    // The database of the hour: 1 or 24.
    DbConnection &at(int hour) { return hour == 1 ? hourOne.database.connection() : database.connection(); }

    HourOneDatabase hourOne;
};

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The sector times log's reading of the physical sections at the end of hour 1 and of hour 24: the
// milliseconds of one reading of the logs for all of them, and that time per section.
void BM_SectorTimeRows(benchmark::State &state)
{
    RaceHours race;
    if (!race.ready(state))
        return;
    const QStringList sections = physicalSections();
    std::array<double, 2> milliseconds{};
    std::array<qsizetype, 2> rows{};
    for (auto _ : state) {
        for (int h = 0; h < 2; ++h) {
            const auto start = std::chrono::steady_clock::now();
            const SectorTimeLog log(race.at(h == 0 ? 1 : 24), LiveSessionInfo.SessionCode, sections);
            milliseconds[h] += millisecondsSince(start);
            rows[h] += log.rows(sections.first()).size();
        }
    }
    const double n = double(state.iterations());
    const double perSection = n * double(sections.size());
    SetHourCounters(state, "ms/section", milliseconds[0] / perSection, milliseconds[1] / perSection);
    state.counters["h1 ms/read"] = milliseconds[0] / n;
    state.counters["h24 ms/read"] = milliseconds[1] / n;
    state.counters["h24 rows/section"] = double(rows[1]) / n;
}

// The whole sector times log of the physical sections written into the in-memory spreadsheet, at the end
// of hour 1 and of hour 24: milliseconds per export, and microseconds per row at hour 24.
void BM_SectorTimeRowsWritten(benchmark::State &state)
{
    RaceHours race;
    if (!race.ready(state))
        return;
    ScriptedDialogs dialogs;
    DialogsScope scope(dialogs);
    ReportExportSettings settings;
    settings.physical = true;
    std::array<double, 2> milliseconds{};
    std::array<qint64, 2> rows{};
    for (auto _ : state) {
        for (int h = 0; h < 2; ++h) {
            const auto start = std::chrono::steady_clock::now();
            FakeSpreadsheetBackend fake;
            ReportWindow window(fake, openReportWorkbook(fake));
            SectorTimesLogJob job(window, race.at(h == 0 ? 1 : 24), LiveSessionInfo.SessionCode, settings, {},
                                  [] { return true; }, {});
            while (job.step())
                ++rows[h];
            job.finish(false);
            milliseconds[h] += millisecondsSince(start);
        }
    }
    const double n = double(state.iterations());
    SetHourCounters(state, "ms", milliseconds[0] / n, milliseconds[1] / n);
    state.counters["h24 rows"] = double(rows[1]) / n;
    state.counters["h24 us/row"] = rows[1] > 0 ? milliseconds[1] * 1e3 / double(rows[1]) : 0;
}

// The sector averages of the physical sections, "10" laps, into the in-memory spreadsheet, at the end of
// hour 1 and of hour 24: milliseconds per export.
void BM_SectorAverages(benchmark::State &state)
{
    RaceHours race;
    if (!race.ready(state))
        return;
    ScriptedDialogs dialogs;
    DialogsScope scope(dialogs);
    ReportExportSettings settings;
    settings.physical = true;
    settings.sectorAverageSheet = QStringLiteral("Report");
    std::array<double, 2> milliseconds{};
    for (auto _ : state) {
        for (int h = 0; h < 2; ++h) {
            const auto start = std::chrono::steady_clock::now();
            FakeSpreadsheetBackend fake;
            ReportWindow window(fake, openReportWorkbook(fake));
            benchmark::DoNotOptimize(ExportSectorAverages(window, race.at(h == 0 ? 1 : 24),
                                                          LiveSessionInfo.SessionCode, settings, {}));
            milliseconds[h] += millisecondsSince(start);
        }
    }
    const double n = double(state.iterations());
    SetHourCounters(state, "ms", milliseconds[0] / n, milliseconds[1] / n);
    state.counters["sections"] = double(physicalSections().size());
}

} // namespace

BENCHMARK(BM_SectorTimeRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SectorTimeRowsWritten)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SectorAverages)->Unit(benchmark::kMillisecond)->Iterations(1);
