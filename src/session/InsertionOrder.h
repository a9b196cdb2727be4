#pragma once

#include "session/CompetitorInfo.h"
#include "session/OrderRecords.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

// How a car appended to an order list meets the car in the slot before it.
enum class Placing {
    Ahead, // the two change places and the car meets the next one before it
    Stop,  // the car stays where it is
    Skip,  // the pair stays as it is, and the pair below is compared (the car no longer takes part)
};

// A car of an order being placed: what the rule reads of it, and its slot in the competitor list.
template <class Key> struct PlacedCar
{
    Key key;
    int32_t index;
};

// Places the cars, given in competitor-list order, by insertion: each in turn is moved forward as
// `rule`(its key, key of the car before) says, so the result is the one this insertion gives even where
// the rule is no total order. The insertion compares every pair it meets; `sortKey`(key) saves that where
// it can: it gives a value (std::optional) for the keys on which the rule places a car ahead exactly when
// its value is smaller, and never skips. When every car has one, the insertion is a stable sort by these
// values, and is done as one. An error ends the placing; returns the number of cars placed, the first ones.
template <class Key, class Rule, class SortKey>
std::size_t PlaceByInsertion(std::vector<PlacedCar<Key>> &cars, Rule rule, SortKey sortKey)
{
    const auto bySortKey = [&sortKey](const PlacedCar<Key> &a, const PlacedCar<Key> &b) {
        return *sortKey(a.key) < *sortKey(b.key);
    };
    std::size_t placed = 0;
    try {
        if (std::all_of(cars.cbegin(), cars.cend(),
                        [&](const PlacedCar<Key> &car) { return bool(sortKey(car.key)); })) {
            std::stable_sort(cars.begin(), cars.end(), bySortKey);
            return cars.size();
        }
        while (placed < cars.size()) {
            // A car counts as placed once it starts moving: an error may leave it anywhere above its slot.
            for (std::size_t j = placed++; j > 0;) {
                const Placing placing = rule(cars[j].key, cars[j - 1].key);
                if (placing == Placing::Stop)
                    break;
                if (placing == Placing::Ahead)
                    std::swap(cars[j], cars[j - 1]);
                --j;
            }
        }
    } catch (const std::exception &) {
        // What was placed so far stands.
    }
    return placed;
}

// The frame of the orders placed by insertion: each car that `listed` accepts is placed as above, with
// `keyOf`(car) taken once per listed car: what the rule reads of a car, so the comparisons read a small local
// array instead of the records. The list is cut to the cars placed, and `setRank`(car, k) is called for every
// placed car at slot k. Returns the number of cars placed.
template <class Listed, class KeyOf, class Rule, class SortKey, class SetRank>
int InsertionOrder(TArrayOfScoreboard &order, ArrayOfCompetitors &cars, Listed listed, KeyOf keyOf, Rule rule,
                   SortKey sortKey, SetRank setRank)
{
    using Key = decltype(keyOf(std::as_const(cars)[0]));
    std::vector<PlacedCar<Key>> placing;
    placing.reserve(std::size_t(cars.size()));
    for (qsizetype i = 0; i < cars.size(); ++i) {
        if (listed(cars[i]))
            placing.push_back({keyOf(std::as_const(cars)[i]), int32_t(i)});
    }
    const int n = int(PlaceByInsertion(placing, rule, sortKey));
    order.setLength(n + 1);
    for (int k = 1; k <= n; ++k) {
        const int32_t index = placing[std::size_t(k - 1)].index;
        order[k].Index = index;
        setRank(cars[index], k);
    }
    return n;
}

// Where the rule has no sort key for any car.
struct NoSortKey
{
    template <class Key> std::optional<int> operator()(const Key &) const { return std::nullopt; }
};

// The same placing where the rule reads the records themselves.
template <class Listed, class Rule, class SetRank>
int InsertionOrder(TArrayOfScoreboard &order, ArrayOfCompetitors &cars, Listed listed, Rule rule,
                   SetRank setRank)
{
    return InsertionOrder(
        order, cars, listed, [](const TCompetitorInfo &car) { return &car; },
        [&rule](const TCompetitorInfo *a, const TCompetitorInfo *b) { return rule(*a, *b); }, NoSortKey(),
        setRank);
}
