/*
 * Ranks the session database's cars by average time for each chosen track section and writes the
 * rankings as blocks side by side. ExportSectorAverages fetches one car list, then for each
 * section queries the averages, merges them into a table shared by all blocks and writes the block
 * from it. BlockColumns holds the layout that both the writing and the spacing of the blocks rely
 * on. A failed block ends the export before the completion step.
 */
#include "ExportSectorAverages.h"

#include "session/ModelGlobals.h"

#include <QLocale>
#include <algorithm>
#include <limits>

namespace {

// One car, or car and driver, with its average per track section; none where it has no time.
struct AverageRow
{
    QString car;
    QString driver;
    // The last engine text that was not empty, from whichever section gave it; a section without
    // one leaves it alone.
    QString engine;
    // Indexed by the section's place in Track.SectionList, not by block number, so sections that
    // are not chosen keep an empty entry.
    QList<std::optional<qint64>> averages;
};

// The offsets within a block, and the block's width with its separator.
struct BlockColumns
{
    // With engine and TOD the average is at 4, Diff at 5, the separator at 7, and 6 stays empty;
    // with neither they are at 3, 4 and 5.
    explicit BlockColumns(const ReportExportSettings &settings)
        : engine(settings.includeEngine ? 3 : -1)
        , average(settings.includeEngine ? 4 : 3)
        , diff(average + 1)
        , separator(diff + (settings.includeTOD ? 2 : 1))
    {
    }
    static constexpr int rank = 0, car = 1, driver = 2;
    // The initialisers run in the order of these declarations, and average must come before diff,
    // and diff before separator, because each is computed from the one before.
    int engine;
    int average;
    int diff;
    int separator;
};

// The laps text "50%" and a section "S1" give "50% S1", while "10" gives "10L S1".
QString averageTitle(const QString &lapsText, const QString &section)
{
    const QString laps = lapsText.trimmed();
    return lapsText.contains(u'%') ? QString(laps + u' ' + section)
                                   : QString(laps + QStringLiteral("L ") + section);
}

// The rows' averages of a section, each car-list row's result into its row of the table, a row added for
// a car (or car and driver) the table does not hold yet.
void gatherAverages(QList<AverageRow> &table, const QList<SectorCar> &cars,
                    const QList<SectorAverage> &averages, int section, bool byDriver)
{
    // The two lists run in parallel: averages[k] is the result for cars[k], so both must keep the
    // order of the query.
    for (qsizetype k = 0; k < cars.size(); ++k) {
        const SectorCar &car = cars[k];
        // Without byDriver the car number alone decides, so several list rows of one car share a
        // table row.
        auto row = std::find_if(table.begin(), table.end(), [&](const AverageRow &r) {
            return r.car == car.car && (!byDriver || r.driver == car.driver);
        });
        if (row == table.end()) {
            // Sized for the whole track at once, so that any section index is valid later. The
            // append may move the list's storage, which is why the iterator is taken anew.
            table.append({car.car, {}, {}, QList<std::optional<qint64>>(Track.SectionList.size())});
            row = table.end() - 1;
        }
        if (!averages[k].engine.isEmpty())
            row->engine = averages[k].engine;
        if (!car.driver.isEmpty())
            row->driver = car.driver;
        // Assigned even when empty; where list rows share a table row, the last one in the list
        // decides.
        row->averages[section] = averages[k].average;
    }
}

void writeBlock(ReportSheet &sheet, int first, int section, const QList<AverageRow> &table,
                const ReportExportSettings &settings, const ReportStyle &style)
{
    const TSectionData &data = Track.SectionList[section];
    const BlockColumns at(settings);
    const int cars = int(LiveCompetitors.size());
    if (settings.clearCells)
        sheet.clear(first, first + at.separator, cars);
    QList<ReportColumn> titles = {
        {QStringLiteral("P"), 2}, {QStringLiteral("Car"), 3}, {QStringLiteral("Driver"), 15}};
    if (at.engine >= 0)
        titles.append({QStringLiteral("Engine"), 8});
    titles.append({LiteralText(averageTitle(settings.lapsToAverage, data.Name)), 8});
    titles.append({QStringLiteral("Diff"), 8});
    sheet.writeTitleTexts(first, titles);
    // Titled apart from the others because with TOD an untouched column lies between Diff and the
    // separator.
    sheet.writeTitleTexts(first + at.separator, {{QString(), 1}});
    sheet.styleTitleBand(first, first + at.diff, style);

    // Stable: equal averages keep the table's order; rows without an average come last.
    QList<const AverageRow *> ranked;
    // The pointers refer into the table, which must not grow while they are in use; sorting them
    // leaves the table's own order alone for the next block.
    for (const AverageRow &row : table)
        ranked.append(&row);
    // A missing average counts as the largest possible value. Speed sections are ordered by time
    // as well, since the values become speeds only when they are written.
    std::stable_sort(ranked.begin(), ranked.end(), [section](const AverageRow *a, const AverageRow *b) {
        return a->averages[section].value_or(std::numeric_limits<qint64>::max()) <
               b->averages[section].value_or(std::numeric_limits<qint64>::max());
    });
    const bool speeds = ShowsSectionSpeed(data.Type, data.Name, data.Length);
    // Counting from 1 lets p serve both as the rank and as the distance below the title row. Equal
    // averages therefore still get different ranks.
    for (qsizetype p = 1; p <= ranked.size(); ++p) {
        const AverageRow &row = *ranked[p - 1];
        const int r = sheet.start().titleRow + int(p);
        sheet.put(r, first + at.rank, qint32(p));
        sheet.put(r, first + at.car, LiteralText(row.car));
        sheet.put(r, first + at.driver, LiteralText(row.driver));
        if (at.engine >= 0)
            sheet.put(r, first + at.engine, LiteralText(row.engine));
        if (const std::optional<qint64> average = row.averages[section]) {
            const std::optional<double> speed = speeds ? ReportSpeed(data.Length, *average) : std::nullopt;
            // A speed goes out as text in the locale's format with 0 to 3 decimals, so a digits
            // setting of 5 gives 3. When no speed can be worked out, the time is written instead.
            if (speed)
                sheet.put(r, first + at.average, QLocale().toString(*speed, 'f', qBound(0, style.digits, 3)));
            else
                sheet.put(r, first + at.average, ReportSeconds(*average));
        }
        sheet.put(r, first + at.diff, sheet.deltaFormula(r, first + at.average));
        if (const std::optional<TColor> color = FollowedRowColor(row.car, style))
            sheet.fill(r, r, first, first + at.diff, *color);
    }
    const int top = sheet.start().titleRow;
    // Both ends are included, so the black column covers the title row and one row for each live
    // car.
    sheet.fill(top, top + cars, first + at.separator, first + at.separator, clBlack);
}

} // namespace

int SectorAverageBlockStart(int index, const ReportExportSettings &settings)
{
    // The step is one more than the separator's offset: 8 with engine and TOD, so blocks start at
    // 0, 8 and 16; with neither it is 6.
    return index * (BlockColumns(settings).separator + 1);
}

ReportOutcome ExportSectorAverages(ReportWorkbookLink &link, DbConnection &db, const QString &sessionCode,
                                   const ReportExportSettings &settings, const ReportStyle &style)
{
    ReportExportFrame frame(link, QStringLiteral("Excel Interface - Exporting Average Sector Times Report."),
                            QStringLiteral("Excel Interface - Average Sector Times Report Complete."));
    std::optional<ReportSheet> sheet = frame.begin(settings.sectorAverageSheet, settings.sectorAverageCell);
    if (!sheet)
        return ReportOutcome::NoSheet;
    const QList<SectorCar> cars = SectorCarList(db, sessionCode, settings.byDriver);
    // Kept across all sections, so a driver or engine learnt in an earlier section also shows in
    // later blocks.
    QList<AverageRow> table;
    int blocks = 0;
    for (int section = 0; section < int(Track.SectionList.size()); ++section) {
        if (!SectionChosen(Track.SectionList[section].Type, settings))
            continue;
        // The counter moves only for chosen sections, so skipped ones leave no gap between blocks.
        const int first = SectorAverageBlockStart(blocks++, settings);
        // The query shares the guard with the writing. On a failure nothing here takes back the
        // blocks written before it.
        const bool written = frame.guarded([&] {
            sheet->checkStart();
            const QList<SectorAverage> averages =
                SectorAverages(db, sessionCode, cars, Track.SectionList[section].Name, settings.lapsToAverage,
                               settings.byDriver);
            gatherAverages(table, cars, averages, section, settings.byDriver);
            writeBlock(*sheet, first, section, table, settings, style);
        });
        if (!written)
            return ReportOutcome::Failed;
    }
    frame.complete();
    return ReportOutcome::Complete;
}
