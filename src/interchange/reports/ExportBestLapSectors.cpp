/*
 * Fills one worksheet with a row per ranked car: six fixed columns, three columns for each chosen
 * track section, then the tyre. Titles and clearing come first, then the rankings are taken, then
 * the rows are written at the position their rank gives. Sheet writes run inside frame.guarded,
 * and the first one that reports failure ends the export as Failed, with what was written before
 * it left in place.
 */
#include "ExportBestLapSectors.h"

#include "session/ModelGlobals.h"
#include "session/ShownLap.h"
#include "session/ShownLapRanks.h"

#include <QLocale>

namespace {

// Column offsets from the start cell. The order must match the list of fixed titles in the export,
// and FirstSection, here 6, is where the section groups begin.
enum Offset { Rank, Car, Driver, FastTime, Delta, FastLap, FirstSection };
// Offsets within a section's group.
enum GroupOffset { Value, GroupDelta, GroupRank, GroupWidth };

// The cells a rank 1 has green.
constexpr TColor FastestFill = clLime;

// Returns indexes into Track.SectionList in track order. A section's place in this list, not its
// index on the track, decides its column group and its entry in sectionRanks.
QList<int> chosenSections(const ReportExportSettings &settings)
{
    QList<int> sections;
    for (int s = 0; s < int(Track.SectionList.size()); ++s) {
        if (SectionChosen(Track.SectionList[s].Type, settings))
            sections.append(s);
    }
    return sections;
}

// A section the best lap has no time for (driven before the program joined the session, or a section the
// track gained since) gets its group written empty, over what an earlier export left there: no hour, and
// no Delta against nothing.
void writeSection(ReportSheet &sheet, int row, int first, const TLapTimes &lap, int section, int rank,
                  const ReportStyle &style)
{
    const TSectionData &data = Track.SectionList[section];
    const qint64 time = lap.sectionTime(section);
    if (time == 0) {
        for (int offset : {Value, GroupDelta, GroupRank})
            sheet.put(row, first + offset, QString());
        return;
    }
    // A speed section for which no speed can be given falls through to its time in seconds.
    const std::optional<double> speed =
        ShowsSectionSpeed(data.Type, data.Name, data.Length) ? ReportSpeed(data.Length, time) : std::nullopt;
    // The digits setting is held to 0 to 3, so a setting of 5 writes 3 decimals. The speed goes in
    // as text in the default locale's format.
    if (speed)
        sheet.put(row, first + Value, QLocale().toString(*speed, 'f', qBound(0, style.digits, 3)));
    else
        sheet.put(row, first + Value, ReportSeconds(time));
    sheet.put(row, first + GroupDelta, sheet.deltaFormula(row, first + Value));
    sheet.put(row, first + GroupRank, qint32(rank));
    // Covers only this group's three cells. The row's own colour must already be filled, or it
    // would paint over the green.
    if (rank == 1)
        sheet.fill(row, row, first + Value, first + GroupRank, FastestFill);
}

} // namespace

ReportOutcome ExportBestLapSectors(ReportWorkbookLink &link, const ReportExportSettings &settings,
                                   const ReportStyle &style)
{
    ReportExportFrame frame(link, QStringLiteral("Excel Interface - Exporting Best Lap Sectors Report."),
                            QStringLiteral("Excel Interface - Best Lap Sectors Report Complete."));
    std::optional<ReportSheet> sheet = frame.begin(settings.bestLapSectorsSheet, settings.bestLapSectorsCell);
    if (!sheet)
        return ReportOutcome::NoSheet;
    const int cars = int(LiveCompetitors.size());
    const QList<int> sections = chosenSections(settings);
    // With two chosen sections the groups start at 6 and 9 and the tyre column is 6 + 2 * 3 = 12.
    const int tire = FirstSection + int(sections.size()) * GroupWidth;
    const auto groupStart = [](qsizetype index) { return FirstSection + int(index) * GroupWidth; };

    const QList<ReportColumn> fixed = {{QStringLiteral("P"), 2},       {QStringLiteral("Car"), 3},
                                       {QStringLiteral("Driver"), 15}, {QStringLiteral("FastTime"), 8},
                                       {QStringLiteral("Delta"), 8},   {QStringLiteral("FastLap"), 8}};
    // Clearing goes piece by piece, fixed columns, then each group, then the tyre, each as a small
    // guarded step before its titles are written.
    if (settings.clearCells && !frame.guarded([&] { sheet->clear(Rank, FastLap, cars); }))
        return ReportOutcome::Failed;
    if (!frame.guarded([&] { sheet->writeTitleTexts(Rank, fixed); }))
        return ReportOutcome::Failed;
    for (qsizetype k = 0; k < sections.size(); ++k) {
        const int first = groupStart(k);
        const QString name = LiteralText(Track.SectionList[sections[k]].Name);
        const bool written = frame.guarded([&] {
            if (settings.clearCells)
                sheet->clear(first, first + GroupRank, cars);
            sheet->writeTitleTexts(first, {{name, 8},
                                           {QStringLiteral("Delta"), 8},
                                           {QStringLiteral("R") + Track.SectionList[sections[k]].Name, 3}});
        });
        if (!written)
            return ReportOutcome::Failed;
    }
    if (settings.clearCells && !frame.guarded([&] { sheet->clear(tire, tire, cars); }))
        return ReportOutcome::Failed;
    if (!frame.guarded([&] {
            sheet->writeTitleTexts(tire, {{QStringLiteral("Tire"), 3}});
            // Styled only now because the band spans all columns up to the tyre, whose title is
            // the last one written.
            sheet->styleTitleBand(Rank, tire, style);
        }))
        return ReportOutcome::Failed;

    // Ranked once, when the export starts, so that every row reads one ranking.
    constexpr LapSlot best = &TCompetitorInfo::FastLapTimes;
    const int ticksPerMs = LiveSessionInfo.TicksPerMs;
    // The same lap slot and tick rate go to both rankings and to ShownLap, so ranks and displayed
    // times speak of the same lap.
    const std::vector<int> ranks = LapTimeRanks(LiveCompetitors, best, ticksPerMs);
    // Indexed first by the place in sections, then by the car's place in LiveCompetitors.
    std::vector<std::vector<int>> sectionRanks;
    for (int section : sections)
        sectionRanks.push_back(SectionTimeRanks(LiveCompetitors, best, section, ticksPerMs));
    int lastRank = 0;
    for (qsizetype i = 0; i < cars; ++i) {
        const int rank = ranks[size_t(i)];
        // A car without a rank gets no row.
        if (rank < 1)
            continue;
        // Cars come in list order but are written by rank, so the last row used is the highest
        // rank seen, not the count of cars handled.
        lastRank = std::max(lastRank, rank);
        const TCompetitorInfo &car = LiveCompetitors[i];
        const TLapTimes lap = ShownLap(car, best, ticksPerMs);
        const int row = sheet->rowOf(rank);
        const bool written = frame.guarded([&] {
            sheet->put(row, Rank, qint32(rank));
            sheet->put(row, Car, LiteralText(car.Number));
            std::optional<TColor> color = CarRowColor(car, settings.useCarColors);
            // The car's own colour wins; the colour for followed cars is used only when there is
            // none.
            if (!color)
                color = FollowedRowColor(car, style);
            if (color)
                sheet->fill(row, row, Rank, tire, *color);
            // Filled after the row's colour, which covers these cells too; the other way round the
            // green would be lost.
            if (rank == 1)
                sheet->fill(row, row, FastTime, FastLap, FastestFill);
            sheet->put(row, Driver, LiteralText(car.Driver));
            sheet->put(row, FastTime, ReportSeconds(lap.LapTime));
            sheet->put(row, Delta, sheet->deltaFormula(row, FastTime));
            sheet->put(row, FastLap, qint32(lap.Lap));
        });
        if (!written)
            return ReportOutcome::Failed;
        for (qsizetype k = 0; k < sections.size(); ++k) {
            const int sectionRank = sectionRanks[size_t(k)][size_t(i)];
            if (!frame.guarded(
                    [&] { writeSection(*sheet, row, groupStart(k), lap, sections[k], sectionRank, style); }))
                return ReportOutcome::Failed;
        }
        if (!frame.guarded([&] { sheet->put(row, tire, LiteralText(lap.TireType)); }))
            return ReportOutcome::Failed;
    }
    // Gets the highest rank written, which is 0 when no car had one.
    if (!frame.clearRowsLeft(*sheet, settings, lastRank, tire))
        return ReportOutcome::Failed;
    // Reached only when every step succeeded; the NoSheet and Failed returns leave without it.
    frame.complete();
    return ReportOutcome::Complete;
}
