/*
 * Replays a recorded race line by line and compares the split analysis with figures the tests work
 * out on their own, from an SQL query on SectionLog or from the raw `$S` lines. Each line goes
 * through process() into the session, SplitAnalysis::compute() turns that state into its result
 * table, and the painting tests carry the table on through SplitGridCells into a GridModel that
 * SplitCellStyle colours. The order matters: lines first, then compute(), then the grid and its
 * paint, since each stage reads what the one before it left.
 */
#include "feed/LapFeedFixture.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/results/ResultsPaintContext.h"
#include "session/DisplayView.h"
#include "ui/grid/GridModel.h"
#include "ui/grid/TextMetrics.h"
#include "ui/widgets/StringGridView.h"
#include "windows/laps/SplitAnalysis.h"
#include "windows/laps/SplitCellStyle.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlQuery>
#include <cmath>
#include <map>

namespace {

// The simulator's road race decoded headless into a session database, with the split analysis computed
// from the model and from the section log as it fills.
class SplitAnalysisRaceTest : public LapFeedTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first because the reader below is built on the connection of m_db.
        LapFeedTest::SetUp();
        lines = recordedRaceLines(QStringLiteral("road-race.log"));
        reader = std::make_unique<DbSectionLogReader>(m_db->connection());
        // The source gets a plain pointer while the fixture keeps ownership, so the reader has to
        // stay alive for as long as compute() may read averages through the source.
        source.setReader(reader.get());
        options.showAll = true;
    }

    // The mean of every green time above 0 of the car in the section, by the test's own query.
    std::optional<qint64> loggedMean(const QString &number, const QString &section)
    {
        QSqlQuery query(m_db->connection().database());
        query.prepare(
            QStringLiteral("SELECT SectionTime FROM SectionLog WHERE Number = ? AND Section = ? AND "
                           "SectionTime > 0 AND TrackStatus = 'G'"));
        query.addBindValue(number);
        query.addBindValue(section);
        EXPECT_TRUE(query.exec());
        qint64 sum = 0;
        int count = 0;
        while (query.next()) {
            sum += query.value(0).toLongLong();
            ++count;
        }
        // No matching row gives nullopt instead of a mean, which also keeps the division below
        // from a count of 0.
        if (count == 0)
            return std::nullopt;
        // nearbyint follows the current rounding mode, by default half to even: 30000 and 30001
        // average to 30000.5 and give 30000, where rounding half up would give 30001.
        return qint64(std::nearbyint(double(sum) / count));
    }

    // Every row's section values against the test's own means.
    void expectLoggedMeans()
    {
        const ResultTable &table = analysis.table();
        // An empty table would let the loop pass without comparing anything. A failed ASSERT
        // leaves this helper only; the calling test goes on.
        ASSERT_GT(table.rowCount(), 0);
        for (int row = 0; row < table.rowCount(); ++row) {
            const QString number = table.text(row, table.fieldIndex(u"No"));
            for (const SplitAnalysis::SectionFields &section : analysis.sections()) {
                SCOPED_TRACE(QString(number + u' ' + section.name).toStdString());
                EXPECT_EQ(table.integer(row, section.value),
                          loggedMean(number, section.name).value_or(NoSectionTime));
            }
        }
    }

    QList<QByteArray> lines;
    SectionTimeSource source;
    std::unique_ptr<DbSectionLogReader> reader;
    // Declared after source, because members are initialised in declaration order and this one is
    // built from it.
    SplitAnalysis analysis{source};
    SplitAnalysisOptions options;
};

} // namespace

TEST_F(SplitAnalysisRaceTest, AverageTimesFollowTheSectionLogAsTheRaceRuns)
{
    options.averageTimes = true;
    options.averageCount = 1; // every time
    int laps = 0;
    int checks = 0;
    for (const QByteArray &line : lines) {
        process(line);
        // The short circuit counts `$C` lines alone, so the analysis is checked at the 10th, 20th
        // and 30th of them, and so on. The three checks asked for at the end therefore need at
        // least 30 such lines in the log.
        if (!line.startsWith("$C") || ++laps % 10 != 0)
            continue;
        // Refill is used on the same analysis object again and again while the log grows, so
        // values left over from an earlier pass would show up as wrong means.
        ASSERT_TRUE(analysis.compute(options, SplitAnalysis::Refill).computed);
        expectLoggedMeans();
        ++checks;
    }
    EXPECT_GE(checks, 3);
}

TEST_F(SplitAnalysisRaceTest, EachSectionsFirstRowHoldsItsSmallestLoggedTime)
{
    std::map<QString, qint64> smallest; // by section, over the `$S` lines
    for (const QByteArray &line : lines) {
        process(line);
        if (!line.startsWith("$S"))
            continue;
        // Fields are separated by the byte A6. This test reads field 6 as the section name and
        // field 8 as a hexadecimal time, so "7530" is 30000; text that is no hex number converts
        // to 0 and is dropped by the check for a positive time.
        const QList<QByteArray> f = line.split('\xa6');
        const qint64 time = f[8].toLongLong(nullptr, 16);
        const QString section = QString::fromLatin1(f[6]);
        if (time > 0 && (!smallest.count(section) || time < smallest[section]))
            smallest[section] = time;
    }
    ASSERT_TRUE(analysis.compute(options, SplitAnalysis::Rebuild).computed);
    const ResultTable &table = analysis.table();
    int ranked = 0;
    for (const SplitAnalysis::SectionFields &section : analysis.sections()) {
        // Sections that had no positive time in the `$S` lines have no expected value and are
        // passed over; the count at the end makes sure that at least two were compared.
        if (!smallest.count(section.name))
            continue;
        // Looks the row up by rank 1 in the section's own rank field, so the test does not depend
        // on the order in which the table lists its rows.
        const int first = table.locate({section.rank}, {1});
        ASSERT_GE(first, 0) << section.name.toStdString();
        EXPECT_EQ(table.integer(first, section.value), smallest[section.name]) << section.name.toStdString();
        ++ranked;
    }
    EXPECT_GT(ranked, 1);
}

TEST_F(SplitAnalysisRaceTest, SessionBestCellsAreThoseOfTheCarWithTheSmallestLoggedTime)
{
    std::map<QString, std::pair<qint64, QSet<QString>>> smallest; // by section: the time and its cars
    for (const QByteArray &line : lines) {
        process(line);
        if (!line.startsWith("$S"))
            continue;
        const QList<QByteArray> f = line.split('\xa6');
        const qint64 time = f[8].toLongLong(nullptr, 16);
        // operator[] creates the entry with time 0 and no cars, and 0 then means "no time yet".
        // The entry stays even if the section never gets a positive time, which is why the check
        // before painting tests the time as well as the key.
        auto &[best, cars] = smallest[QString::fromLatin1(f[6])];
        if (time <= 0 || (best > 0 && time > best))
            continue;
        // A faster time empties the set and an equal one adds to it: 31000 by A, 30000 by B and
        // 30000 by C leave 30000 with B and C.
        if (time < best || best == 0)
            cars.clear();
        best = time;
        cars.insert(QString::fromLatin1(f[4]));
    }
    SelectDisplayView();
    ASSERT_TRUE(analysis.compute(options, SplitAnalysis::Rebuild).computed);
    SplitGridOptions shown;
    shown.speedTraps = shown.intermediateSections = true;
    const SplitGridLayout layout = SplitGridLayout::of(shown, Track.SectionList);
    GridModel grid;
    SplitGridCells(analysis.table(), layout, SplitGridUnits::fromModel(),
                   SplitGridReference::fromModel(false, -1, false, -1))
        .writeInto(grid);
    const SplitPaint paint = SplitPaint::fromModel(layout, &analysis.table());
    int checked = 0;
    for (int i = 0; i < layout.sections.size(); ++i) {
        const QString name = layout.sections[i].Name;
        if (!smallest.count(name) || smallest[name].first <= 0)
            continue;
        SCOPED_TRACE(name.toStdString());
        // Each section takes colsPerSection columns: with the first at 7 and six per section, the
        // third one starts at 19.
        const int column = SplitGridLayout::FirstSectionCol + i * layout.colsPerSection;
        QSet<QString> painted;
        // Row 0 is the header and column 2 holds the car number.
        for (int row = 1; row < grid.rowCount(); ++row)
            if (SplitCellStyle(grid, column, row, paint).brush == SessionBestColor)
                painted.insert(grid.cell(2, row));
        // One car is painted even when several share the smallest time, so the painted car needs
        // only to be among the holders collected above.
        EXPECT_EQ(painted.size(), 1);
        EXPECT_TRUE(smallest[name].second.contains(*painted.begin()));
        ++checked;
    }
    EXPECT_GT(checked, 1);
}

TEST_F(SplitAnalysisRaceTest, MidRaceScreenshotWithTheHeatMapAndAFollowedCar)
{
    // Integer division: of 101 lines the first 50 are processed, which leaves the race unfinished.
    for (qsizetype i = 0; i < lines.size() / 2; ++i)
        process(lines[i]);
    SelectDisplayView();
    ASSERT_TRUE(analysis.compute(options, SplitAnalysis::Rebuild).computed);
    const SplitGridLayout layout = SplitGridLayout::of({}, Track.SectionList);
    GridModel grid;
    SplitGridCells(analysis.table(), layout, SplitGridUnits::fromModel(),
                   SplitGridReference::fromModel(false, -1, false, -1))
        .writeInto(grid);
    SizeSplitColumns(grid, layout, FixedTextMetrics(7));
    // Row 3 is read below for the followed car, so the grid needs the header and at least three
    // cars.
    ASSERT_GT(grid.rowCount(), 3);
    SplitPaint paint = SplitPaint::fromModel(layout, &analysis.table());
    paint.heatMap = true;
    paint.stages = DefaultHeatMapStages();
    paint.paint.followedCars = grid.cell(2, 3);

    StringGridView view(grid);
    // The styler captures paint by reference; paint is declared before the view and so outlives
    // it.
    view.setStyler([&](const GridModel &shown, int column, int row) {
        return SplitCellStyle(shown, column, row, paint);
    });
    view.resize(1400, 30 * grid.rowCount());
    const QImage shot = view.grab().toImage();
    const QString file =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("split-analysis-heat-map.png"));
    ASSERT_TRUE(shot.save(file, "PNG")) << file.toStdString();
    // The followed car's row and a heat colour other than P1's own stage are on it.
    EXPECT_EQ(SplitCellStyle(grid, 3, 3, paint).brush, paint.paint.settings.teamCarColor);
    QSet<TColor> heat;
    for (int row = 1; row < grid.rowCount(); ++row)
        heat.insert(SplitCellStyle(grid, SplitGridLayout::FirstSectionCol, row, paint).brush);
    // Counts distinct brushes in the first section's time column over the data rows; three
    // different ones are the least that passes.
    EXPECT_GT(heat.size(), 2);
}
