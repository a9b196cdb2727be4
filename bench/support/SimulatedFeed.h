#pragma once

#include "feedsim/FeedSimulator.h"

#include <QByteArrayView>
#include <QList>

// The lines of a simulated feed whose message letters are in `letters`, in feed order, each ending in CR LF
// as the decoder's input frames them.
inline QList<QByteArray> SimulatedFeedLines(const feedsim::SimulationConfig &config, QByteArrayView letters)
{
    QList<QByteArray> kept;
    for (const QByteArray &line : feedsim::generateFeed(config).split('\n')) {
        if (line.size() > 2 && line[0] == '$' && letters.contains(line[1]))
            kept.append(line.trimmed() + "\r\n");
    }
    return kept;
}

// The whole feed of the first hour of the three-hour race, telemetry included.
inline QByteArray OneHourRaceFeed()
{
    feedsim::SimulationConfig config = feedsim::threeHourRace();
    config.laps = 0;
    config.minutes = 60;
    return feedsim::generateFeed(config);
}
