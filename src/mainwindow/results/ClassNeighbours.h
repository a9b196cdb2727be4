#pragma once

#include <QHash>
#include <QList>
#include <QString>

struct TCompetitorInfo;

// The first car of a car's class in the displayed running order and the one right ahead of it; both are
// none when the car is not in the order, and the leader is the car itself when it leads its class.
struct ClassNeighbours
{
    const TCompetitorInfo *leader = nullptr;
    const TCompetitorInfo *ahead = nullptr;
};

// The displayed running order (DisplayOrder over DisplayCompetitors) grouped by class, taken once so each
// car's class neighbours are found without walking the order again. A car is placed by its number at the
// first slot carrying it; slots whose index is no car are passed over. Valid while the order and the cars'
// numbers and classes stay as they were taken.
class ClassNeighbourIndex
{
public:
    ClassNeighbourIndex();

    ClassNeighbours find(const TCompetitorInfo &car) const;

private:
    struct Placed
    {
        int position = 0;
        const TCompetitorInfo *car = nullptr;
    };
    QHash<QString, int> m_firstPosition;   // car number -> its first position among the valid slots
    QHash<int, QList<Placed>> m_classCars; // class number -> its cars in running order
};
