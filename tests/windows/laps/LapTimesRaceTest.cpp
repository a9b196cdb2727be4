/*
 * Replays a recorded race through the feed decoder and checks the lap times grid against times
 * read straight from the same log lines. SetUp processes the whole log and then selects the
 * display view, from which the matrix is built and written into a grid. The test parses the lap
 * records a second time by itself, so decoder and matrix are compared with an independent reading.
 */
#include "feed/CompletedLap.h"
#include "feed/LapFeedFixture.h"
#include "session/DisplayView.h"
#include "ui/grid/GridModel.h"
#include "windows/laps/LapTimesMatrix.h"

#include <QRegularExpression>
#include <map>

namespace {

// The simulator's road race decoded headless, and the lap times grid built from the model.
class LapTimesRaceTest : public LapFeedTest
{
protected:
    void SetUp() override
    {
        LapFeedTest::SetUp();
        gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
        lines = RecordedFeedLines(SimulatorLog(QStringLiteral("road-race.log")));
        ASSERT_FALSE(lines.isEmpty());
        for (const QByteArray &line : lines)
            process(line);
        // The test reads the Display globals, so the view is selected after the last line is
        // processed.
        SelectDisplayView();
    }

    QList<QByteArray> lines;
};

TEST_F(LapTimesRaceTest, ColumnsHoldEachCarsLoggedLapsAndTheHeaderRanksByFastestLap)
{
    // Each car's logged lap times by lap, and its fastest.
    std::map<QString, std::map<int, qint64>> logged;
    for (const QByteArray &line : lines) {
        if (!line.startsWith("$C"))
            continue;
        const QList<QByteArray> f = line.split('\xa6');
        // Numbers in the record are hexadecimal: 1F is lap 31. A repeated lap overwrites the
        // earlier time.
        const int lap = f[CompletedLap::Laps].toInt(nullptr, 16);
        if (lap >= 1)
            logged[QString::fromLatin1(f[CompletedLap::Number])][lap] =
                f[CompletedLap::LapTime].toLongLong(nullptr, 16);
    }
    const int ticksPerMs = DisplaySessionInfo.TicksPerMs;
    // Ticks become seconds: at 10 ticks per millisecond, 900000 ticks are 90 s.
    const auto shown = [&](qint64 ticks) {
        return QString::number(double(ticks) / 1000 / ticksPerMs, 'f', DisplaySessionInfo.Decimals);
    };

    LapTimesMatrix matrix;
    GridModel grid;
    const LapTimesLayout layout = CurrentLapTimesLayout({});
    matrix.update(DisplayCompetitors, DisplayOrder, layout, LapTimesMatrix::CurrentAverageBase(0, 0));
    matrix.writeInto(grid);

    const QStringList cars = matrix.carNumbers();
    ASSERT_GT(cars.size(), 1);
    for (int c = 0; c < cars.size(); ++c) {
        SCOPED_TRACE(cars[c].toStdString());
        const std::map<int, qint64> &laps = logged[cars[c]];
        ASSERT_FALSE(laps.empty());
        for (const auto &[lap, ticks] : laps) {
            // Matrix laps count from 0, so lap 1 is at 0. Mark letters are stripped to leave the
            // bare time.
            QString cell = matrix.lapCell(c, lap - 1);
            cell.remove(QRegularExpression(QStringLiteral("[PRYAT]")));
            EXPECT_EQ(cell, ticks > 0 ? shown(ticks) : QString()) << "lap " << lap;
        }
    }

    std::vector<std::pair<qint64, QString>> fastest;
    for (const auto &[number, laps] : logged) {
        qint64 best = 0;
        for (const auto &[lap, ticks] : laps)
            if (ticks > 0 && (best == 0 || ticks < best))
                best = ticks;
        if (best > 0 && cars.contains(number))
            fastest.emplace_back(best, number);
    }
    // Equal times keep the map's order by car number, which makes the expected ranking repeatable.
    std::stable_sort(fastest.begin(), fastest.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    const int carHashRow = 3;
    // Cars start in grid column 1, so the fastest car, k = 0, is expected there.
    for (size_t k = 0; k < fastest.size(); ++k)
        EXPECT_EQ(grid.cell(int(k) + 1, carHashRow), fastest[k].second) << k;
}

} // namespace
