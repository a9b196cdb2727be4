/*
 * Feeds a car a list of distance samples, closes the lap through CaptureCompletedLapTelemetry and
 * checks which laps of the car and of the session then hold those samples. The tests close laps
 * through complete(), which sets up the lap's entry and the running list before it makes the
 * capture. Results are read from car() and from LiveSessionInfo, whose session lap the captures
 * can replace. Because a sample's speed equals its distance, speeds() tells which samples a list
 * kept and in which order.
 */
#include "DecoderFixture.h"
#include "feed/CompletedLap.h"
#include "session/CompetitorRegistry.h"
#include "session/TelemetryObj.h"

#include <gtest/gtest.h>

namespace {

// Samples with these distances; each sample's speed repeats its distance to tell clones apart.
TelemetryListRef samples(const QList<double> &distances)
{
    auto list = std::make_shared<TTelemetryList>();
    for (double distance : distances) {
        auto sample = std::make_unique<TTelemetryObj>();
        sample->Distance = distance;
        sample->Speed = distance;
        list->push_back(std::move(sample));
    }
    return list;
}

// Distances run 0, 1, ... count - 1, so they never fall and the whole list belongs to one lap.
TelemetryListRef samples(int count)
{
    QList<double> distances;
    for (int i = 0; i < count; ++i)
        distances << i;
    return samples(distances);
}

QList<double> speeds(const TelemetryListRef &list)
{
    QList<double> result;
    for (const auto &sample : *list)
        result << sample->Speed;
    return result;
}

class CompletedLapTelemetry : public testing::Test, protected DecoderFixture
{
protected:
    void SetUp() override { m_lap.index = FindCompetitor(QStringLiteral("7"), -1, true, -1, -1, false); }

    TCompetitorInfo &car() { return m_lap.car(); }

    // Closes lap `laps` holding `list`.
    void complete(int laps, TelemetryListRef list, const QString &flag = QStringLiteral("G"))
    {
        car().Laps = laps;
        // Laps index the list directly, so closing lap 4 needs five entries. A list that is long
        // enough keeps its length and its earlier laps.
        if (!car().LapList.isValidIndex(laps))
            car().LapList.setLength(laps + 1);
        car().LapList[laps].Lap = laps;
        car().LapList[laps].TrackStatus = flag;
        car().LapTelemetry = std::move(list);
        CaptureCompletedLapTelemetry(m_lap);
    }

    CompletedLap m_lap;
};

TEST_F(CompletedLapTelemetry, CutsTheNextLapsSamplesAndStartsTheNextListWhereTheLapEnded)
{
    struct Case
    {
        QList<double> distances, kept;
    };
    // A fall in distance marks the next lap: after 3900 comes 20, so 20 and 60 are cut. Two equal
    // distances, as in 20, 20, are no fall and both stay.
    const Case cases[] = {
        {{10, 500, 3900, 20, 60}, {10, 500, 3900}}, {{10, 20, 20, 30}, {10, 20, 20, 30}}, {{5}, {5}}};
    for (const Case &c : cases) {
        complete(1, samples(c.distances));
        EXPECT_EQ(speeds(car().LapList[1].Telemetry), c.kept);
        EXPECT_EQ(speeds(car().LastLapTelemetry), c.kept);
        // The new list holds one sample, not the cut ones. It sits at distance 0 with the speed of
        // the last kept sample, 3900 in the first case.
        ASSERT_EQ(car().LapTelemetry->size(), 1u);
        EXPECT_EQ(car().LapTelemetry->front()->Distance, 0);
        EXPECT_EQ(car().LapTelemetry->front()->Speed, c.kept.last());
    }
}

TEST_F(CompletedLapTelemetry, WithoutASampleListNothingIsCaptured)
{
    // A null list gives the lap no samples and starts no new list either, so readers must expect
    // null in all three places.
    complete(1, nullptr);
    EXPECT_FALSE(car().LastLapTelemetry);
    EXPECT_FALSE(car().LapList[1].Telemetry);
    EXPECT_FALSE(car().LapTelemetry);
}

TEST_F(CompletedLapTelemetry, FirstAndReferenceLapsComeFromTheSessionUntilALapIsWellCovered)
{
    LiveSessionInfo.TelemetryReferenceLap.Lap = 99; // the default telemetry lap
    LiveSessionInfo.SessionLap.Lap = 98;
    LiveSessionInfo.SessionLap.Telemetry = samples(50);

    // 80 samples are too few to make lap 1 a reference, though they outnumber the session lap's
    // 50. Both references are therefore borrowed from the session.
    complete(1, samples(80));
    EXPECT_EQ(car().TelemetryReferenceLap.Lap, 99); // FirstTelemetryLap
    EXPECT_EQ(car().FastLapWithTelemetry.Lap, 98);  // ReferenceTelemetryLap
    EXPECT_EQ(car().FastLapWithTelemetry.Telemetry, LiveSessionInfo.SessionLap.Telemetry);

    complete(2, samples(150));
    EXPECT_EQ(car().TelemetryReferenceLap.Lap, 2);
    EXPECT_EQ(car().FastLapWithTelemetry.Lap, 2);
    EXPECT_EQ(LiveSessionInfo.SessionLap.Lap, 2); // the car reference lap with more samples

    // 120 samples do not displace the 150 of lap 2.
    complete(3, samples(120));
    EXPECT_EQ(car().TelemetryReferenceLap.Lap, 2);
    EXPECT_EQ(car().FastLapWithTelemetry.Lap, 2);

    // Once lap 4 is the car's fastest, its 120 samples are enough for the fast lap, while the
    // reference lap stays with the larger list of lap 2.
    car().FastLap = 4;
    car().FastLapTimes.Lap = 4;
    complete(4, samples(120));
    EXPECT_EQ(car().TelemetryReferenceLap.Lap, 2);
    EXPECT_EQ(car().FastLapWithTelemetry.Lap, 4);
    EXPECT_EQ(car().FastLapTelemetry.Telemetry->size(), 120u);
}

TEST_F(CompletedLapTelemetry, TheGreenLapWithTheMostSamples)
{
    complete(2, samples(10));
    complete(3, samples(800));
    EXPECT_EQ(car().GreenLapWithTelemetry.Lap, 3);
    complete(4, samples(900));
    EXPECT_EQ(car().GreenLapWithTelemetry.Lap, 4);
    // An equal count of 900 does not replace the earlier lap; it takes more samples to do so.
    complete(5, samples(900));
    EXPECT_EQ(car().GreenLapWithTelemetry.Lap, 4);
    // Lap 6 has more samples than lap 4 but ran under yellow. Lap 7 is green with 1000 samples and
    // is still passed over because of the lap before it.
    complete(6, samples(950), QStringLiteral("Y"));
    complete(7, samples(1000));
    EXPECT_EQ(car().GreenLapWithTelemetry.Lap, 4); // after a yellow lap
}

TEST_F(CompletedLapTelemetry, OneSampleListPerClosedLap)
{
    car().FastLap = 2;
    complete(2, samples(150));
    // A plain pointer compares identity without becoming another owner of the list.
    const TTelemetryList *closed = car().LapList[2].Telemetry.get();
    EXPECT_EQ(car().LastLapTelemetry.get(), closed);
    EXPECT_EQ(car().FastLapTelemetry.Telemetry.get(), closed);
    EXPECT_EQ(car().FastLapWithTelemetry.Telemetry.get(), closed);
    EXPECT_EQ(car().TelemetryReferenceLap.Telemetry.get(), closed);
    EXPECT_EQ(LiveSessionInfo.SessionLap.Telemetry.get(), closed);
    // The running list has to be a separate object, or samples of the next lap would be added to
    // the closed one.
    EXPECT_NE(car().LapTelemetry.get(), closed);

    // Releasing the car's hold leaves the session's reference lap its samples.
    complete(3, samples(20));
    car().FastLapWithTelemetry = {};
    car().LapList.clear();
    // The 20 samples of lap 3 did not replace the session lap, so it still owns the 150 of lap 2.
    ASSERT_TRUE(LiveSessionInfo.SessionLap.Telemetry);
    EXPECT_EQ(LiveSessionInfo.SessionLap.Telemetry->size(), 150u);
}

} // namespace
