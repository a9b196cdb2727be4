#pragma once

#include "session/InsertionOrder.h"

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

// The insertion placing as the orders ran it on the records themselves: every comparison reads both
// records again. What the orders must give for any state of the cars; returns the car slots placed.
template <class Listed, class Rule>
std::vector<int32_t> PlaceOnRecords(const ArrayOfCompetitors &cars, Listed listed, Rule rule)
{
    std::vector<int32_t> order;
    for (int32_t i = 0; i < int32_t(cars.size()); ++i) {
        if (!listed(cars[i]))
            continue;
        order.push_back(i);
        for (std::size_t j = order.size() - 1; j > 0; --j) {
            const Placing placing = rule(cars[order[j]], cars[order[j - 1]]);
            if (placing == Placing::Stop)
                break;
            if (placing == Placing::Ahead)
                std::swap(order[j], order[j - 1]);
        }
    }
    return order;
}

// The car slots of an order list, slots 1 on.
inline std::vector<int32_t> SlotsOf(const TArrayOfScoreboard &order)
{
    std::vector<int32_t> slots;
    for (qsizetype slot = 1; slot < order.size(); ++slot)
        slots.push_back(order[slot].Index);
    return slots;
}

// Draws from small pools, so that equal values meet often.
class PoolDraw
{
public:
    explicit PoolDraw(unsigned seed)
        : m_random(seed)
    {
    }
    template <class Pool> auto operator()(const Pool &pool)
    {
        return pool[std::uniform_int_distribution<std::size_t>(0, std::size(pool) - 1)(m_random)];
    }
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

private:
    std::mt19937 m_random;
};
