#pragma once

#include "session/CompetitorInfo.h"
#include "session/OrderRecords.h"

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

// The placing of a rule that only moves a car ahead or stops it.
constexpr Placing AheadIf(bool ahead)
{
    return ahead ? Placing::Ahead : Placing::Stop;
}

// What a car sorts by where an order's rule comes down to sorting: up to three numbers compared in turn.
struct SortValue
{
    int64_t first = 0;
    int64_t second = 0;
    int64_t third = 0;
};

// The lists a placing works in, kept from pass to pass (one set per key type and thread), so that the pass
// at every lap allocates nothing. Keys and values are kept by competitor slot.
template <class Key> struct PlacingLists
{
    std::vector<int32_t> listed;   // the slots of the cars to place, in list order
    std::vector<Key> keys;         // what the rule reads of each listed car
    std::vector<SortValue> values; // the sort value of each listed car, while every car has one
    std::vector<uint8_t> waiting;  // listed and not yet in `order`, while sorting
    std::vector<int32_t> order;    // the result: the listed slots in placing order

    // The lists of this thread, emptied for a list of `slots` cars.
    static PlacingLists &forThisThread(qsizetype slots)
    {
        thread_local PlacingLists lists;
        lists.listed.clear();
        lists.keys.resize(std::size_t(slots));
        return lists;
    }

    void add(int32_t slot, const Key &key)
    {
        listed.push_back(slot);
        keys[std::size_t(slot)] = key;
    }

    // Writes the result into slots 1 to n of `list`, cut to n + 1 slots; returns n.
    int writeTo(TArrayOfScoreboard &list) const
    {
        const int n = int(order.size());
        list.setLength(n + 1);
        for (int k = 1; k <= n; ++k)
            list[k].Index = order[std::size_t(k - 1)];
        return n;
    }
};

namespace InsertionDetail {

// By sort value, then by slot: one order whatever order the cars came in.
inline bool sortsBefore(const SortValue &a, int32_t slotA, const SortValue &b, int32_t slotB)
{
    if (a.first != b.first)
        return a.first < b.first;
    if (a.second != b.second)
        return a.second < b.second;
    if (a.third != b.third)
        return a.third < b.third;
    return slotA < slotB;
}

// Sorts the listed cars into `lists.order`: those of `previous` first as they stood there, then the others,
// then each moved forward past the ones it sorts before - few moves where the previous order was nearly
// right.
template <class Key> void sortFromPrevious(PlacingLists<Key> &lists, const TArrayOfScoreboard &previous)
{
    std::vector<int32_t> &order = lists.order;
    std::vector<uint8_t> &waiting = lists.waiting;
    waiting.assign(lists.keys.size(), 0);
    for (const int32_t slot : lists.listed)
        waiting[std::size_t(slot)] = 1;
    const int32_t slots = int32_t(waiting.size());
    for (qsizetype k = 1; k < previous.size(); ++k) {
        const int32_t slot = previous[k].Index;
        if (slot >= 0 && slot < slots && waiting[std::size_t(slot)]) {
            order.push_back(slot);
            waiting[std::size_t(slot)] = 0;
        }
    }
    if (order.size() < lists.listed.size()) {
        for (const int32_t slot : lists.listed) {
            if (waiting[std::size_t(slot)])
                order.push_back(slot);
        }
    }
    const std::vector<SortValue> &values = lists.values;
    for (std::size_t i = 1; i < order.size(); ++i) {
        const int32_t moving = order[i];
        const SortValue &value = values[std::size_t(moving)];
        std::size_t j = i;
        for (; j > 0 && sortsBefore(value, moving, values[std::size_t(order[j - 1])], order[j - 1]); --j)
            order[j] = order[j - 1];
        order[j] = moving;
    }
}

} // namespace InsertionDetail

// Places the listed cars by insertion: each in turn, in list order, is moved forward as `rule`(its key, key
// of the car before) says, so the result is the one this insertion gives even where the rule is no total
// order. `sortKey`(key) gives a SortValue for the keys on which the rule places a car ahead exactly when its
// value is smaller and never skips, std::nullopt for the others. When every car has one, the insertion's
// result is the cars sorted by value and then slot, one order whatever the cars' order before: they are
// sorted from `previous` (the order list's last result, whatever its slots hold), which at a new lap is
// sorted but for a car or two. Leaves the slots in placing order in `lists.order`; an error ends the
// placing, leaving the cars placed until then.
template <class Key, class Rule, class SortKey>
void PlaceByInsertion(PlacingLists<Key> &lists, const TArrayOfScoreboard &previous, Rule rule,
                      SortKey sortKey)
{
    std::vector<int32_t> &order = lists.order;
    order.clear();
    try {
        lists.values.resize(lists.keys.size());
        bool sorting = !lists.listed.empty();
        for (const int32_t slot : lists.listed) {
            const std::optional<SortValue> value = sortKey(lists.keys[std::size_t(slot)]);
            if (!value) {
                sorting = false;
                break;
            }
            lists.values[std::size_t(slot)] = *value;
        }
        if (sorting) {
            InsertionDetail::sortFromPrevious(lists, previous);
            return;
        }
        for (const int32_t slot : lists.listed) {
            // A car counts as placed once it starts moving: an error may leave it anywhere above its slot.
            order.push_back(slot);
            for (std::size_t j = order.size() - 1; j > 0;) {
                const Placing placing =
                    rule(lists.keys[std::size_t(order[j])], lists.keys[std::size_t(order[j - 1])]);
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
    PlacingLists<Key> &lists = PlacingLists<Key>::forThisThread(cars.size());
    for (qsizetype i = 0; i < cars.size(); ++i) {
        if (listed(cars[i]))
            lists.add(int32_t(i), keyOf(std::as_const(cars)[i]));
    }
    PlaceByInsertion(lists, order, rule, sortKey);
    const int n = lists.writeTo(order);
    for (int k = 1; k <= n; ++k)
        setRank(cars[order[k].Index], k);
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
