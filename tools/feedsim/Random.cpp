/*
 * Produces the repeatable random numbers that the simulation draws from. The constructor spreads
 * one seed over four state words, nextBits steps that state, and the other methods turn its 64
 * bits into ranges and distributions. Since they share one sequence, an added draw shifts all
 * later values.
 */
#include "feedsim/Random.h"

#include <cmath>

namespace feedsim {

namespace {

quint64 splitMix(quint64 &x)
{
    quint64 z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

quint64 rotl(quint64 x, int k)
{
    return (x << k) | (x >> (64 - k));
}

} // namespace

Random::Random(quint64 seed)
{
    for (quint64 &word : m_state)
        word = splitMix(seed);
}

// xoshiro256**
quint64 Random::nextBits()
{
    const quint64 result = rotl(m_state[1] * 5, 7) * 9;
    const quint64 t = m_state[1] << 17;
    m_state[2] ^= m_state[0];
    m_state[3] ^= m_state[1];
    m_state[1] ^= m_state[2];
    m_state[0] ^= m_state[3];
    m_state[2] ^= t;
    m_state[3] = rotl(m_state[3], 45);
    return result;
}

double Random::uniform()
{
    return double(nextBits() >> 11) * 0x1.0p-53;
}

double Random::uniform(double low, double high)
{
    return low + (high - low) * uniform();
}

int Random::range(int low, int high)
{
    // high must not be below low; for -2 and 1 the remainder of 4 is 0 to 3, giving -2 to 1.
    return low + int(nextBits() % quint64(high - low + 1));
}

// Taking 1 - uniform() gives (0, 1], which keeps the logarithm finite.
double Random::normal(double mean, double deviation)
{
    // Box-Muller; the second value is dropped to keep the sequence simple.
    const double u1 = 1.0 - uniform();
    const double u2 = uniform();
    return mean + deviation * std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * M_PI * u2);
}

} // namespace feedsim
