#include "feed/CompletedLap.h"
#include "feed/LapFeedFixture.h"
#include "support/Screenshot.h"
#include "ui/chart/ChartData.h"
#include "ui/widgets/QtChartView.h"

#include <QApplication>
#include <map>

namespace {

// Each car's lap times in ticks by lap, read straight from the `$C` lines of a log, in the order the cars
// first complete a lap.
struct LoggedLaps
{
    explicit LoggedLaps(const QList<QByteArray> &lines)
    {
        for (const QByteArray &line : lines) {
            if (!line.startsWith("$C"))
                continue;
            const QList<QByteArray> f = line.split('\xa6');
            const QString number = QString::fromLatin1(f[CompletedLap::Number]);
            const int lap = f[CompletedLap::Laps].toInt(nullptr, 16);
            if (lap > 0)
                laps[number][lap] = f[CompletedLap::LapTime].toLongLong(nullptr, 16);
        }
    }

    std::map<QString, std::map<int, qint64>> laps;
};

// The lap time chart of every car: lap times in seconds against laps, yellow laps marked in yellow and
// shaded behind the series.
ChartDoc lapTimeChart()
{
    ChartDoc doc;
    doc.title = QStringList{"Lap Times"};
    doc.leftAxis.title = "Lap Time (s)";
    doc.bottomAxis.title = "Lap";
    doc.bottomAxis.increment = 1;
    doc.bottomAxis.labelStyle = AxisLabelStyle::PointLabels;
    for (int c = 0; c < LiveCompetitors.size(); ++c) {
        const TCompetitorInfo &car = LiveCompetitors[c];
        ChartSeries &series = doc.seriesAt(c, SeriesKind::Line);
        series.title = car.Number;
        series.pointsVisible = true;
        series.pointerStyle = c % PointerStyle::Count;
        series.labels = LabelFormat::wholeNumber();
        for (int lap = 1; lap <= car.Laps && lap < car.LapList.size(); ++lap) {
            const TLapTimes &times = car.LapList[lap];
            const bool yellow = times.TrackStatus.startsWith(u'Y');
            series.add(lap, double(times.LapTime) / 1000 / LiveSessionInfo.TicksPerMs,
                       yellow ? 0x0000FFFF : ChartDoc::SeriesColor, lap);
            if (yellow && c == 0)
                doc.bands.append(ChartBand{lap - 1.0, lap + 1.0, 0, 0x80FFFF, {}});
        }
    }
    return doc;
}

} // namespace

using ChartRaceTest = LapFeedTest;

// The simulator's race through the real decoder, charted: the chart's CSV holds every lap time the log
// reported, and the chart is drawn into a picture in the build folder for a look by eye.
TEST_F(ChartRaceTest, LapTimeChartOfADecodedRaceHoldsTheLoggedLaps)
{
    const QList<QByteArray> lines = recordedRaceLines();
    for (const QByteArray &line : lines)
        process(line);
    const ChartDoc doc = lapTimeChart();
    ASSERT_EQ(doc.seriesCount(), 4);

    const LoggedLaps logged(lines);
    int lastLap = 0;
    for (const auto &[number, laps] : logged.laps)
        lastLap = std::max(lastLap, laps.rbegin()->first);
    QString expected = "#,";
    for (const ChartSeries &series : doc.allSeries())
        expected += '"' + series.title + "\",";
    expected += "\r\n";
    for (int lap = 1; lap <= lastLap; ++lap) {
        expected += QString::number(lap) + ',';
        for (const ChartSeries &series : doc.allSeries()) {
            const std::map<int, qint64> &laps = logged.laps.at(series.title);
            const auto time = laps.find(lap);
            ASSERT_TRUE(time == laps.end() || time->second < 1000000) << "a lap time of 100 s or more";
            expected +=
                (time == laps.end() ? QString(" ") : QString::number(time->second / 10000.0, 'f', 4)) + ',';
        }
        expected += "\r\n";
    }
    EXPECT_EQ(ChartDataCsv(doc, 4).toStdString(), expected.toStdString());

    QtChartView view;
    view.resize(900, 500);
    view.show();
    view.setDoc(doc);
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    EXPECT_TRUE(SaveScreenshot(view, QStringLiteral("chart-race-lap-times.png")));
}
