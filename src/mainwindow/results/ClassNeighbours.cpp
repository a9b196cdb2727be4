/*
 * Walks the displayed order once, numbering its valid slots, and later answers each query from
 * that numbering with a hash lookup and a binary search. The stored pointers lead into
 * DisplayCompetitors, so that list must outlive the index unchanged.
 */
#include "mainwindow/results/ClassNeighbours.h"

#include "session/DisplayView.h"

#include <algorithm>

ClassNeighbourIndex::ClassNeighbourIndex()
{
    int position = 0;
    for (qsizetype slot = 1; slot < DisplayOrder.size(); ++slot) {
        const qint32 index = DisplayOrder[slot].Index;
        if (!DisplayCompetitors.isValidIndex(index))
            continue;
        const TCompetitorInfo &car = DisplayCompetitors[index];
        // A repeated number keeps its first place, though each of its slots still joins a class
        // list.
        if (!m_firstPosition.contains(car.Number))
            m_firstPosition.insert(car.Number, position);
        m_classCars[car.ClassNr].append({position, &car});
        ++position;
    }
}

ClassNeighbours ClassNeighbourIndex::find(const TCompetitorInfo &car) const
{
    const auto placed = m_firstPosition.constFind(car.Number);
    if (placed == m_firstPosition.constEnd())
        return {};
    const auto classCars = m_classCars.constFind(car.ClassNr);
    if (classCars == m_classCars.constEnd())
        return {&car, nullptr};
    // The class's cars before the car's own place; the car itself (or a car of its number) is not one.
    const QList<Placed> &cars = *classCars;
    // Positions were appended in rising order, as the search requires. With class cars at 0, 3 and
    // 7, a car placed at 7 gets leader 0 and ahead 3.
    const auto end = std::partition_point(cars.begin(), cars.end(),
                                          [&placed](const Placed &p) { return p.position < *placed; });
    if (end == cars.begin())
        return {&car, nullptr};
    return {cars.front().car, std::prev(end)->car};
}
