/*
 * Hides the Simulation behind a thin front that passes calls on to it, and offers a ready-made
 * configuration and a helper that drains a whole session into memory. FeedServer instead pulls one
 * line at a time through next().
 */
#include "feedsim/FeedSimulator.h"

#include "feedsim/Simulation.h"

namespace feedsim {

FeedSimulator::FeedSimulator(const SimulationConfig &config, SimulationObserver *observer)
    : m_simulation(std::make_unique<Simulation>(config, observer))
{
}

// Defined here because the unique_ptr can only delete Simulation where that type is complete; the
// header just forward-declares it.
FeedSimulator::~FeedSimulator() = default;

bool FeedSimulator::next(FeedLine &line)
{
    return m_simulation->next(line);
}

const SessionDescription &FeedSimulator::description() const
{
    return m_simulation->description;
}

const TrackLayout &FeedSimulator::track() const
{
    return m_simulation->track;
}

const QList<Entrant> &FeedSimulator::entrants() const
{
    return m_simulation->entrants;
}

int FeedSimulator::ticksPerMs() const
{
    return m_simulation->ticksPerMs;
}

SimulationConfig threeHourRace()
{
    SimulationConfig config;
    config.minutes = 180;
    return config;
}

QByteArray generateFeed(const SimulationConfig &config)
{
    FeedSimulator simulator(config);
    QByteArray feed;
    FeedLine line;
    while (simulator.next(line))
        feed.append(line.bytes);
    return feed;
}

} // namespace feedsim
