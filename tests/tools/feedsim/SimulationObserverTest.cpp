/*
 * Checks that listening to a simulation does not disturb it and that the listener hears what the
 * feed reports. Each configuration and seed is run twice through feedWith, once with a
 * CountingObserver and once with none, and the two feeds must be identical. The counts gathered by
 * the callbacks are then compared with the number of lines linesOf finds for the same letter.
 */
#include "feedsim/SimulationObserver.h"

#include "feedsim/FeedSimulator.h"

#include <QHash>
#include <gtest/gtest.h>

using namespace feedsim;

namespace {

// Counts each kind of event under the `$` letter that reports it.
class CountingObserver : public SimulationObserver
{
public:
    // A key first appears, at 0, when its callback increments it. The test reads with value(), so
    // an event that never came counts as 0.
    QHash<QByteArray, int> calls;
    // Times are kept instead of a count because the last entries must also match the end of the
    // session.
    QList<SimTime> standingTimes;
    // Stays at -1 until sessionEnded is called, which is how the test notices a missing end.
    SimTime end = -1;

    void sessionOpened(const SessionOpening &) override { ++calls["open"]; }
    void entrant(SimTime, int, int) override { ++calls["$E"]; }
    void crossing(SimTime, int, int, int, const LineCrossingMessage &) override { ++calls["$L"]; }
    void sectionTime(SimTime, int, const SectionMessage &) override { ++calls["$S"]; }
    void completedLap(SimTime, int, const CompletedLapMessage &) override { ++calls["$C"]; }
    void pitStop(SimTime, int, const PitStopTimeMessage &) override { ++calls["$G"]; }
    void flag(SimTime, const FlagMessage &) override { ++calls["$F"]; }
    void standing(SimTime time, int, const Standing &) override { standingTimes.append(time); }
    void weather(SimTime, const WeatherMessage &) override { ++calls["$W"]; }
    void telemetry(SimTime, int, const TelemetryMessage &) override { ++calls["$P"]; }
    void announcement(SimTime, const QByteArray &) override { ++calls["$A"]; }
    void sessionEnded(SimTime time) override { end = time; }
};

QByteArray feedWith(const SimulationConfig &config, SimulationObserver *observer)
{
    FeedSimulator simulator(config, observer);
    QByteArray feed;
    FeedLine line;
    while (simulator.next(line))
        feed.append(line.bytes);
    return feed;
}

int linesOf(const QByteArray &feed, const char *letter)
{
    int count = 0;
    for (const QByteArray &line : feed.split('\n'))
        count += line.startsWith(QByteArray(letter).append(char(0xA6))) ? 1 : 0;
    return count;
}

} // namespace

TEST(SimulationObserver, LeavesTheFeedOfASeedUnchangedAndHearsEveryEvent)
{
    SimulationConfig race;
    race.cars = 8;
    race.laps = 25;
    race.cautions = 1;
    race.telemetryRate = 0.5;
    SimulationConfig practice;
    practice.track = TrackKind::Road;
    practice.session = SessionKind::Practice;
    practice.cars = 8;
    practice.minutes = 15;

    // Taken by value because the elements of a braced list are const and the seed is set on each
    // pass.
    for (SimulationConfig config : {race, practice}) {
        for (quint64 seed : {1, 2, 3}) {
            config.seed = seed;
            CountingObserver observer;
            const QByteArray observed = feedWith(config, &observer);
            const QByteArray alone = feedWith(config, nullptr);
            // Stops the test on a difference, since the counts below are taken from the feed made
            // without an observer.
            ASSERT_EQ(observed, alone) << "seed " << seed;

            EXPECT_EQ(observer.calls.value("open"), 1);
            for (const char *letter : {"$E", "$L", "$S", "$C", "$G", "$F", "$W", "$P"})
                EXPECT_EQ(observer.calls.value(letter), linesOf(alone, letter)) << letter << " seed " << seed;
            EXPECT_GT(observer.calls.value("$L"), 0);
            EXPECT_GT(observer.calls.value("$P"), 0);
            // Announcements only have to occur; their number is not compared with the feed.
            EXPECT_GT(observer.calls.value("$A"), 0);
            // Every standings line, then the final standings of every car as the session ends.
            ASSERT_EQ(observer.standingTimes.size(), linesOf(alone, "$O") + config.cars);
            EXPECT_GE(observer.end, 0);
            for (qsizetype i = observer.standingTimes.size() - config.cars; i < observer.standingTimes.size();
                 ++i)
                EXPECT_EQ(observer.standingTimes[i], observer.end);
        }
    }
}
