#include "LapFeedFixture.h"
#include "feedsim/FeedSimulator.h"
#include "storage/SessionSnapshot.h"

#include <QBuffer>

namespace {

LapTimeOrder sortedAnew(const TLapTimesArray &laps)
{
    LapTimeOrder order;
    order.rebuild(laps);
    return order;
}

} // namespace

// A simulated road-course race with crossings, sections and pit stops decoded line by line: after every
// completed lap the car's time order, kept up to date lap by lap, is the order a full sort of its laps
// gives; a snapshot saved after the race stores the laps in that order and loads back to the same orders.
TEST_F(LapFeedTest, TimeOrderKeptLapByLapEqualsAFullSort)
{
    feedsim::SimulationConfig config;
    config.track = feedsim::TrackKind::Road;
    config.cars = 12;
    config.laps = 25;
    config.telemetryRate = 0;
    config.cautions = 1;
    gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
    int completed = 0;
    for (QByteArray line : feedsim::generateFeed(config).split('\n')) {
        line = line.trimmed();
        if (!line.startsWith('$'))
            continue;
        const FeedResult result = process(line);
        if (!line.startsWith("$C") || result.kind() != FeedResult::Kind::LapCompleted)
            continue;
        const TCompetitorInfo &c = car(result.competitorIndex());
        ASSERT_EQ(c.TimeOrder, sortedAnew(c.LapList)) << "car " << c.Number.toStdString() << " lap " << c.Laps;
        ++completed;
    }
    ASSERT_GT(completed, 12 * 20);

    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    ASSERT_TRUE(SaveSessionSnapshot(stream));
    const ArrayOfCompetitors competitors = LiveCompetitors.copy();
    ResetModelGlobals();
    stream.close();
    stream.open(QIODevice::ReadOnly);
    SessionSnapshot snapshot;
    QString error;
    ASSERT_TRUE(DecodeSessionSnapshot(stream, snapshot, error)) << error.toStdString();
    stream.seek(0);
    ASSERT_TRUE(LoadSessionSnapshot(stream, *m_db, &error)) << error.toStdString();

    ASSERT_EQ(snapshot.Competitors.size(), competitors.size());
    for (qsizetype i = 0; i < competitors.size(); ++i) {
        const TCompetitorInfo &saved = competitors[i];
        const LapTimeOrder order = sortedAnew(saved.LapList);
        const TLapTimesArray &stored = snapshot.Competitors[i].LapsByTime;
        ASSERT_EQ(stored.size(), order.size()) << saved.Number.toStdString();
        for (qsizetype k = 0; k < stored.size(); ++k) {
            EXPECT_EQ(stored[k].LapTime, order[k].LapTime);
            EXPECT_EQ(stored[k].Lap, saved.LapList[order[k].Index].Lap);
        }
        const auto loaded = std::find_if(LiveCompetitors.begin(), LiveCompetitors.end(),
                                         [&](const TCompetitorInfo &c) { return c.Number == saved.Number; });
        ASSERT_NE(loaded, LiveCompetitors.end());
        EXPECT_EQ(loaded->TimeOrder, order) << saved.Number.toStdString();
        EXPECT_TRUE(loaded->LapsByTime.isEmpty());
    }
}
