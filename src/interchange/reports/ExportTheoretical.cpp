/*
 * Ranks the live cars by theoretical lap and describes the report as a table with row blocks for
 * RunReportExport. TheoreticalTable fixes the columns and takes the ranking; ExportTheoretical
 * fills the rows, using theoreticalTime for the time, the distance to the fast lap and the speed.
 * The offsets of the optional columns must match the order in which the table appends them.
 */
#include "ExportTheoretical.h"

#include "session/ModelGlobals.h"
#include "session/ShownLap.h"
#include "session/ShownLapRanks.h"

#include <algorithm>

namespace {

enum Offset { Rank, Car, Driver, Time, Delta, FastLapDistance };

// Shared by the ranking and the displayed time, so that both read the same lap slot.
constexpr LapSlot Theoretical = &TCompetitorInfo::BestSections;

// The car's theoretical lap as the windows show it, or an hour for a car without one, which ranks it last.
qint64 theoreticalTime(const TCompetitorInfo &car)
{
    const int ticksPerMs = LiveSessionInfo.TicksPerMs;
    const qint64 time = ShownLapTime(car, Theoretical, ticksPerMs);
    // A shown time of 0 means the car has none. The hour is 3600000 ms in ticks, 36000000 at 10
    // ticks per ms; the factor of at least 1 keeps it above 0 when the scale is not set.
    return time != 0 ? time : qint64(3600000) * std::max(1, ticksPerMs);
}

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
    // Ranked once, when the export takes the table, so that every row reads one ranking.
    std::vector<int> ranks = LapTimeRanks(LiveCompetitors, Theoretical, LiveSessionInfo.TicksPerMs);
    // Has to come before the lambda below, which moves the vector away and leaves nothing usable
    // in ranks.
    PlaceUntimedLast(ranks);
    table.rank = [ranks = std::move(ranks)](qsizetype car) { return ranks[size_t(car)]; };
    return table;
}

ReportOutcome ExportTheoretical(ReportWorkbookLink &link, const ReportExportSettings &settings,
                                const ReportStyle &style)
{
    ReportTable table = TheoreticalTable(settings);
    const int speedColumn = settings.includeSpeed ? FastLapDistance + 1 : -1;
    // Engine is the last column when present: offset 7 with Speed, 6 without.
    const int engineColumn = settings.includeEngine ? table.colorEnd : -1;
    table.rowBlocks = {
        [](ReportCarRow &r) {
            r.sheet.put(r.row, Rank, qint32(r.rank));
            r.sheet.put(r.row, Car, LiteralText(r.car.Number));
        },
        [=](ReportCarRow &r) {
            // Taken once per row, so that time, distance and speed all rest on one value.
            const qint64 theoretical = theoreticalTime(r.car);
            r.sheet.put(r.row, Driver, LiteralText(r.car.Driver));
            r.sheet.put(r.row, Time, ReportSeconds(theoretical));
            r.sheet.put(r.row, Delta, r.sheet.deltaFormula(r.row, Time));
            // Positive when the fast lap is slower: 90.5 seconds against a theoretical 90.0 gives
            // 0.5.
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
