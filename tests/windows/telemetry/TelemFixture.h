#pragma once

#include "session/CompetitorInfo.h"
#include "session/ModelGlobals.h"

// A small live model for the gauge window tests: cars appended to LiveCompetitors and slots of
// ResultsOrder (slot 0 holds no car).
inline TCompetitorInfo &AddTelemCar(const QString &number, const QString &status, const QString &driver = {})
{
    TCompetitorInfo car = NewCompetitorInfo(number, -1, -1, -1);
    car.Status = status;
    car.Driver = driver;
    car.FirstName = QStringLiteral("First");
    car.LastName = QStringLiteral("Last");
    LiveCompetitors.append(car);
    return LiveCompetitors[LiveCompetitors.size() - 1];
}

inline void SetResultsOrder(std::initializer_list<int> indices)
{
    ResultsOrder.setLength(1);
    ResultsOrder[0].Index = -1;
    for (const int index : indices) {
        ResultsOrder.append(TScoreboard{{}, index, 0});
        // As every writer of the order does, the car holds its slot as its rank.
        if (LiveCompetitors.isValidIndex(index))
            LiveCompetitors[index].Rank = qint32(ResultsOrder.size() - 1);
    }
}
