#pragma once

#include "feed/TTimeGear.h"
#include "feedsim/FeedSimulator.h"
#include "session/ModelGlobals.h"
#include "session/TrackSettings.h"
#include "storage/DbConnection.h"

#include <gtest/gtest.h>
#include <map>
#include <ostream>

// The simulator's road race that the report tests rebuild from its reports, and what of it they compare.

// A road race with a caution under which cars stop, short enough to decode in a test.
inline feedsim::SimulationConfig roadRace()
{
    feedsim::SimulationConfig config;
    config.track = feedsim::TrackKind::Road;
    config.cars = 6;
    config.laps = 12;
    config.cautions = 1;
    config.seed = 2;
    config.telemetryRate = 0;
    return config;
}

inline QList<QByteArray> feedLines(const feedsim::SimulationConfig &config)
{
    QList<QByteArray> lines;
    feedsim::FeedSimulator simulator(config);
    feedsim::FeedLine line;
    while (simulator.next(line))
        lines.append(line.bytes);
    return lines;
}

// Hands the feed lines that `take` picks to the decoder, in one pass of the database.
inline void DecodeFeed(const QList<QByteArray> &lines, DbConnection &database,
                       bool (*take)(const QByteArray &))
{
    TTimeGear gear;
    gear.OptionBoxes.buildDefaults();
    gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
    gear.Database = &database;
    database.beginPass();
    QByteArray buffer;
    for (const QByteArray &line : lines) {
        if (!take(line))
            continue;
        buffer += line;
        const FeedResult result = gear.ProcessMessage(buffer);
        if (!result.error().isEmpty()) {
            ADD_FAILURE() << line.constData() << ": " << result.error().toStdString();
            break;
        }
    }
    database.endPass();
}

// The track alone: what a rebuild from the reports starts from.
inline bool TrackLines(const QByteArray &line)
{
    return line.startsWith("$T") || line.startsWith("$U");
}

struct CarTimes
{
    std::map<int, qint64> laps;                         // lap: lap time
    std::map<std::pair<int, QString>, qint64> sections; // lap and section: time
    int fastLap = 0;
    qint64 fastTime = 0;
    friend bool operator==(const CarTimes &, const CarTimes &) = default;
};

// The times of every car's laps up to its last, and of the sections the feed's $S lines time: the decoder
// also keeps the lap time as the section "LAP" ($C), the stop time as "STOPTIME" ($G) and times the sections
// of the lap after the finish from the line crossings, none of which a Sections report holds.
inline std::map<QString, CarTimes> carTimes()
{
    std::map<QString, CarTimes> cars;
    for (const TCompetitorInfo &c : LiveCompetitors) {
        CarTimes &times = cars[c.Number];
        times.fastLap = c.FastLap;
        times.fastTime = c.FastTime;
        for (int lap = 1; lap < c.LapList.size() && lap <= c.Laps; ++lap) {
            const TLapTimes &l = c.LapList[lap];
            if (l.LapTime != 0)
                times.laps[lap] = l.LapTime;
            for (const TSectionTimes &s : l.Sections)
                if (s.SectionTime != 0 && s.Section != u"LAP" && s.Section != u"STOPTIME")
                    times.sections[{lap, s.Section}] = s.SectionTime;
        }
    }
    return cars;
}

inline void PrintTo(const CarTimes &times, std::ostream *out)
{
    *out << "best " << times.fastTime << " on lap " << times.fastLap << ", laps";
    for (const auto &[lap, time] : times.laps)
        *out << ' ' << lap << ':' << time;
    *out << ", " << times.sections.size() << " section times";
}
