#include "feed/LapFeedFixture.h"
#include "session/ModelGlobals.h"
#include "session/TrackSettings.h"
#include "windows/strategy/PitStopRows.h"

#include <QHash>
#include <QSet>

namespace {

// The demo's recorded race (8 cars, 16 laps, stops under a caution, the cars' stop times) through the
// real decoder, then the pit stop table of every car.
class PitStopAnalysisRaceTest : public LapFeedTest
{
protected:
    // The stop times the log's `$G` messages give, in seconds, by car and lap.
    static QHash<QString, double> loggedStopTimes(const QList<QByteArray> &lines)
    {
        QHash<QString, double> times;
        for (const QByteArray &line : lines) {
            if (!line.startsWith("$G"))
                continue;
            const QList<QByteArray> fields = line.split('\xa6');
            const int count = fields.value(5).toInt(nullptr, 16);
            for (int i = 0; i < count && 7 + 2 * i < fields.size(); ++i) {
                const int lap = fields[6 + 2 * i].toInt(nullptr, 16);
                const int stop = fields[7 + 2 * i].toInt(nullptr, 16);
                times.insert(QString::fromLatin1(fields[4]) + u'@' + QString::number(lap), stop / 100.0);
            }
        }
        return times;
    }
};

} // namespace

// Each car's rows are its pit-lane passages from lap 1 on, with the passage's pit-lane time, a total over
// the in-lap and out-lap the track's pit lines give, and the stop time the feed sent for that lap in the
// stop-time section's in-lap column and, as the stop's stationary time, in PitStopTime (Issue 141: only a
// stop time the bridge gives with the stop filled it, so on the direct feed it stayed empty).
TEST_F(PitStopAnalysisRaceTest, OneRowPerPitLanePassageWithItsTimes)
{
    gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
    const QList<QByteArray> lines = RecordedFeedLines(DemoRaceLog());
    ASSERT_FALSE(lines.isEmpty());
    for (const QByteArray &line : lines)
        process(line);
    const QHash<QString, double> stopTimes = loggedStopTimes(lines);
    ASSERT_FALSE(stopTimes.isEmpty());

    ResultTable table;
    MakePitStopTable(table, Track);
    PitStopOptions options;
    options.showAll = true;
    options.addStopAtChecker = false;
    const PitStopInputs inputs{LiveCompetitors, LiveSessionInfo,   Track,           LapOrderTable,
                               FollowedCars,    PitLaneStartIndex, PitLaneEndIndex, options};
    BuildPitStopRows(inputs, table);
    ApplyPitStopTotals(table, Track.PitControlLine == Track.ControlLine);

    const double ticksPerSecond = 1000.0 * LiveSessionInfo.TicksPerMs;
    const QList<int> key{table.fieldIndex(u"Car"), table.fieldIndex(u"Lap")};
    const int pitLane = table.fieldIndex(u"PitLane"), total = table.fieldIndex(u"Total");
    const int stopTime = table.fieldIndex(u"IN-STOPTIME");
    const int stationary = table.fieldIndex(u"PitStopTime");
    ASSERT_GE(stopTime, 0);
    int passages = 0, timedStops = 0;
    for (const TCompetitorInfo &car : LiveCompetitors) {
        QSet<int> laps;
        for (const TSectionTimes &passage : car.PitStopList) {
            if (passage.Lap < 1)
                continue;
            laps.insert(passage.Lap);
            const int row = table.locate(key, {car.Number, passage.Lap});
            ASSERT_GE(row, 0) << "car " << car.Number.toStdString() << " lap " << passage.Lap;
            EXPECT_DOUBLE_EQ(table.number(row, pitLane), passage.SectionTime / ticksPerSecond);
            EXPECT_GT(table.number(row, total), table.number(row, pitLane)) << "in-lap and out-lap found";
            const QString at = car.Number + u'@' + QString::number(passage.Lap);
            if (stopTimes.contains(at)) {
                EXPECT_NEAR(table.number(row, stopTime), stopTimes[at], 1e-9) << at.toStdString();
                EXPECT_NEAR(table.number(row, stationary), stopTimes[at], 1e-9) << at.toStdString();
                ++timedStops;
            }
        }
        passages += int(laps.size());
    }
    EXPECT_EQ(table.rowCount(), passages) << "no row but the passages'";
    EXPECT_GT(passages, 0);
    EXPECT_EQ(timedStops, stopTimes.size()) << "every stop time the feed sent is a stop's";
}
