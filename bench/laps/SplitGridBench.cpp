/*
 * Measures the split grid on synthetic data, with no session or database behind it. One object
 * builds the result table, the paint settings and the reference times together, so the cell texts
 * and the cell styles describe the same cars. That setup runs once, outside the timed loop. Each
 * timed pass then fills the grid from the table and asks for the style of each cell, which reads
 * the grid just filled.
 */
#include "session/ModelGlobals.h"
#include "ui/grid/GridModel.h"
#include "ui/grid/ResultTable.h"
#include "windows/laps/SplitCellStyle.h"

#include <benchmark/benchmark.h>

// The split analysis grid of 60 cars on a 20-section track: the texts of every cell from the table, then
// the style of every cell as the view asks for it at a repaint.
namespace {

constexpr int Cars = 60;
constexpr int Sections = 20;

struct Split
{
    Split()
    {
        for (int i = 0; i < Sections; ++i) {
            TSectionData section;
            section.Name = QStringLiteral("S%1").arg(i + 1);
            section.Type = QStringLiteral("S");
            sections.append(section);
        }
        table.addField(QStringLiteral("IDX"), ResultTable::AutoIncrement);
        for (const char *field : {"Rank", "LapTime", "DeltaLap", "DeltaFL2OL"})
            table.addField(QString::fromLatin1(field), ResultTable::Integer);
        for (const char *field : {"No", "Driver", "Engine"})
            table.addField(QString::fromLatin1(field), ResultTable::Text);
        // Field numbers by section, kept from addField so that the row loop below needs no name
        // lookup for them.
        QList<int> value, delta, rank;
        for (int i = 0; i < Sections; ++i) {
            const QString n = QString::number(i);
            // The time field takes the section's name, counted from 1, while the other fields
            // count from 0: the first section has S1, Delta0, SR0 and S0_Lap, so S1_Lap belongs to
            // the section named S2.
            value.append(table.addField(sections[i].Name, ResultTable::Integer));
            delta.append(table.addField(QStringLiteral("Delta") + n, ResultTable::Integer));
            rank.append(table.addField(QStringLiteral("SR") + n, ResultTable::Integer));
            for (const char *suffix : {"_Lap", "_ElapsedTime", "_TOD"})
                table.addField(u'S' + n + QString::fromLatin1(suffix), ResultTable::LargeInt);
        }
        table.addIndex(QStringLiteral("Rank"), {{table.fieldIndex(u"Rank")}});
        table.setCurrentIndex(QStringLiteral("Rank"));
        // Needs the sections filled above, as the layout is made from them.
        paint.layout = SplitGridLayout::of({}, sections);
        paint.heatMap = true;
        for (int car = 0; car < Cars; ++car) {
            const int row = table.appendRow();
            const QString number = QString::number(car + 1);
            table.setInteger(row, table.fieldIndex(u"Rank"), car + 1);
            table.setText(row, table.fieldIndex(u"No"), number);
            table.setText(row, table.fieldIndex(u"Driver"), QString(QStringLiteral("Driver ") + number));
            table.setInteger(row, table.fieldIndex(u"LapTime"), 90000 + 37 * car);
            table.setInteger(row, table.fieldIndex(u"DeltaLap"), 37 * car);
            table.setInteger(row, table.fieldIndex(u"DeltaFL2OL"), 400);
            TCompetitorInfo info;
            info.Number = info.CarNumber = number;
            for (int i = 0; i < Sections; ++i) {
                // Times stay within 4500 to 4699, so the delta to 4500 is never negative: car 10
                // in section 5 gives 70 + 65 = 135, a time of 4635.
                const qint64 time = 4500 + (car * 7 + i * 13) % 200;
                table.setInteger(row, value[i], time);
                table.setInteger(row, delta[i], time - 4500);
                // Ranks are rotated, not derived from the times: each section has 1 to 60 once,
                // and car 59 in section 1 wraps round to 1.
                table.setInteger(row, rank[i], (car + i) % Cars + 1);
                // The same time as in the table, appended in section order so that position i is
                // section i in both.
                TSectionTimes best;
                best.SectionTime = time;
                info.BestSections.Sections.append(best);
            }
            paint.paint.cars.append(info);
        }
        paint.paint.indexCars();
        paint.p1 = 0;
        // Thresholds ascend, and the one just under 0 keeps the smallest losses or gains apart
        // from an exact 0.
        for (const auto &[threshold, color] : {std::pair{-5.0, 0x008CFF}, std::pair{-0.0000001, 0x800080},
                                               std::pair{0.0, 0x98FB98}, std::pair{5.0, 0x9AFA00}}) {
            THeatMap stage;
            stage.Threshold = threshold;
            stage.Color = TColor(color);
            paint.stages.append(stage);
        }
        // Matches car 0's lap of 90000, which is also 20 sections of 4500.
        reference.lap = reference.percentLap = 90000;
        reference.sections.assign(Sections, 4500);
    }

    DynArray<TSectionData> sections;
    ResultTable table{QStringLiteral("FastestSplits")};
    SplitPaint paint;
    SplitGridReference reference;
};

void BM_SplitGridFillAndPaint(benchmark::State &state)
{
    Split split;
    // Kept across passes, so each pass after the first writes over a filled grid.
    GridModel grid;
    SplitGridUnits units;
    qint64 painted = 0;
    for (auto _ : state) {
        SplitGridCells(split.table, split.paint.layout, units, split.reference).writeInto(grid);
        for (int row = 0; row < grid.rowCount(); ++row)
            for (int column = 0; column < grid.columnCount(); ++column)
                painted += SplitCellStyle(grid, column, row, split.paint).brush != 0;
    }
    // Uses the sum, so the compiler can't drop the style calls as dead code.
    benchmark::DoNotOptimize(painted);
    state.counters["cells"] = double(grid.rowCount()) * grid.columnCount();
}

} // namespace

BENCHMARK(BM_SplitGridFillAndPaint)->Unit(benchmark::kMicrosecond);
