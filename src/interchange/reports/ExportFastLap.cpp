/*
 * Describes the fast lap ranking as a table and fills it car by car through a list of row blocks.
 * FastLapTable settles the captions, the target cell, the columns and the ranking; ExportFastLap
 * adds the blocks and hands both to RunReportExport. The two functions must agree on where the
 * optional columns stand: Speed directly after Delta, Engine last.
 */
#include "ExportFastLap.h"

#include "common/Units.h"
#include "session/ModelGlobals.h"
#include "session/ShownLap.h"
#include "session/ShownLapRanks.h"

namespace {

enum Offset { Rank, Car, Driver, FastLap, Time, Delta };

} // namespace

ReportTable FastLapTable(const ReportExportSettings &settings)
{
    ReportTable table;
    table.exportingCaption = QStringLiteral("Excel Interface - Exporting Fast Lap Report.");
    table.completeCaption = QStringLiteral("Excel Interface - Fast Lap Report complete.");
    table.sheetText = settings.fastLapSheet;
    table.startCell = settings.fastLapCell;
    table.columns = {{QStringLiteral("P"), 2},    {QStringLiteral("Car"), 3},  {QStringLiteral("Driver"), 15},
                     {QStringLiteral("FLap"), 3}, {QStringLiteral("Time"), 8}, {QStringLiteral("Delta"), 8}};
    if (settings.includeSpeed)
        table.columns.append({QStringLiteral("Speed"), 8});
    if (settings.includeEngine)
        table.columns.append({QStringLiteral("Engine"), 8});
    // Offsets count from 0, so the six fixed columns end at 5, and with both options the table
    // ends at 7.
    table.clearEnd = int(table.columns.size()) - 1;
    table.colorEnd = table.clearEnd;
    // Ranked once, when the export takes the table, so that every row reads one ranking.
    table.rank = [ranks = LapTimeRanks(LiveCompetitors, &TCompetitorInfo::FastLapTimes,
                                       LiveSessionInfo.TicksPerMs)](qsizetype car) {
        // The index is a car's place in LiveCompetitors as it was when the table was built; the
        // access is unchecked.
        return ranks[size_t(car)];
    };
    return table;
}

ReportOutcome ExportFastLap(ReportWorkbookLink &link, const ReportExportSettings &settings,
                            const ReportStyle &style)
{
    ReportTable table = FastLapTable(settings);
    const int speedColumn = settings.includeSpeed ? Delta + 1 : -1;
    // Engine is appended last, so the colour's end is also its offset: 7 with Speed, 6 without.
    const int engineColumn = settings.includeEngine ? table.colorEnd : -1;
    table.rowBlocks = {
        [](ReportCarRow &r) {
            r.sheet.put(r.row, Rank, qint32(r.rank));
            r.sheet.put(r.row, Car, LiteralText(r.car.Number));
        },
        CarColorBlock(settings, table.colorEnd),
        FollowedColorBlock(style, table.colorEnd),
        [=](ReportCarRow &r) {
            // Uses the same lap slot as the ranking in FastLapTable, so that time and rank speak
            // of the same kind of lap.
            const TLapTimes best =
                ShownLap(r.car, &TCompetitorInfo::FastLapTimes, LiveSessionInfo.TicksPerMs);
            r.sheet.put(r.row, Driver, LiteralText(r.car.Driver));
            r.sheet.put(r.row, FastLap, qint32(best.Lap));
            r.sheet.put(r.row, Time, ReportSeconds(best.LapTime));
            r.sheet.put(r.row, Delta, r.sheet.deltaFormula(r.row, Time));
            if (speedColumn >= 0)
                r.sheet.put(r.row, speedColumn,
                            LiveSessionInfo.Metric ? r.car.FastSpeed * KmPerMile : r.car.FastSpeed);
            if (engineColumn >= 0)
                r.sheet.put(r.row, engineColumn, LiteralText(r.car.Engine));
        },
    };
    return RunReportExport(link, table, settings, style);
}
