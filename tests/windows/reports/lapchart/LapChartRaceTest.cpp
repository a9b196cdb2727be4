#include "feed/CompletedLap.h"
#include "feed/LapFeedFixture.h"
#include "session/LapInfoTable.h"
#include "support/RecordedFeed.h"
#include "ui/grid/GridModel.h"
#include "windows/reports/lapchart/LapChartBuild.h"

#include <map>

namespace {

// The cells of a grid, row by row.
QStringList cells(const GridModel &grid)
{
    QStringList all;
    for (int row = 0; row < grid.rowCount(); ++row)
        for (int column = 0; column < grid.columnCount(); ++column)
            all << grid.cell(column, row);
    return all;
}

using LapChartRaceTest = LapFeedTest;

// The demo race through the real decoder, the lap order table brought up to date after every `$C` line as
// the display pass does: the chart built lap by lap equals one built whole at every step, and each lap's
// column lists the cars in the order of the positions their `$C` lines gave for that lap.
TEST_F(LapChartRaceTest, BuiltLapByLapEqualsBuiltWholeAndFollowsTheReportedPositions)
{
    const QList<QByteArray> lines = RecordedFeedLines(DemoRaceLog());
    ASSERT_FALSE(lines.isEmpty());
    gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
    std::map<int, std::map<int, QString>> positions; // lap → position → car
    GridModel followed;
    LapChartBuild following;
    int built = 0;
    for (const QByteArray &line : lines) {
        process(line);
        if (!line.startsWith("$C"))
            continue;
        const QList<QByteArray> f = line.split('\xa6');
        positions[f[CompletedLap::Laps].toInt(nullptr, 16)][f[CompletedLap::Rank].toInt(nullptr, 16)] =
            QString::fromLatin1(f[CompletedLap::Number]);
        if (LiveSessionInfo.RunType != u"R")
            continue;
        UpdateLapInfoTable();
        following.build(followed, {});
        GridModel whole;
        LapChartBuild().build(whole, {});
        ASSERT_EQ(cells(followed), cells(whole)) << "after " << line.toStdString();
        ++built;
    }
    ASSERT_GT(built, 100);
    ASSERT_GE(followed.columnCount(), 17);
    for (const auto &[lap, cars] : positions) {
        QStringList expected;
        for (const auto &[position, car] : cars)
            expected << car;
        QStringList shown;
        for (int row = 1; row <= int(expected.size()); ++row)
            shown << LapChartCarNumber(followed.cell(lap + 1, row));
        EXPECT_EQ(shown, expected) << "lap " << lap;
    }
}

} // namespace
