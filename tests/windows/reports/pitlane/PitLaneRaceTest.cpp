#include "feed/DecoderFixture.h"
#include "session/CompetitorRegistry.h"
#include "session/DisplayView.h"
#include "session/TrackLookups.h"
#include "session/TrackSettings.h"
#include "session/TrackStatusLists.h"
#include "storage/SessionDatabase.h"
#include "support/RecordedFeed.h"
#include "support/SessionSettingsIn.h"
#include "windows/reports/pitlane/PitLaneMonitorModel.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The lane time is measured from the lap's pit-lane section start, the monitor's from the passage's entry
// crossing: they may differ by a few hundredths.
constexpr qint64 MeasureTolerance = 500;

// The cars of the pit-lane order that have a passage, in that order.
QStringList pitLaneCarsWithPassage()
{
    QStringList cars;
    for (qsizetype slot = 1; slot < PitLaneOrder.size(); ++slot) {
        const qint32 index = PitLaneOrder[slot].Index;
        if (index >= 0 && index < LiveCompetitors.size() && !LiveCompetitors[index].PitStopList.isEmpty())
            cars << LiveCompetitors[index].Number;
    }
    return cars;
}

} // namespace

// The demo race (pit stops under the caution) decoded pass by pass: the cars in the pit lane lead the list
// in pit-lane order; a car out again is among the last stops with the passage's lane time between its
// pit-in and pit-out times. The decoded race has no session start stamp, so these come from the passages'
// own times.
TEST(PitLaneRaceTest, TheDemoRacesStopsShowWithTheirPassageTimes)
{
    DecoderFixture decoder;
    decoder.gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
    const QList<QByteArray> lines = RecordedFeedLines(DemoRaceLog());
    ASSERT_FALSE(lines.isEmpty());
    PitLaneMonitorModel model;
    int inLane = 0;
    int stopped = 0;
    for (const QByteArray &line : lines) {
        decoder.process(line);
        SelectDisplayView();
        UpdateTrackStatusLists(false);
        model.UpdateCars();
        const QStringList lane = pitLaneCarsWithPassage();
        inLane += int(lane.size());
        for (qsizetype slot = 1; slot <= lane.size(); ++slot)
            ASSERT_EQ(model.PitLaneCars[slot].Number, lane[slot - 1]);
        for (qsizetype slot = lane.size() + 1; slot < model.PitLaneCars.size(); ++slot) {
            const TPitLaneDetail &entry = model.PitLaneCars[slot];
            const TSectionTimes &passage = LiveCompetitors[FindCompetitor(entry.Number)].PitStopList.last();
            ++stopped;
            EXPECT_NEAR(entry.PitOutTime - entry.PitInTime, passage.SectionTime, MeasureTolerance)
                << qPrintable(entry.Number);
        }
    }
    EXPECT_GT(inLane, 0);
    EXPECT_GT(stopped, 0);
}

// Between two completed laps the results order still holds a car in the slot it has left: the demo race's
// caution, with its pit stops, decoded line by line lists every car once at every moment, and every car
// whose stop is over among the last stops.
TEST(PitLaneRaceTest, Issue139EveryCarStandsOnceInTheListAtEveryMoment)
{
    DecoderFixture decoder;
    decoder.gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
    const QList<QByteArray> lines = RecordedFeedLines(DemoRaceLog());
    ASSERT_FALSE(lines.isEmpty());
    PitLaneMonitorModel model;
    int twice = 0;
    for (const QByteArray &line : lines) {
        decoder.process(line);
        SelectDisplayView();
        UpdateTrackStatusLists(false);
        model.UpdateCars();
        QStringList listed;
        for (qsizetype slot = 1; slot < model.PitLaneCars.size(); ++slot) {
            const QString &number = model.PitLaneCars[slot].Number;
            twice += listed.contains(number);
            listed << number;
        }
        for (const TCompetitorInfo &car : LiveCompetitors) {
            const bool stopped = !car.PitStopList.isEmpty() && car.PitStopList.last().StartTime > 0 &&
                                 car.PitStopList.last().ElapsedTime > 0 && car.Status.toUpper() != u"IN PIT";
            if (stopped && car.Rank > 0) {
                EXPECT_TRUE(listed.contains(car.Number)) << qPrintable(car.Number) << " " << line.constData();
            }
        }
    }
    EXPECT_EQ(twice, 0);
}

// After the chequered flag the cars come into the pit lane and no passage is recorded: each is listed in it
// since its pit-in crossing under the flag, not since its stop under the caution (issue 170).
TEST(PitLaneRaceTest, Issue170AfterTheFlagEachCarIsInThePitLaneSinceItsPitInCrossing)
{
    DecoderFixture decoder;
    decoder.gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
    // The crossings reach the cars once they are logged, as live.
    QTemporaryDir folder;
    SessionDatabase database(SessionSettingsIn(folder.path()));
    ASSERT_TRUE(database.OpenSessionDatabase(QStringLiteral("race.abs"), true));
    decoder.gear.Database = &database.connection();
    const QList<QByteArray> lines = RecordedFeedLines(DemoRaceLog());
    ASSERT_FALSE(lines.isEmpty());
    database.connection().beginPass();
    for (const QByteArray &line : lines)
        decoder.process(line);
    database.connection().endPass();
    SelectDisplayView();
    UpdateTrackStatusLists(false);
    PitLaneMonitorModel model;
    model.UpdateCars();
    const int pitIn = FindTimeLine(PitInTimeline);
    ASSERT_GE(pitIn, 0);
    int inLane = 0;
    for (qsizetype slot = 1; slot < model.PitLaneCars.size(); ++slot) {
        const TPitLaneDetail &entry = model.PitLaneCars[slot];
        if (entry.PitOutTime != 0)
            continue;
        const TCompetitorInfo &car = LiveCompetitors[FindCompetitor(entry.Number)];
        const TCrossingInfo *latest = nullptr;
        for (qsizetype lap = car.LapList.size() - 1; lap >= 0 && !latest; --lap)
            if (car.LapList[lap].Crossings.isValidIndex(pitIn) &&
                car.LapList[lap].Crossings[pitIn].ElapsedTime > 0)
                latest = &car.LapList[lap].Crossings[pitIn];
        ASSERT_TRUE(latest) << qPrintable(entry.Number);
        EXPECT_EQ(latest->TrackStatus, u"K") << qPrintable(entry.Number);
        // By the crossing's stamp from the session's: to the tick.
        EXPECT_NEAR(entry.PitInTime, latest->ElapsedTime, 1) << qPrintable(entry.Number);
        ++inLane;
    }
    EXPECT_GT(inLane, 0);
}
