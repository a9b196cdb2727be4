/*
 * Writes one block of columns for each chosen track section, side by side, with the cars placed by
 * their rank in that section. The ranks are read from each car's BestSections, so the section
 * statistics are recalculated before the first block. Each block is cleared, titled, filled and
 * closed by its separator inside a single guarded call, and a failure there ends the export.
 */
#include "ExportBestSectors.h"

#include "common/TimeText.h"
#include "platform/TextLog.h"
#include "session/ModelGlobals.h"
#include "session/SectionRanks.h"

#include <QLocale>

namespace {

// Offsets within a block.
enum Offset { Rank, Car, Driver, Lap, Best, Diff, TimeOut };

// The "TIME OUT" column exists only with includeTOD, so the separator sits at offset 7 with it and
// at 6 without.
int separatorOffset(bool includeTOD)
{
    return includeTOD ? TimeOut + 1 : TimeOut;
}

// The driver of the lap the best was set on, else the car's current driver.
QString bestDriver(const TCompetitorInfo &car, int lap)
{
    // The index is checked first, as the best may name a lap that the car's lap list does not
    // hold.
    if (car.LapList.isValidIndex(lap) && !car.LapList[lap].Driver.isEmpty())
        return car.LapList[lap].Driver;
    return car.Driver;
}

void writeBlock(ReportSheet &sheet, int section, int first, const ReportExportSettings &settings,
                const ReportStyle &style)
{
    const TSectionData &data = Track.SectionList[section];
    const bool tod = settings.includeTOD;
    const int separator = first + separatorOffset(tod);
    const int cars = int(LiveCompetitors.size());
    if (settings.clearCells)
        sheet.clear(first, separator, cars);

    // The titles must stay in the order of the Offset values, since the cells below are placed by
    // those offsets.
    QList<ReportColumn> columns = {{QStringLiteral("P"), 2},       {QStringLiteral("Car"), 3},
                                   {QStringLiteral("Driver"), 15}, {QStringLiteral("Lap"), 3},
                                   {LiteralText(data.Name), 8},    {QStringLiteral("Diff"), 8}};
    if (tod)
        columns.append({QStringLiteral("TIME OUT"), 10});
    // The untitled, one-wide column is the separator; the title range passed below ends just
    // before it.
    columns.append({QString(), 1});
    sheet.writeTitles(first, columns, first + (tod ? TimeOut : Diff), style);

    const bool speeds = ShowsSectionSpeed(data.Type, data.Name, data.Length);
    const int decimals = qBound(0, style.digits, 3);
    for (const TCompetitorInfo &car : LiveCompetitors) {
        // A section list too short for this section is logged and the car skipped, while a car
        // that merely has no rank is skipped without a log line.
        if (!car.BestSections.Sections.isValidIndex(section)) {
            LogFile().writeLine(QStringLiteral("Best Sectors: car %1 has no best time entry for section %2.")
                                    .arg(car.Number, data.Name));
            continue;
        }
        const TSectionTimes &best = car.BestSections.Sections[section];
        if (best.Rank <= 0)
            continue;
        // The row comes from the rank, so the order of the cars in the list does not matter.
        const int row = sheet.rowOf(best.Rank);
        sheet.put(row, first + Rank, qint32(best.Rank));
        sheet.put(row, first + Car, LiteralText(car.Number));
        sheet.put(row, first + Driver, LiteralText(bestDriver(car, best.Lap)));
        sheet.put(row, first + Lap, qint32(best.Lap));
        const std::optional<double> speed =
            speeds ? ReportSpeed(data.Length, best.SectionTime) : std::nullopt;
        if (speed)
            sheet.put(row, first + Best, QLocale().toString(*speed, 'f', decimals));
        else
            sheet.put(row, first + Best, ReportSeconds(best.SectionTime));
        sheet.put(row, first + Diff, sheet.deltaFormula(row, first + Best));
        if (tod) {
            // The elapsed time stands in when the best has no time of day.
            const qint64 at = best.TOD > 0 ? best.TOD : best.ElapsedTime;
            sheet.put(row, first + TimeOut, SecondsToTimeText(ReportSeconds(at), true, 0));
        }
        std::optional<TColor> color = CarRowColor(car, settings.useCarColors);
        if (!color)
            color = FollowedRowColor(car, style);
        // The colour runs from the rank to Diff, so a "TIME OUT" cell keeps its own background.
        if (color)
            sheet.fill(row, row, first, first + Diff, *color);
    }
    // Runs from the title row down one row per live car, ranked or not: with 20 cars, 21 rows.
    sheet.fill(sheet.start().titleRow, sheet.start().titleRow + cars, separator, separator, clBlack);
}

} // namespace

int BestSectorsBlockStart(int index, bool includeTOD)
{
    // The third block, index 2, starts at 2 * 7 = 14, or at 2 * 8 = 16 with the time of day.
    return index * (separatorOffset(includeTOD) + 1);
}

ReportOutcome ExportBestSectors(ReportWorkbookLink &link, const ReportExportSettings &settings,
                                const ReportStyle &style)
{
    ReportExportFrame frame(link, QStringLiteral("Excel Interface - Exporting Best Sectors Report."),
                            QStringLiteral("Excel Interface - Best Sectors Report Complete."));
    // Section ranks and theoretical laps as they are now.
    RecalculateAllSectionStats();
    std::optional<ReportSheet> sheet = frame.begin(settings.bestSectorsSheet, settings.bestSectorsCell);
    if (!sheet)
        return ReportOutcome::NoSheet;
    int blocks = 0;
    for (int section = 0; section < int(Track.SectionList.size()); ++section) {
        if (!SectionChosen(Track.SectionList[section].Type, settings))
            continue;
        // Counted up only for chosen sections, so skipped ones leave no gap: if just sections 0
        // and 3 are chosen, their blocks start at 0 and 7 without the time of day.
        const int first = BestSectorsBlockStart(blocks++, settings.includeTOD);
        if (!frame.guarded([&] { writeBlock(*sheet, section, first, settings, style); }))
            return ReportOutcome::Failed;
    }
    frame.complete();
    return ReportOutcome::Complete;
}
