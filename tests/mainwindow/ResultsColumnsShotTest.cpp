/*
 * Feeds recorded simulator logs through the decoder and compares the texts of the results grid
 * with the values in the competitor records. The tests call play first to fill the session, then
 * show, which sets the titles, draws the grid and tells which car stands in which row; cells are
 * then read by title and row. One test takes its expected laps from the raw log instead of the
 * records, and the last looks at gauge pixels in a real main window.
 */
#include "ResultsShotFixture.h"
#include "mainwindow/TfrmMain.h"
#include "ui/grid/GridModel.h"
#include "session/DisplayView.h"
#include "session/ResultsTimeText.h"
#include "session/TrackLookups.h"
#include "support/RecordedFeed.h"

#include <map>

// The simulator's sessions through the real decoder into a results grid of qualifying, projection, track
// gap, section and gauge columns.
class ResultsColumnsShotTest : public ResultsShotTest
{
protected:
    // Decodes the log's lines up to the given share of them.
    void play(const QString &log, double share = 1.0)
    {
        const QList<QByteArray> lines = RecordedFeedLines(SimulatorLog(log));
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_FALSE(lines.isEmpty()) << log.toStdString();
        for (qsizetype i = 0; i < qsizetype(lines.size() * share); ++i)
            process(lines[i]);
    }

    // Fills the grid and returns each row's car by the number in its "Nr" column.
    std::map<int, const TCompetitorInfo *> show(const QStringList &titles, const QString &picture)
    {
        // The titles decide what the refresh writes, so they are set before it.
        grid.setDefaultColumnWidth(84);
        grid.setTitles(titles);
        return refreshAndDraw(1800, picture);
    }
};

TEST_F(ResultsColumnsShotTest, OvalQualifyingRuns)
{
    play(QStringLiteral("qualifying.log"));
    // In the order of QualifyingLaps: QWU is index 0 and QL4 index 4, so run[n] names the column
    // of entry n.
    const QStringList run{"QWU", "QL1", "QL2", "QL3", "QL4"};
    const auto rows = show(QStringList{"P", "Nr", "Name"} + run +
                               QStringList{"QTotal", "QTarget", "P+", "Proj.", "S1", "BS_S1", "HybridG"},
                           QStringLiteral("results-oval-qualifying.png"));
    ASSERT_EQ(rows.size(), 2u);
    const int gauge = grid.findTitle(QStringLiteral("HybridG"));
    const int s1 = FindSection(QStringLiteral("S1"));
    ASSERT_GE(s1, 0);
    for (const auto &[row, car] : rows) {
        SCOPED_TRACE(car->Number.toStdString());
        ASSERT_EQ(car->QualifyingLaps.size(), 5);
        for (int n = 0; n < 5; ++n) {
            const qint64 time = car->QualifyingLaps[n].LapTime;
            EXPECT_EQ(cell(run[n], row), time == 0 ? QStringLiteral("-") : ResultsTimeText(time, DisplaySessionInfo))
                << run[n].toStdString();
        }
        EXPECT_EQ(cell(QStringLiteral("QTotal"), row), ResultsTimeText(car->QTime, DisplaySessionInfo));
        // The section list may be too short to hold S1; the time then counts as 0 and fails the
        // next check.
        const qint64 best = car->BestSections.Sections.isValidIndex(s1) ? car->BestSections.Sections[s1].SectionTime : 0;
        ASSERT_GT(best, 0);
        const QString bestText = cell(QStringLiteral("BS_S1"), row);
        // What stands between the star and the time is left open.
        EXPECT_TRUE(bestText.startsWith(u'*') && bestText.endsWith(ResultsTimeText(best, DisplaySessionInfo)))
            << bestText.toStdString();
        EXPECT_FALSE(cell(QStringLiteral("S1"), row).isEmpty());
        EXPECT_FALSE(grid.picture(gauge, row).isNull());
    }
}

TEST_F(ResultsColumnsShotTest, RoadPracticeWithSections)
{
    play(QStringLiteral("practice.log"), 0.6); // the cars on track
    const auto rows = show({"P", "Nr", "Name", "FastTime", "S1", "S2", "BL_S1", "BS_S1", "BLD_S1", "BSD_S2", "TB",
                            "Sec", "SecSpd", "GapOnTrack", "GapToNext", "Tow FL", "NTFTime", "Proj.", "P+", "LP+"},
                           QStringLiteral("results-road-practice.png"));
    ASSERT_EQ(rows.size(), 3u);
    const int s1 = FindSection(QStringLiteral("S1"));
    ASSERT_GE(s1, 0);
    int references = 0;
    for (const auto &[row, car] : rows) {
        SCOPED_TRACE(car->Number.toStdString());
        const qint64 best = car->BestSections.Sections.isValidIndex(s1) ? car->BestSections.Sections[s1].SectionTime : 0;
        ASSERT_GT(best, 0);
        EXPECT_TRUE(cell(QStringLiteral("BS_S1"), row).endsWith(ResultsTimeText(best, DisplaySessionInfo)));
        // A car may have no S1 time here; its BL_S1 cell is then not compared.
        const qint64 fast = car->FastLapTimes.Sections.isValidIndex(s1) ? car->FastLapTimes.Sections[s1].SectionTime : 0;
        if (fast > 0) {
            EXPECT_TRUE(cell(QStringLiteral("BL_S1"), row).endsWith(ResultsTimeText(fast, DisplaySessionInfo)));
        }
        if (cell(QStringLiteral("BLD_S1"), row).contains(u'<'))
            ++references;
    }
    EXPECT_EQ(references, 1); // the leader is the one reference of the delta column
}

// Each car's run laps as its latest qualifying standing in the log gives them.
TEST_F(ResultsColumnsShotTest, QualifyingLapsMatchTheLogsStandings)
{
    // Positions in a "$Q" line split at the byte A6, counted from 0 for the record name. The four
    // run laps follow the warm-up, so QL1 is at 16 and QL4 at 19.
    constexpr int WarmUp = 15;
    constexpr int Number = 29;
    std::map<QString, QList<QByteArray>> latest;
    for (const QByteArray &line : RecordedFeedLines(SimulatorLog(QStringLiteral("qualifying.log")))) {
        if (line.startsWith("$Q")) {
            const QList<QByteArray> f = line.split('\xa6');
            // Shorter records are skipped, which also keeps the lap fields read below in range. A
            // later record of a car replaces the earlier one.
            if (f.size() > Number)
                latest[QString::fromLatin1(f[Number])] = f;
        }
    }
    ASSERT_EQ(latest.size(), 2u);

    play(QStringLiteral("qualifying.log"));
    const QStringList run{"QL1", "QL2", "QL3", "QL4"};
    const auto rows = show(QStringList{"P", "Nr"} + run, QStringLiteral("results-qualifying-laps.png"));
    const int decimals = std::min(DisplaySessionInfo.Decimals, ResultsDigits);
    for (const auto &[row, car] : rows) {
        // A car without a standing in the log makes at() throw, which fails the test.
        const QList<QByteArray> &f = latest.at(car->Number);
        for (int n = 0; n < 4; ++n) {
            bool ok = false;
            // The field is hexadecimal and divided by 10000: 3D090 is 250000, expected as 25.000
            // with three decimals. The text is worked out without ResultsTimeText, so the check
            // does not depend on that function.
            const qint64 ticks = f[WarmUp + 1 + n].toLongLong(&ok, 16);
            ASSERT_TRUE(ok);
            const QString expected = ticks == 0 ? QStringLiteral("-") : QString::number(ticks / 10000.0, 'f', decimals);
            EXPECT_EQ(cell(run[n], row), expected) << "car " << car->Number.toStdString() << " lap " << n + 1;
        }
    }
}

// The gauges drawn in cells take the background of the window's results grid.
TEST_F(ResultsColumnsShotTest, CellPicturesFollowTheGridsBackground)
{
    play(QStringLiteral("qualifying.log"));
    TfrmMain window;
    window.resultsModel().setTitles({"P", "Nr", "HybridG"});
    // Refills the grid before each look, as the gauge is drawn with the background of that moment.
    // Column 2 is HybridG and row 1 the first car. A missing picture gives 0, which is fully
    // transparent and so matches neither of the opaque colours expected below.
    const auto cornerOfGauge = [&] {
        window.UpdateScoreboard();
        const QImage gauge = window.resultsModel().picture(2, 1);
        return gauge.isNull() ? QRgb(0) : gauge.pixel(0, 0);
    };
    EXPECT_EQ(cornerOfGauge(), 0xFFFFFFFF);
    QPalette palette = window.sgdSessionResults->palette();
    palette.setColor(QPalette::Base, Qt::black);
    window.sgdSessionResults->setPalette(palette);
    EXPECT_EQ(cornerOfGauge(), 0xFF000000);
    EXPECT_EQ(window.results().options().gridColor, clBlack);
}
