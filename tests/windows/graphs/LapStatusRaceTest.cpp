#include "common/Tokens.h"
#include "feed/LapFeedFixture.h"
#include "support/Screenshot.h"
#include "ui/widgets/QtChartView.h"
#include "windows/graphs/GraphWindowState.h"
#include "windows/graphs/RefreshChart.h"

#include <QApplication>
#include <cmath>
#include <map>
#include <set>

namespace {

// The simulator's oval race with a caution, decoded headless and charted by lap time with "Lap Status".
class LapStatusRaceTest : public LapFeedTest
{
protected:
    void SetUp() override
    {
        LapFeedTest::SetUp();
        lines = recordedRaceLines();
        for (const QByteArray &line : std::as_const(lines))
            process(line);
        window.menu.setChecked(QStringLiteral("mnuSelectAllCars"));
        window.menu.setChecked(QStringLiteral("mnuLapStatus"));
    }

    // The laps whose leader ended them under yellow ("Y"), read from the log: the flag of the car's
    // finish-line crossing ($L at "SF") that ended the lap, or the flag of its completed-lap line ($C) when
    // no crossing came before it. The flag can turn green between the two: the lap was run under yellow.
    std::set<int> yellowLeaderLaps() const
    {
        enum {
            Number = 5,
            CrossingNumber = 4,
            Line = 6,
            CrossingFlag = 9,
            Rank = 4,
            Laps = 7,
            TrackStatus = 20
        };
        std::set<int> laps;
        std::map<QByteArray, QByteArray> finishFlags;
        for (const QByteArray &line : lines) {
            const QList<QByteArray> f = line.split(FeedFieldSeparator);
            if (line.startsWith("$L") && f.size() > CrossingFlag && f[Line] == "SF")
                finishFlags[f[CrossingNumber]] = f[CrossingFlag];
            if (!line.startsWith("$C") || f.size() <= TrackStatus)
                continue;
            const auto crossing = finishFlags.find(f[Number]);
            const QByteArray flag = crossing != finishFlags.end() ? crossing->second : f[TrackStatus];
            if (crossing != finishFlags.end())
                finishFlags.erase(crossing);
            if (f[Rank].toInt(nullptr, 16) == 1 && flag == "Y")
                laps.insert(f[Laps].toInt(nullptr, 16));
        }
        return laps;
    }

    QList<QByteArray> lines;
    GraphWindowState window;
};

} // namespace

TEST_F(LapStatusRaceTest, BandsAreTheLapsTheLeaderRanUnderYellow)
{
    RefreshChart(window, RefreshSender::MenuItem);
    const AxisRange shown = EffectiveRange(window.chart, AxisId::Bottom);
    const std::set<int> yellow = yellowLeaderLaps();
    ASSERT_FALSE(yellow.empty());
    const int last = int(std::nearbyint(shown.maximum));
    QList<std::pair<double, double>> expected;
    for (int lap : yellow)
        expected.append(lap == last ? std::pair(lap - 1.0, double(lap))
                                    : std::pair(std::max(lap - 1.0, 1.0), lap + 1.0));
    QList<std::pair<double, double>> drawn;
    for (const ChartBand &band : window.chart.bands)
        drawn.append({band.from, band.to});
    EXPECT_EQ(drawn, expected);

    QtChartView view;
    view.resize(800, 500);
    view.show();
    view.setDoc(window.chart);
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    const QImage image = view.grab().toImage();
    const AxisScale x = view.axisPixels(AxisId::Bottom);
    const QRectF plot = view.plotArea();
    // The share of a pixel column of the plot area that is yellow: the lines cross it only here and there.
    const auto yellowShare = [&](double lap) {
        int count = 0;
        for (int y = int(plot.top()) + 1; y < int(plot.bottom()); ++y)
            count += image.pixelColor(int(x.pixelOf(lap)), y) == QColor(255, 255, 0);
        return count / plot.height();
    };
    const int lap = *yellow.begin();
    EXPECT_GT(yellowShare(lap + 0.3), 0.8);
    EXPECT_EQ(yellowShare(lap - 1.3), 0);
    EXPECT_TRUE(SaveScreenshot(view, "lap-status-bands.png"));
}
