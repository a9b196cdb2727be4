#include "ExportTheoretical.h"

#include "session/ModelGlobals.h"

namespace {

enum Offset { Rank, Car, Driver, Time, Delta, FastLapDistance };

} // namespace

ReportTable TheoreticalTable(const ReportExportSettings &settings)
{
    ReportTable table;
    table.exportingCaption = QStringLiteral("Excel Interface - Exporting Theoretical Lap Report.");
    table.completeCaption = QStringLiteral("Excel Interface - Theoretical Lap Report Complete.");
    table.sheetText = settings.theoreticalSheet;
    table.startCell = settings.theoreticalCell;
    table.columns = {{QStringLiteral("P"), 2},       {QStringLiteral("Car"), 3},
                     {QStringLiteral("Driver"), 15}, {QStringLiteral("Time"), 8},
                     {QStringLiteral("Delta"), 8},   {QStringLiteral("± FL"), 8}};
    if (settings.includeSpeed)
        table.columns.append({QStringLiteral("Speed"), 8});
    if (settings.includeEngine)
        table.columns.append({QStringLiteral("Engine"), 8});
    table.clearEnd = FastLapDistance;
    table.colorEnd = int(table.columns.size()) - 1;
    table.rank = [](qsizetype car) { return LiveCompetitors[car].BestSections.Rank; };
    return table;
}

ReportOutcome ExportTheoretical(ReportWorkbookLink &link, const ReportExportSettings &settings,
                                const ReportStyle &style)
{
    ReportTable table = TheoreticalTable(settings);
    const int speedColumn = settings.includeSpeed ? FastLapDistance + 1 : -1;
    const int engineColumn = settings.includeEngine ? table.colorEnd : -1;
    table.rowBlocks = {
        [](ReportCarRow &r) {
            r.sheet.put(r.row, Rank, qint32(r.car.BestSections.Rank));
            r.sheet.put(r.row, Car, LiteralText(r.car.Number));
        },
        [=](ReportCarRow &r) {
            const qint64 theoretical = r.car.BestSections.LapTime;
            r.sheet.put(r.row, Driver, LiteralText(r.car.Driver));
            r.sheet.put(r.row, Time, ReportSeconds(theoretical));
            r.sheet.put(r.row, Delta, r.sheet.deltaFormula(r.row, Time));
            r.sheet.put(r.row, FastLapDistance, ReportSeconds(r.car.FastTime - theoretical));
            if (speedColumn >= 0) {
                if (const std::optional<double> speed = ReportSpeed(LiveSessionInfo.TrackLength, theoretical))
                    r.sheet.put(r.row, speedColumn, *speed);
            }
            if (engineColumn >= 0)
                r.sheet.put(r.row, engineColumn, LiteralText(r.car.Engine));
        },
        CarColorBlock(settings, table.colorEnd),
        FollowedColorBlock(style, table.colorEnd),
    };
    return RunReportExport(link, table, settings, style);
}
