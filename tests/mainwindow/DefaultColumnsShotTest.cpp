/*
 * Replays recorded feed logs and compares the text in the results grid with the decoded cars, and
 * in the last test with the raw fields of the log. Each test plays a log first and then shows the
 * grid with the default columns of a run type, which returns a map from row to car that the checks
 * walk. The playing must come first, because the rows are matched with the cars decoded by then.
 */
#include "ResultsShotFixture.h"
#include "feed/CompletedLap.h"
#include "mainwindow/TfrmMain.h"
#include "mainwindow/results/ResultsColumns.h"
#include "ui/grid/GridModel.h"
#include "session/DisplayView.h"
#include "session/ResultsTimeText.h"
#include "support/RecordedFeed.h"

#include <map>

// Recorded sessions through the real decoder into the results grid with the default columns of their
// session type.
class DefaultColumnsShotTest : public ResultsShotTest
{
protected:
    // A fatal assertion leaves only this helper and not the test, so the tests also assert on the
    // rows or lines they work with.
    void play(const QList<QByteArray> &lines)
    {
        ASSERT_FALSE(lines.isEmpty());
        for (const QByteArray &line : lines)
            process(line);
    }

    // Fills the grid with the session type's default columns and returns each row's car by its "Nr" cell.
    std::map<int, const TCompetitorInfo *> show(const QString &runType, const QString &picture)
    {
        grid.setDefaultColumnWidth(84);
        ApplyDefaultResultsColumns(grid, runType);
        return refreshAndDraw(1400, picture);
    }

    // The columns every default set shows, against the decoded car.
    void expectModelValues(const std::map<int, const TCompetitorInfo *> &rows)
    {
        for (const auto &[row, car] : rows) {
            SCOPED_TRACE("car " + car->Number.toStdString());
            // Only the end of the position cell is compared, so other text may stand before the
            // rank.
            EXPECT_TRUE(cell(QStringLiteral("P"), row).endsWith(QString::number(car->Rank)));
            EXPECT_EQ(cell(QStringLiteral("Laps"), row), QString::number(car->Laps));
            // The expected text comes from the ResultsTimeText formatter, so this checks whose
            // time the row shows; the log test below works out the digits by itself.
            EXPECT_EQ(cell(QStringLiteral("LapTime"), row),
                      ResultsTimeText(car->LapTime, DisplaySessionInfo));
            EXPECT_EQ(cell(QStringLiteral("Status"), row), car->Status);
            EXPECT_EQ(cell(QStringLiteral("Tire"), row), car->TireType);
        }
    }

};

TEST_F(DefaultColumnsShotTest, DemoRaceWithTheRaceColumns)
{
    play(RecordedFeedLines(DemoRaceLog()));
    // The first car is made the team's before the grid is filled, as each row's Gap2Us cell is
    // expected to hold text.
    TeamCarIndex = 0;
    const auto rows = show(QStringLiteral("R"), QStringLiteral("results-default-race.png"));
    ASSERT_EQ(rows.size(), size_t(DisplayCompetitors.size()));
    expectModelValues(rows);
    for (const auto &[row, car] : rows) {
        EXPECT_EQ(cell(QStringLiteral("Pits"), row), QString::number(car->PitStops));
        EXPECT_FALSE(cell(QStringLiteral("Gap2Us"), row).isEmpty()) << car->Number.toStdString();
    }
}

TEST_F(DefaultColumnsShotTest, SimulatorPracticeWithThePracticeColumns)
{
    play(RecordedFeedLines(SimulatorLog(QStringLiteral("practice.log"))));
    const auto rows = show(QStringLiteral("P"), QStringLiteral("results-default-practice.png"));
    ASSERT_FALSE(rows.empty());
    expectModelValues(rows);
    for (const auto &[row, car] : rows)
        EXPECT_EQ(cell(QStringLiteral("FastTime"), row), ResultsTimeText(car->FastTime, DisplaySessionInfo));
}

// Each row's laps and last lap time are those of the car's own latest completed-lap line in the log.
TEST_F(DefaultColumnsShotTest, DemoRaceLapsAndLapTimesMatchTheLog)
{
    const QList<QByteArray> lines = RecordedFeedLines(DemoRaceLog());
    // Keyed by car number: a later line of the same car replaces the earlier one, so its last
    // completed lap remains.
    std::map<QString, QList<QByteArray>> latest;
    for (const QByteArray &line : lines) {
        // Fields are separated by the byte 0xA6; the size check below makes sure that the lap time
        // field exists before it is used.
        const QList<QByteArray> f = line.split('\xa6');
        if (line.startsWith("$C") && f.size() > CompletedLap::LapTime)
            latest[QString::fromLatin1(f[CompletedLap::Number])] = f;
    }
    ASSERT_FALSE(latest.empty());

    play(lines);
    const auto rows = show(QStringLiteral("R"), QStringLiteral("results-default-race-laps.png"));
    ASSERT_EQ(rows.size(), latest.size());
    const int decimals = std::min(DisplaySessionInfo.Decimals, ResultsDigits);
    for (const auto &[row, car] : rows) {
        // at() throws for a car without a lap line, where operator[] would quietly add an empty
        // list.
        const QList<QByteArray> &f = latest.at(car->Number);
        bool lapsOk = false;
        bool timeOk = false;
        // Both fields are hexadecimal, so "1F" means 31 laps.
        const int laps = f[CompletedLap::Laps].toInt(&lapsOk, 16);
        const qint64 ticks = f[CompletedLap::LapTime].toLongLong(&timeOk, 16);
        ASSERT_TRUE(lapsOk && timeOk) << car->Number.toStdString();
        EXPECT_EQ(cell(QStringLiteral("Laps"), row), QString::number(laps)) << car->Number.toStdString();
        // Ticks are ten-thousandths of a second: 3D090 is 250000 ticks, shown as 25.000 with three
        // decimals.
        EXPECT_EQ(cell(QStringLiteral("LapTime"), row), QString::number(ticks / 10000.0, 'f', decimals))
            << car->Number.toStdString();
    }
}
