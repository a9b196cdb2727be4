/*
 * Lays out each car's laps as stints, one sheet row per stint, with the lap times running to the
 * right. StintRows splits a car's laps at its pit stops, and ExportStintReport writes the rows in
 * rank order while tracking the longest stint. The titles over the extra lap columns can only be
 * written at the end, once that width is known.
 */
#include "ExportStintReport.h"

#include "session/ModelGlobals.h"
#include "session/RankedCars.h"

namespace {

enum Offset { Position, Car, Driver, Tire, Lap, LapTimes };

// The driver of the stint's first lap, else the car's driver name.
QString stintDriver(const TCompetitorInfo &car, int firstLap)
{
    // A first lap that is not in the list yet, or has no driver, falls through to the car's own
    // name.
    if (car.LapList.isValidIndex(firstLap) && !car.LapList[firstLap].Driver.isEmpty())
        return car.LapList[firstLap].Driver;
    return QString(car.FirstName + u' ' + car.LastName).trimmed();
}

// The tyre of the lap before the one the next stint starts on.
QString stintTire(const TCompetitorInfo &car, const StintRow &stint)
{
    // A stint without laps that starts on lap 5 takes the tyre of lap 4.
    const int last = stint.laps.isEmpty() ? stint.firstLap - 1 : stint.laps.last();
    return car.LapList.isValidIndex(last) ? car.LapList[last].TireType : QString();
}

} // namespace

QList<StintRow> StintRows(const TCompetitorInfo &car)
{
    QList<StintRow> stints;
    int current = 1;
    // The counter current runs on from call to call. Stops at laps 5 and 9 with Laps at 12 give
    // the stints 1 to 4, 5 to 8 and 9 to 11.
    const auto stintUpTo = [&](int lastLap) {
        StintRow stint{current, {}};
        for (; current <= lastLap; ++current)
            stint.laps.append(current);
        stints.append(stint);
    };
    for (const TSectionTimes &stop : car.PitStopList) {
        if (stop.Lap > 1)
            stintUpTo(stop.Lap - 1);
    }
    // Runs whatever the stops were, so a car with no stops, or even no laps, still gets one row.
    stintUpTo(car.Laps - 1);
    return stints;
}

ReportOutcome ExportStintReport(ReportWorkbookLink &link, const ReportExportSettings &settings,
                                const ReportStyle &style)
{
    ReportExportFrame frame(link, QStringLiteral("Excel Interface - Exporting Stint Report."),
                            QStringLiteral("Excel Interface - Stint LapTimes Report Complete."));
    std::optional<ReportSheet> sheet = frame.begin(settings.stintReportSheet, settings.stintReportCell);
    if (!sheet)
        return ReportOutcome::NoSheet;
    const QList<ReportColumn> columns = {{QStringLiteral("P"), 2},       {QStringLiteral("Car"), 3},
                                         {QStringLiteral("Driver"), 15}, {QStringLiteral("Tire"), 4},
                                         {QStringLiteral("Lap"), 4},     {QStringLiteral("LapTimes"), 8}};
    if (!frame.guarded([&] { sheet->writeTitles(Position, columns, LapTimes, style); }))
        return ReportOutcome::Failed;

    // Runs on over all cars, so the stints follow each other without gaps; it is raised before
    // each write, as it starts on the title row.
    int row = sheet->start().titleRow;
    qsizetype widest = 0;
    for (const qint32 index : CarsByRank(LiveCompetitors)) {
        const TCompetitorInfo &car = LiveCompetitors[index];
        for (const StintRow &stint : StintRows(car)) {
            ++row;
            const bool written = frame.guarded([&] {
                sheet->put(row, Car, LiteralText(car.Number));
                sheet->put(row, Driver, LiteralText(stintDriver(car, stint.firstLap)));
                sheet->put(row, Tire, LiteralText(stintTire(car, stint)));
                sheet->put(row, Lap, qint32(stint.firstLap));
            });
            if (!written)
                return ReportOutcome::Failed;
            for (qsizetype k = 0; k < stint.laps.size(); ++k) {
                const int lap = stint.laps[k];
                // The column comes from k, so a missing lap leaves a gap and the later laps keep
                // their places.
                if (!car.LapList.isValidIndex(lap))
                    continue;
                try {
                    sheet->put(row, LapTimes + int(k), ReportSeconds(car.LapList[lap].LapTime));
                } catch (const SpreadsheetError &) {
                    // A lap time the sheet refuses leaves its cell empty; the row goes on.
                }
            }
            widest = std::max(widest, stint.laps.size());
        }
    }
    // The "+k" titles, and the title band over them.
    const int titleRow = sheet->start().titleRow;
    // The LapTimes title already covers the first lap. A longest stint of 4 laps adds "+1" to "+3"
    // at offsets 6 to 8.
    for (int k = 1; k < widest; ++k)
        sheet->put(titleRow, LapTimes + k, LiteralText(QStringLiteral("+%1").arg(k)));
    // With 4 laps the band ends at offset 8, over the last lap column.
    sheet->styleTitleBand(Position, widest > 1 ? LapTimes + int(widest) - 1 : Position, style);
    frame.complete();
    return ReportOutcome::Complete;
}
