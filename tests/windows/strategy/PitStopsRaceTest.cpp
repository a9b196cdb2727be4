/*
 * Replays a recorded race line by line and compares the table that PitStopsPass fills with the
 * competitors the decoder built from the same lines. The replay stops part way for a first pass,
 * then runs on to the end for a second one on the same grid. Between the two, the next stop laps
 * left on the cars by the first pass are remembered and looked for in the Session rows written
 * afterwards.
 */
#include "feed/LapFeedFixture.h"
#include "session/DisplayView.h"
#include "session/ModelSettings.h"
#include "ui/grid/GridModel.h"
#include "ui/grid/TextMetrics.h"
#include "windows/strategy/PitStopTexts.h"
#include "windows/strategy/PitStopTitles.h"
#include "windows/strategy/PitStopsPass.h"

#include <QSet>

namespace {

// The demo's recorded race (8 cars, 16 laps, stops under a caution) through the real decoder.
class PitStopsRaceTest : public LapFeedTest
{
protected:
    // Selects the display view before reading the Display pointers, so each pass works on the
    // state reached by the lines processed so far.
    PitStopsResult pass(GridModel &grid)
    {
        SelectDisplayView();
        PitStopsOptions options;
        options.showAllCars = true;
        options.includeStintLength = false;
        const PitStopsInputs inputs{*DisplayCompetitors,
                                    *DisplayOrder,
                                    DisplaySessionInfo,
                                    LiveSessionInfo.TicksPerMs,
                                    options,
                                    {},
                                    false,
                                    9,
                                    400,
                                    {}};
        return PitStopsPass(inputs, grid, metrics, texts);
    }

    FixedTextMetrics metrics;
    PitStopTexts texts;
};

} // namespace

// Halfway through and at the end, each car's row lists its recorded pit-lane passages latest first with
// their times; the next stop lap the table works out reaches the car's Session row with its next lap.
TEST_F(PitStopsRaceTest, RowsListTheRecordedStopsAndTheNextStopReachesTheDatabase)
{
    gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
    const QList<QByteArray> lines = RecordedFeedLines(DemoRaceLog());
    ASSERT_FALSE(lines.isEmpty());
    // The first pass runs after three quarters of the lines; the rest are held back so that laps
    // are still completed after it.
    const qsizetype half = lines.size() * 3 / 4;
    for (qsizetype i = 0; i < half; ++i)
        process(lines[i]);

    GridModel grid(8, 2);
    grid.setFixedRows(1);
    DrawPitStopTitles(grid, metrics);
    // A failed ASSERT in here leaves only this lambda, so the test itself goes on after it.
    const auto checkRows = [&](const PitStopsResult &result) {
        ASSERT_TRUE(result.filled);
        int stopsShown = 0;
        for (int row = 1; row < grid.rowCount(); ++row) {
            const QString number = grid.cell(Nr, row);
            const qint32 index = FindCompetitor(number);
            ASSERT_TRUE(LiveCompetitors.isValidIndex(index)) << number.toStdString();
            const TCompetitorInfo &car = LiveCompetitors[index];
            // Prepending turns the recorded order into latest first: stops on laps 5 and 11 are
            // expected as 11 in StopN and 5 in StopN + 2. Stops beyond the completed laps are left
            // out.
            QStringList expected;
            for (const TSectionTimes &stop : car.PitStopList) {
                if (stop.Lap <= car.Laps)
                    expected.prepend(QString::number(stop.Lap));
            }
            for (int k = 0; k < expected.size(); ++k) {
                EXPECT_EQ(grid.cell(StopN + 2 * k, row), expected[k]) << "car " << number.toStdString();
                EXPECT_FALSE(grid.cell(PitTime + 2 * k, row).isEmpty());
            }
            // The column after the last expected stop must be empty, except for a car in the pits,
            // which may show one more.
            EXPECT_TRUE(grid.cell(StopN + 2 * int(expected.size()), row).isEmpty() ||
                        car.Status == u"In Pit");
            stopsShown += int(expected.size());
        }
        EXPECT_GT(stopsShown, 0);
    };
    checkRows(pass(grid));
    EXPECT_EQ(grid.rowCount(), LiveCompetitors.size() + 1);

    QHash<QString, int> nextStop;
    for (const TCompetitorInfo &car : LiveCompetitors)
        nextStop.insert(car.Number, car.GreenFlagStops);
    // With only zeros here, the comparison below would prove nothing.
    EXPECT_TRUE(std::any_of(nextStop.cbegin(), nextStop.cend(), [](int lap) { return lap > 0; }));
    // Only one pass ran: the completed laps after it carry its next stop laps.
    QSet<QString> written;
    for (qsizetype i = half; i < lines.size(); ++i)
        process(lines[i]);
    for (const DbRow &row : rows(u"Session")) {
        const QString number = row.value(u"Number").toString();
        if (nextStop.contains(number) && row.value(u"Laps").toInt() > 0) {
            EXPECT_EQ(row.value(u"GreenFlagStops").toInt(), nextStop[number]) << number.toStdString();
            written.insert(number);
        }
    }
    // Guards against a loop that matched no row and so compared nothing.
    EXPECT_FALSE(written.isEmpty());
    checkRows(pass(grid));
}
