/*
 * Reports each car's best lap without a tow, using the rank already stored with the car instead of
 * working one out. TowReportsTable gives the columns and the rank lookup, and ExportTowReports
 * adds the row blocks and starts the export through RunReportExport. Optional columns follow
 * Delta, Speed before Engine, and both functions depend on that order.
 */
#include "ExportTowReports.h"

#include "session/ModelGlobals.h"

namespace {

enum Offset { Rank, Car, Driver, Time, Delta };

} // namespace

ReportTable TowReportsTable(const ReportExportSettings &settings)
{
    ReportTable table;
    table.exportingCaption = QStringLiteral("Excel Interface - Exporting Tow Report.");
    table.completeCaption = QStringLiteral("Excel Interface - Tow Report Complete.");
    table.sheetText = settings.towReportsSheet;
    table.startCell = settings.towReportsCell;
    table.columns = {{QStringLiteral("P"), 2},
                     {QStringLiteral("Car"), 3},
                     {QStringLiteral("Driver"), 15},
                     {QStringLiteral("Time"), 8},
                     {QStringLiteral("Delta"), 8}};
    if (settings.includeSpeed)
        table.columns.append({QStringLiteral("Speed"), 8});
    if (settings.includeEngine)
        table.columns.append({QStringLiteral("Engine"), 8});
    // Clearing and colouring both reach the last column: offset 4 without options, 6 with both.
    table.clearEnd = table.colorEnd = int(table.columns.size()) - 1;
    // Reads the live list at each call and keeps no copy, so the index must be valid at that
    // moment.
    table.rank = [](qsizetype car) { return LiveCompetitors[car].NonTowRank; };
    return table;
}

ReportOutcome ExportTowReports(ReportWorkbookLink &link, const ReportExportSettings &settings,
                               const ReportStyle &style)
{
    ReportTable table = TowReportsTable(settings);
    const int speedColumn = settings.includeSpeed ? Delta + 1 : -1;
    // The last column: offset 6 with Speed, 5 without.
    const int engineColumn = settings.includeEngine ? table.colorEnd : -1;
    table.rowBlocks = {
        [](ReportCarRow &r) {
            r.sheet.put(r.row, Rank, qint32(r.car.NonTowRank));
            r.sheet.put(r.row, Car, LiteralText(r.car.Number));
        },
        CarColorBlock(settings, table.colorEnd),
        FollowedColorBlock(style, table.colorEnd),
        [=](ReportCarRow &r) {
            // One value feeds both the time and the speed, so the two cells agree.
            const qint64 best = r.car.BestNonTowTime;
            r.sheet.put(r.row, Driver, LiteralText(r.car.Driver));
            r.sheet.put(r.row, Time, ReportSeconds(best));
            r.sheet.put(r.row, Delta, r.sheet.deltaFormula(r.row, Time));
            if (speedColumn >= 0) {
                // When no speed comes back, the cell is not written.
                if (const std::optional<double> speed = ReportSpeed(LiveSessionInfo.TrackLength, best))
                    r.sheet.put(r.row, speedColumn, *speed);
            }
            if (engineColumn >= 0)
                r.sheet.put(r.row, engineColumn, LiteralText(r.car.Engine));
        },
    };
    return RunReportExport(link, table, settings, style);
}
