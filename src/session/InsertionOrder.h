#pragma once

#include "session/CompetitorInfo.h"
#include "session/OrderRecords.h"

// How a car appended to an order list meets the car in the slot before it.
enum class Placing {
    Ahead, // the two change places and the car meets the next one before it
    Stop,  // the car stays where it is
    Skip,  // the pair stays as it is, and the pair below is compared (the car no longer takes part)
};

// The frame of the orders whose rules are no total order: each car that `listed` accepts is appended in
// competitor-list order and moved forward as `rule`(car, car before) says, so the result is the one this
// insertion gives. An error while placing ends the placing; the list is then cut to the cars placed, and
// `setRank`(car, k) is called for every placed car at slot k. Returns the number of cars placed.
template <class Listed, class Rule, class SetRank>
int InsertionOrder(TArrayOfScoreboard &order, ArrayOfCompetitors &cars, Listed listed, Rule rule,
                   SetRank setRank)
{
    const qsizetype count = cars.size();
    order.setLength(count + 1);
    int n = 0;
    try {
        for (qsizetype i = 0; i < count; ++i) {
            if (!listed(cars[i]))
                continue;
            ++n;
            order[n].Index = int32_t(i);
            for (int j = n; j > 1;) {
                const Placing placing = rule(cars[order[j].Index], cars[order[j - 1].Index]);
                if (placing == Placing::Stop)
                    break;
                if (placing == Placing::Ahead)
                    std::swap(order[j].Index, order[j - 1].Index);
                --j;
            }
        }
    } catch (const std::exception &) {
        // What was placed so far stands.
    }
    order.setLength(n + 1);
    for (int k = 1; k <= n; ++k) {
        if (order[k].Index >= 0 && order[k].Index < count)
            setRank(cars[order[k].Index], k);
    }
    return n;
}
