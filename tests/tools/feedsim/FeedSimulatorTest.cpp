#include "feedsim/FeedSimulator.h"
#include "feedsim/TrackLayout.h"

#include "FeedChecks.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace feedsim;
using feedchecks::fields;

namespace {

SimulationConfig smallSession(TrackKind track, SessionKind session)
{
    SimulationConfig config;
    config.track = track;
    config.session = session;
    config.cars = 6;
    config.seed = 7;
    config.telemetryRate = 0.5;
    config.telemetryCars = 2;
    if (session == SessionKind::Race) {
        config.laps = 12;
        config.cautions = 1;
    } else {
        config.minutes = 12;
    }
    if (session == SessionKind::Qualifying && track == TrackKind::Oval)
        config.cars = 3;
    return config;
}

QList<QList<QByteArray>> messages(const QByteArray &feed, const QByteArray &letter)
{
    QList<QList<QByteArray>> result;
    for (const QByteArray &line : feed.split('\n')) {
        if (line.startsWith(QByteArray(letter + '\xA6')))
            result.append(fields(line.chopped(1)));
    }
    return result;
}

struct SimulatedSession
{
    const char *name;
    TrackKind track;
    SessionKind session;
};

void PrintTo(const SimulatedSession &session, std::ostream *out)
{
    *out << session.name;
}

class EverySession : public ::testing::TestWithParam<SimulatedSession>
{
};

} // namespace

TEST_P(EverySession, EveryLineIsWellFormed)
{
    const QByteArray feed = generateFeed(smallSession(GetParam().track, GetParam().session));
    int lines = 0;
    const QString problem = feedchecks::checkFeed(feed, &lines);
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    EXPECT_GT(lines, 300);
}

TEST_P(EverySession, LinesComeInTimeOrderAndTheSessionEndsCold)
{
    FeedSimulator simulator(smallSession(GetParam().track, GetParam().session));
    FeedLine line;
    SimTime previous = 0;
    QByteArray lastHeartbeat;
    QSet<QByteArray> letters;
    while (simulator.next(line)) {
        ASSERT_GE(line.time, previous);
        previous = line.time;
        letters.insert(line.bytes.left(2));
        if (line.bytes.startsWith("$H"))
            lastHeartbeat = line.bytes;
    }
    EXPECT_EQ(fields(lastHeartbeat.chopped(2)).value(4), "C");
    for (const char *letter : {"$V", "$R", "$T", "$U", "$E", "$H", "$X", "$F", "$A", "$M", "$W", "$C", "$L",
                               "$S", "$Y", "$O", "$P", "$B"})
        EXPECT_TRUE(letters.contains(letter)) << letter;
}

// The decoder checks a lap by its elapsed time and lap time: they must agree with the car's crossings.
TEST_P(EverySession, LapsAgreeWithElapsedTimesAndCrossings)
{
    const QByteArray feed = generateFeed(smallSession(GetParam().track, GetParam().session));
    QHash<QByteArray, qint64> lastElapsed;
    QHash<QByteArray, qint64> lastLaps;
    for (const auto &lap : messages(feed, "$C")) {
        const QByteArray car = lap[5];
        const qint64 laps = lap[7].toLongLong(nullptr, 16);
        const qint64 elapsed = lap[8].toLongLong(nullptr, 16);
        const qint64 lapTime = lap[9].toLongLong(nullptr, 16);
        if (lastLaps.contains(car)) {
            EXPECT_EQ(laps, lastLaps[car] + 1) << car.constData();
            EXPECT_EQ(lapTime, elapsed - lastElapsed[car]) << car.constData() << " lap " << laps;
        }
        lastLaps[car] = laps;
        lastElapsed[car] = elapsed;
    }
    EXPECT_FALSE(lastLaps.isEmpty());

    QSet<QByteArray> timelines;
    const auto track = messages(feed, "$U").first();
    for (int i = 8; i < track.size(); i += 3)
        timelines.insert(QByteArray(track[i]).replace('*', ""));
    QSet<QByteArray> sections;
    const auto sectionList = messages(feed, "$T").first();
    for (int i = 8; i < sectionList.size(); i += 4)
        sections.insert(sectionList[i]);
    QHash<QByteArray, qint64> crossed;
    for (const auto &crossing : messages(feed, "$L")) {
        EXPECT_TRUE(timelines.contains(crossing[6])) << crossing[6].constData();
        const qint64 elapsed = crossing[8].toLongLong(nullptr, 16);
        EXPECT_GE(elapsed, crossed.value(crossing[4]));
        crossed[crossing[4]] = elapsed;
    }
    for (const auto &section : messages(feed, "$S")) {
        EXPECT_TRUE(sections.contains(section[6])) << section[6].constData();
        EXPECT_GT(section[8].toLongLong(nullptr, 16), 0);
    }
}

// A section belongs to the lap it began on: its lap field holds the laps the car had completed when it
// started the section, so the first section after the line goes with the new lap (issue 131).
TEST_P(EverySession, SectionsCarryTheLapTheyBeganOn131)
{
    const QByteArray feed = generateFeed(smallSession(GetParam().track, GetParam().session));
    const auto hex = [](const QByteArray &field) { return field.toLongLong(nullptr, 16); };
    QHash<QByteArray, QList<std::pair<qint64, qint64>>> lapEnds; // car: (elapsed, laps) of each $C
    QHash<QByteArray, qint64> lastCrossing;                      // car: elapsed of its latest $L
    int checked = 0;
    for (const QByteArray &line : feed.split('\n')) {
        if (line.size() < 3 || line[2] != '\xA6')
            continue;
        const QList<QByteArray> f = fields(line.chopped(1));
        if (line.startsWith("$C")) {
            lapEnds[f[5]].append({hex(f[8]), hex(f[7])});
        } else if (line.startsWith("$L")) {
            lastCrossing[f[4]] = hex(f[8]);
        } else if (line.startsWith("$S")) {
            // The section ends at the crossing just sent for the car.
            const qint64 started = lastCrossing.value(f[4]) - hex(f[8]);
            qint64 laps = 0;
            for (const auto &[elapsed, completed] : lapEnds.value(f[4]))
                if (elapsed <= started)
                    laps = completed;
            EXPECT_EQ(hex(f[9]), laps)
                << "car " << f[4].constData() << " section " << f[6].constData() << " started at " << started;
            ++checked;
        }
    }
    EXPECT_GT(checked, 50);
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, EverySession,
    ::testing::Values(SimulatedSession{"OvalRace", TrackKind::Oval, SessionKind::Race},
                      SimulatedSession{"RoadRace", TrackKind::Road, SessionKind::Race},
                      SimulatedSession{"OvalPractice", TrackKind::Oval, SessionKind::Practice},
                      SimulatedSession{"RoadPractice", TrackKind::Road, SessionKind::Practice},
                      SimulatedSession{"OvalQualifying", TrackKind::Oval, SessionKind::Qualifying},
                      SimulatedSession{"RoadQualifying", TrackKind::Road, SessionKind::Qualifying}),
    [](const ::testing::TestParamInfo<SimulatedSession> &info) { return std::string(info.param.name); });

TEST(FeedSimulator, SameSeedGivesTheSameFeedAndAnotherSeedAnotherOne)
{
    SimulationConfig config = smallSession(TrackKind::Road, SessionKind::Race);
    const QByteArray first = generateFeed(config);
    EXPECT_EQ(generateFeed(config), first);
    config.seed = 8;
    EXPECT_NE(generateFeed(config), first);
}

TEST(FeedSimulator, RaceRunsGreenCautionRestartAndChequeredFlag)
{
    const QByteArray feed = generateFeed(smallSession(TrackKind::Oval, SessionKind::Race));
    QByteArray flags;
    for (const auto &flag : messages(feed, "$F"))
        if (flags.isEmpty() || flags.back() != flag[4][0])
            flags.append(flag[4]);
    EXPECT_EQ(flags, "UGYGWKC");

    const auto announcements = messages(feed, "$A");
    auto announced = [&](const QByteArray &text) {
        return std::any_of(announcements.begin(), announcements.end(),
                           [&](const QList<QByteArray> &a) { return a[8].startsWith(text); });
    };
    EXPECT_TRUE(announced("PITS ARE CLOSED"));
    EXPECT_TRUE(announced("PITS ARE OPEN"));
    EXPECT_TRUE(announced("TEMP: "));

    // Every car takes the chequered flag on its last completed lap.
    QHash<QByteArray, QByteArray> lastFlag;
    for (const auto &lap : messages(feed, "$C"))
        lastFlag[lap[5]] = lap[20];
    EXPECT_EQ(lastFlag.size(), 6);
    for (const QByteArray &flag : lastFlag)
        EXPECT_EQ(flag, "K");
}

TEST(FeedSimulator, PitStopsGoThroughThePitLaneAndChangeDrivers)
{
    SimulationConfig config = smallSession(TrackKind::Road, SessionKind::Race);
    config.laps = 40;
    const QByteArray feed = generateFeed(config);
    int pitLaps = 0;
    for (const auto &lap : messages(feed, "$C")) {
        if (lap[10] != "P")
            continue;
        ++pitLaps;
        EXPECT_EQ(lap[19], "IN PIT");
        EXPECT_GT(lap[21].toInt(nullptr, 16), 0);
        EXPECT_EQ(lap[22].toInt(nullptr, 16), lap[7].toInt(nullptr, 16));
    }
    EXPECT_GE(pitLaps, 6);
    int pitCrossings = 0;
    for (const auto &crossing : messages(feed, "$L"))
        if (crossing[6] == "PIN" || crossing[6] == "SFP" || crossing[6] == "POUT")
            pitCrossings += crossing[10] == "P" ? 1 : -1000;
    EXPECT_GE(pitCrossings, 3 * pitLaps);
    EXPECT_EQ(messages(feed, "$G").size(), pitLaps);
    // Two drivers per car on the road course: a new $E names the second driver after a stop.
    EXPECT_GT(messages(feed, "$E").size(), 6);
    EXPECT_FALSE(messages(feed, "$Urvo:DRIVERID").isEmpty());
}

TEST(FeedSimulator, TimeBaseFollowsTheTicksPerMillisecond)
{
    SimulationConfig config = smallSession(TrackKind::Oval, SessionKind::Race);
    config.ticksPerMs = 10;
    const qint64 tenths = messages(generateFeed(config), "$C").last()[8].toLongLong(nullptr, 16);
    config.ticksPerMs = 1;
    const qint64 millis = messages(generateFeed(config), "$C").last()[8].toLongLong(nullptr, 16);
    EXPECT_NEAR(double(tenths) / 10, double(millis), 1.0);
    // A 12-lap oval race ends some eight minutes after the green flag.
    EXPECT_GT(millis, 7 * 60 * 1000);
    EXPECT_LT(millis, 12 * 60 * 1000);
}

TEST(FeedSimulator, TelemetryFollowsTheRateAndTheChosenCars)
{
    SimulationConfig config = smallSession(TrackKind::Road, SessionKind::Practice);
    config.telemetryRate = 0;
    EXPECT_TRUE(messages(generateFeed(config), "$P").isEmpty());
    config.telemetryRate = 2;
    config.telemetryCars = 1;
    QSet<QByteArray> cars;
    qint64 previous = 0;
    int samples = 0;
    for (const auto &sample : messages(generateFeed(config), "$P")) {
        cars.insert(sample[1]);
        const qint64 time = sample[2].toLongLong();
        if (previous > 0) {
            EXPECT_EQ(time - previous, 500);
        }
        previous = time;
        ++samples;
    }
    EXPECT_EQ(cars.size(), 1);
    EXPECT_GT(samples, 100);
}

// With the option on, the safety car leaves the pit exit under each caution, runs its laps and is back in
// the pit lane before the restart; it is entered, but timed only at the lines: no lap, standing, leader or
// telemetry line names it.
TEST(FeedSimulator, SafetyCarLeadsEachCautionAndParksBeforeTheRestart)
{
    SimulationConfig config = smallSession(TrackKind::Oval, SessionKind::Race);
    config.cars = 10;
    config.laps = 40;
    config.cautions = 2;
    config.telemetryRate = 1;
    config.safetyCar = true;
    const QByteArray feed = generateFeed(config);
    EXPECT_TRUE(feedchecks::checkFeed(feed).isEmpty());

    const auto entries = messages(feed, "$E");
    const auto entry =
        std::find_if(entries.begin(), entries.end(), [](const auto &e) { return e[4] == "SC"; });
    ASSERT_NE(entry, entries.end());
    EXPECT_EQ((*entry)[9], "Safety");
    for (const QByteArray &line : feed.split('\n')) {
        if (fields(line.trimmed()).contains("SC")) {
            EXPECT_TRUE(line.startsWith("$E") || line.startsWith("$L")) << line.toStdString();
        }
    }

    QList<QByteArray> runs; // the lines of each run, "POUT T1 ... SFP"
    for (const auto &crossing : messages(feed, "$L")) {
        if (crossing[4] != "SC")
            continue;
        // Off the track at the pit entry before the restart; the leader, close behind, may take the green
        // flag while it is still on its way down the pit lane to the pit control line.
        if (crossing[6] != "SFP") {
            EXPECT_EQ(crossing[9], "Y") << crossing.join(' ').toStdString();
        }
        if (crossing[6] == "POUT")
            runs.append(QByteArray());
        ASSERT_FALSE(runs.isEmpty());
        runs.last() += (runs.last().isEmpty() ? "" : " ") + crossing[6];
    }
    ASSERT_EQ(runs.size(), 2);
    for (const QByteArray &run : runs) {
        EXPECT_TRUE(run.startsWith("POUT T1 ")) << run.toStdString();
        EXPECT_TRUE(run.endsWith(" SS3 PIN SFP")) << run.toStdString();
    }
}

// Every telemetry sample shows the car's own speed: never above a racing car's top speed, near 0 only while
// it stands in its pit box, and the distance it covers between two samples agrees with the speeds they show.
// The rolling start (every car but the leader) and the run down the pit lane to the box once sent wild ones.
TEST(FeedSimulator, TelemetrySpeedsArePlausibleAndAgreeWithTheDistanceCovered)
{
    constexpr double MphPerMetrePerSecond = 3600.0 / MetresPerMile;
    for (const TrackKind kind : {TrackKind::Oval, TrackKind::Road}) {
        SCOPED_TRACE(kind == TrackKind::Oval ? "oval" : "road");
        SimulationConfig config = smallSession(kind, SessionKind::Race);
        config.cars = 12;
        config.laps = 30;
        config.cautions = 2;
        config.safetyCar = kind == TrackKind::Oval;
        config.telemetryRate = 1;
        config.telemetryCars = 0;
        const double lap = (kind == TrackKind::Oval ? ovalTrack() : roadCourse()).lapLength();

        struct Sample
        {
            qint64 timeMs = 0;
            double distance = 0;
            double speed = 0;
        };
        QHash<QByteArray, Sample> last;
        int samples = 0;
        int standing = 0;
        for (const auto &fields : messages(generateFeed(config), "$P")) {
            const QByteArray &car = fields[1];
            const Sample sample{fields[2].toLongLong(), fields[3].toDouble(), fields[4].toDouble()};
            ++samples;
            standing += sample.speed < 2 ? 1 : 0;
            EXPECT_GE(sample.speed, 0);
            EXPECT_LT(sample.speed, 300) << "car " << car.constData() << " at " << sample.distance << " m";
            const auto previous = last.find(car);
            if (previous != last.end()) {
                const double seconds = (sample.timeMs - previous->timeMs) / 1000.0;
                double moved = sample.distance - previous->distance;
                if (moved < -lap / 2)
                    moved += lap; // over the line into the next lap
                const double mph = moved / seconds * MphPerMetrePerSecond;
                // A car keeps its speed along a stretch between timelines, give or take the corners.
                const double low = qMin(previous->speed, sample.speed) * 0.85 - 3;
                const double high = qMax(previous->speed, sample.speed) * 1.15 + 3;
                EXPECT_TRUE(mph >= low && mph <= high)
                    << "car " << car.constData() << " covered " << previous->distance << " to "
                    << sample.distance << " m in " << seconds << " s at " << mph << " mph, showing "
                    << previous->speed << " then " << sample.speed << " mph";
            }
            last[car] = sample;
        }
        EXPECT_EQ(last.size(), config.cars);
        EXPECT_GT(samples, 1000);
        EXPECT_GT(standing, 0) << "no car stopped in its pit box";
    }
}
