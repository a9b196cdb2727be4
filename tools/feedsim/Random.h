#pragma once

#include <QtGlobal>

namespace feedsim {

// A seeded generator whose sequence is the same on every platform and standard library
// (std::normal_distribution is not), so a seed always gives the same feed.
class Random
{
public:
    explicit Random(quint64 seed);

    quint64 nextBits();
    double uniform(); // [0, 1)
    double uniform(double low, double high);
    int range(int low, int high); // low..high inclusive
    double normal(double mean, double deviation);
    bool chance(double probability) { return uniform() < probability; }

private:
    quint64 m_state[4];
};

} // namespace feedsim
