/*
 * Collects the indexes of cars with a positive Rank and sorts them stably, which keeps cars of
 * equal rank in list order.
 */
#include "session/RankedCars.h"

#include <algorithm>

QList<qint32> CarsByRank(const ArrayOfCompetitors &cars)
{
    QList<qint32> ranked;
    ranked.reserve(cars.size());
    for (qsizetype i = 0; i < cars.size(); ++i) {
        if (cars[i].Rank > 0)
            ranked.append(qint32(i));
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [&cars](qint32 a, qint32 b) { return cars[a].Rank < cars[b].Rank; });
    return ranked;
}
