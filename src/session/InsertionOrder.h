#pragma once

#include "session/CompetitorInfo.h"
#include "session/OrderRecords.h"

#include <utility>
#include <vector>

// How a car appended to an order list meets the car in the slot before it.
enum class Placing {
    Ahead, // the two change places and the car meets the next one before it
    Stop,  // the car stays where it is
    Skip,  // the pair stays as it is, and the pair below is compared (the car no longer takes part)
};

// The frame of the orders whose rules are no total order: each car that `listed` accepts is appended in
// competitor-list order and moved forward as `rule`(key of car, key of car before) says, so the result is
// the one this insertion gives. `keyOf`(car) is taken once per listed car, before it is placed: what the
// rule reads of a car, so the comparisons - which run for every pair the placing meets - read a small
// local array instead of the records. An error while placing ends the placing; the list is then cut to the
// cars placed, and `setRank`(car, k) is called for every placed car at slot k. Returns the number of cars
// placed.
template <class Listed, class KeyOf, class Rule, class SetRank>
int InsertionOrder(TArrayOfScoreboard &order, ArrayOfCompetitors &cars, Listed listed, KeyOf keyOf, Rule rule,
                   SetRank setRank)
{
    using Key = decltype(keyOf(std::as_const(cars)[0]));
    struct Entry
    {
        Key key;
        int32_t index;
    };
    const qsizetype count = cars.size();
    std::vector<Entry> placed;
    try {
        placed.reserve(std::size_t(count));
        for (qsizetype i = 0; i < count; ++i) {
            if (!listed(cars[i]))
                continue;
            placed.push_back({keyOf(std::as_const(cars)[i]), int32_t(i)});
            for (std::size_t j = placed.size() - 1; j > 0;) {
                const Placing placing = rule(placed[j].key, placed[j - 1].key);
                if (placing == Placing::Stop)
                    break;
                if (placing == Placing::Ahead)
                    std::swap(placed[j], placed[j - 1]);
                --j;
            }
        }
    } catch (const std::exception &) {
        // What was placed so far stands.
    }
    const int n = int(placed.size());
    order.setLength(n + 1);
    for (int k = 1; k <= n; ++k) {
        const int32_t index = placed[std::size_t(k - 1)].index;
        order[k].Index = index;
        setRank(cars[index], k);
    }
    return n;
}

// The same placing where the rule reads the records themselves.
template <class Listed, class Rule, class SetRank>
int InsertionOrder(TArrayOfScoreboard &order, ArrayOfCompetitors &cars, Listed listed, Rule rule,
                   SetRank setRank)
{
    return InsertionOrder(
        order, cars, listed, [](const TCompetitorInfo &car) { return &car; },
        [&rule](const TCompetitorInfo *a, const TCompetitorInfo *b) { return rule(*a, *b); }, setRank);
}
