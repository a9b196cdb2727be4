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

namespace {

// Every row of `expected` in `actual` by its car and lap, with the same value in every field; no other rows.
void expectSameRows(const ResultTable &actual, const ResultTable &expected, const std::string &when)
{
    ASSERT_EQ(actual.rowCount(), expected.rowCount()) << when;
    const QList<int> key{expected.fieldIndex(u"Car"), expected.fieldIndex(u"Lap")};
    for (int row = 0; row < expected.rowCount(); ++row) {
        const int kept = actual.locate(key, {expected.value(row, key[0]), expected.value(row, key[1])});
        ASSERT_GE(kept, 0) << when << ": row " << row;
        for (int field = 0; field < expected.fieldCount(); ++field)
            EXPECT_EQ(actual.value(kept, field), expected.value(row, field))
                << when << ": car " << expected.text(row, key[0]).toStdString() << " lap "
                << expected.integer(row, key[1]) << " " << expected.fields()[field].name.toStdString();
    }
}

} // namespace

// The table kept and refilled with its progress as the race goes on (the stops finished before not looked
// at again) holds at every step what a build from nothing holds: after new laps and stops, and after a
// driver change (the car's rows name its driver now). A car whose stops no longer begin with the ones kept
// makes the refill stale.
TEST_F(PitStopAnalysisRaceTest, RefillWithProgressEqualsABuildFromNothing)
{
    gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
    const QList<QByteArray> lines = RecordedFeedLines(DemoRaceLog());
    ASSERT_FALSE(lines.isEmpty());
    PitStopOptions options;
    options.showAll = true;
    const bool sameLine = Track.PitControlLine == Track.ControlLine;
    const auto inputs = [&] {
        return PitStopInputs{LiveCompetitors, LiveSessionInfo,   Track,           LapOrderTable,
                             FollowedCars,    PitLaneStartIndex, PitLaneEndIndex, options};
    };
    ResultTable kept;
    PitStopProgress progress;
    const auto compare = [&](const std::string &when) {
        if (kept.fieldCount() == 0)
            MakePitStopTable(kept, Track);
        const PitStopBuild refill = BuildPitStopRows(inputs(), kept, &progress);
        EXPECT_FALSE(refill.stale) << when;
        for (const int row : refill.written)
            ApplyPitStopTotals(kept, row, sameLine);
        ResultTable fresh;
        MakePitStopTable(fresh, Track);
        BuildPitStopRows(inputs(), fresh);
        ApplyPitStopTotals(fresh, sameLine);
        expectSameRows(kept, fresh, when);
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        process(lines[i]);
        if (i % 40 == 39 && !Track.SectionList.isEmpty())
            compare("line " + std::to_string(i));
    }
    int finished = 0;
    for (const PitStopProgress::Car &car : progress.cars)
        finished += car.finishedStops;
    EXPECT_GT(finished, 0) << "the refills skipped finished stops";

    TCompetitorInfo *stopped = nullptr;
    for (TCompetitorInfo &car : LiveCompetitors)
        if (progress.cars.value(car.Number).finishedStops > 0)
            stopped = &car;
    ASSERT_NE(stopped, nullptr);
    stopped->LastName = QStringLiteral("Relief Driver");
    compare("after a driver change");

    const int from = progress.cars.value(stopped->Number).finishedStops - 1;
    stopped->PitStopList.setLength(from);
    EXPECT_TRUE(BuildPitStopRows(inputs(), kept, &progress).stale) << "a finished stop deleted";
}
