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

// What a car sorts by where an order's rule comes down to sorting: up to three numbers compared in turn.
struct SortValue
{
    int64_t first = 0;
    int64_t second = 0;
    int64_t third = 0;

    friend bool operator<(const SortValue &a, const SortValue &b)
    {
        if (a.first != b.first)
            return a.first < b.first;
        if (a.second != b.second)
            return a.second < b.second;
        return a.third < b.third;
    }
};

namespace InsertionDetail {

// Sorts the positions of `cars` by value, then position (list order), into `order`: the cars in `previous`
// first as they stood there, then the others, then each moved forward past larger ones - few moves where
// the previous order was nearly right.
template <class Key>
void sortFromPrevious(const std::vector<PlacedCar<Key>> &cars, const TArrayOfScoreboard &previous,
                      const std::vector<SortValue> &values, std::vector<int32_t> &order)
{
    int32_t lastSlot = -1;
    for (const PlacedCar<Key> &car : cars)
        lastSlot = std::max(lastSlot, car.index);
    // Position in `cars` by competitor slot, -1 for a slot not listed or already taken.
    std::vector<int32_t> positionOf(std::size_t(lastSlot + 1), -1);
    for (std::size_t i = 0; i < cars.size(); ++i)
        positionOf[std::size_t(cars[i].index)] = int32_t(i);
    for (qsizetype k = 1; k < previous.size(); ++k) {
        const int32_t slot = previous[k].Index;
        if (slot < 0 || slot > lastSlot || positionOf[std::size_t(slot)] < 0)
            continue;
        order.push_back(positionOf[std::size_t(slot)]);
        positionOf[std::size_t(slot)] = -1;
    }
    for (const PlacedCar<Key> &car : cars) {
        if (positionOf[std::size_t(car.index)] >= 0)
            order.push_back(positionOf[std::size_t(car.index)]);
    }
    const auto before = [&values](int32_t a, int32_t b) {
        const SortValue &va = values[std::size_t(a)];
        const SortValue &vb = values[std::size_t(b)];
        return va < vb || (!(vb < va) && a < b);
    };
    for (std::size_t i = 1; i < order.size(); ++i) {
        const int32_t moving = order[i];
        std::size_t j = i;
        for (; j > 0 && before(moving, order[j - 1]); --j)
            order[j] = order[j - 1];
        order[j] = moving;
    }
}

} // namespace InsertionDetail

// Places the cars, given in competitor-list order, by insertion: each in turn is moved forward as
// `rule`(its key, key of the car before) says, so the result is the one this insertion gives even where
// the rule is no total order. `sortKey`(key) gives a SortValue for the keys on which the rule places a car
// ahead exactly when its value is smaller and never skips, std::nullopt for the others. When every car has
// one, the insertion's result is the cars sorted by value and then list slot, one order whatever the
// cars' order before: they are sorted from `previous` (the order list's last result, whatever its slots
// hold), which at a new lap is sorted but for a car or two. Returns the cars' positions in `cars` in
// placing order; an error ends the placing, leaving the cars placed until then.
template <class Key, class Rule, class SortKey>
std::vector<int32_t> PlaceByInsertion(const std::vector<PlacedCar<Key>> &cars,
                                      const TArrayOfScoreboard &previous, Rule rule, SortKey sortKey)
{
    const int32_t count = int32_t(cars.size());
    std::vector<int32_t> order;
    try {
        order.reserve(cars.size());
        std::vector<SortValue> values;
        values.reserve(cars.size());
        for (const PlacedCar<Key> &car : cars) {
            const std::optional<SortValue> value = sortKey(car.key);
            if (!value)
                break;
            values.push_back(*value);
        }
        if (int32_t(values.size()) == count) {
            InsertionDetail::sortFromPrevious(cars, previous, values, order);
            return order;
        }
        for (int32_t i = 0; i < count; ++i) {
            // A car counts as placed once it starts moving: an error may leave it anywhere above its slot.
            order.push_back(i);
            for (std::size_t j = order.size() - 1; j > 0;) {
                const Placing placing =
                    rule(cars[std::size_t(order[j])].key, cars[std::size_t(order[j - 1])].key);
                if (placing == Placing::Stop)
                    break;
                if (placing == Placing::Ahead)
                    std::swap(order[j], order[j - 1]);
                --j;
            }
        }
    } catch (const std::exception &) {
        // What was placed so far stands.
    }
    return order;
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
    std::vector<PlacedCar<Key>> listedCars;
    listedCars.reserve(std::size_t(cars.size()));
    for (qsizetype i = 0; i < cars.size(); ++i) {
        if (listed(cars[i]))
            listedCars.push_back({keyOf(std::as_const(cars)[i]), int32_t(i)});
    }
    const std::vector<int32_t> placed = PlaceByInsertion(listedCars, order, rule, sortKey);
    const int n = int(placed.size());
    order.setLength(n + 1);
    for (int k = 1; k <= n; ++k) {
        const int32_t index = listedCars[std::size_t(placed[std::size_t(k - 1)])].index;
        order[k].Index = index;
        setRank(cars[index], k);
    }
    return n;
}

// Where the rule comes down to sorting for no car.
struct NoSortKey
{
    template <class Key> std::optional<SortValue> operator()(const Key &) const { return std::nullopt; }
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
