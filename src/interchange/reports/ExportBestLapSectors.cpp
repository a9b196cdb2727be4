#include "ExportBestLapSectors.h"

#include "session/ModelGlobals.h"

#include <QLocale>

namespace {

enum Offset { Rank, Car, Driver, FastTime, Delta, FastLap, FirstSection };
// Offsets within a section's group.
enum GroupOffset { Value, GroupDelta, GroupRank, GroupWidth };

// The cells a rank 1 has green.
constexpr TColor FastestFill = clLime;

QList<int> chosenSections(const ReportExportSettings &settings)
{
    QList<int> sections;
    for (int s = 0; s < int(Track.SectionList.size()); ++s) {
        if (SectionChosen(Track.SectionList[s].Type, settings))
            sections.append(s);
    }
    return sections;
}

void writeSection(ReportSheet &sheet, int row, int first, const TCompetitorInfo &car, int section,
                  const ReportStyle &style)
{
    const TSectionData &data = Track.SectionList[section];
    const DynArray<TSectionTimes> &times = car.FastLapTimes.Sections;
    // A track that gained sections since the cars were last ranked.
    if (!times.isValidIndex(section))
        throw SpreadsheetError(
            QStringLiteral("Car %1 has no fast lap time for section %2.").arg(car.Number, data.Name));
    const TSectionTimes &time = times[section];
    const std::optional<double> speed = ShowsSectionSpeed(data.Type, data.Name, data.Length)
                                            ? ReportSpeed(data.Length, time.SectionTime)
                                            : std::nullopt;
    if (speed)
        sheet.put(row, first + Value, QLocale().toString(*speed, 'f', qBound(0, style.digits, 3)));
    else
        sheet.put(row, first + Value, ReportSeconds(time.SectionTime));
    sheet.put(row, first + GroupDelta, sheet.deltaFormula(row, first + Value));
    sheet.put(row, first + GroupRank, qint32(time.Rank));
    if (time.Rank == 1)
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
    const int tire = FirstSection + int(sections.size()) * GroupWidth;
    const auto groupStart = [](qsizetype index) { return FirstSection + int(index) * GroupWidth; };

    const QList<ReportColumn> fixed = {{QStringLiteral("P"), 2},       {QStringLiteral("Car"), 3},
                                       {QStringLiteral("Driver"), 15}, {QStringLiteral("FastTime"), 8},
                                       {QStringLiteral("Delta"), 8},   {QStringLiteral("FastLap"), 8}};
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
            sheet->styleTitleBand(Rank, tire, style);
        }))
        return ReportOutcome::Failed;

    for (const TCompetitorInfo &car : LiveCompetitors) {
        const TLapTimes &lap = car.FastLapTimes;
        if (lap.Rank < 1)
            continue;
        const int row = sheet->rowOf(lap.Rank);
        const bool written = frame.guarded([&] {
            sheet->put(row, Rank, qint32(lap.Rank));
            sheet->put(row, Car, LiteralText(car.Number));
            std::optional<TColor> color = CarRowColor(car, settings.useCarColors);
            if (!color)
                color = FollowedRowColor(car, style);
            if (color)
                sheet->fill(row, row, Rank, tire, *color);
            if (lap.Rank == 1)
                sheet->fill(row, row, FastTime, FastLap, FastestFill);
            sheet->put(row, Driver, LiteralText(car.Driver));
            sheet->put(row, FastTime, ReportSeconds(lap.LapTime));
            sheet->put(row, Delta, sheet->deltaFormula(row, FastTime));
            sheet->put(row, FastLap, qint32(lap.Lap));
        });
        if (!written)
            return ReportOutcome::Failed;
        for (qsizetype k = 0; k < sections.size(); ++k) {
            if (!frame.guarded([&] { writeSection(*sheet, row, groupStart(k), car, sections[k], style); }))
                return ReportOutcome::Failed;
        }
        if (!frame.guarded([&] { sheet->put(row, tire, LiteralText(lap.TireType)); }))
            return ReportOutcome::Failed;
    }
    frame.complete();
    return ReportOutcome::Complete;
}
