#include "session/CompetitorOrder.h"

#include "common/AsciiCase.h"
#include "common/NumberText.h"
#include "session/ClassLeaderOrder.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/ModelText.h"
#include "session/OrderView.h"

#include <exception>
#include <utility>
#include <vector>

namespace {

bool hasNoNames(const TCompetitorInfo &car)
{
    return trimBlanks(car.FirstName + car.LastName).isEmpty();
}

// A nameless entry is dropped only while it holds no data: a car seen on track before its entry message
// has laps or a time and must stay.
bool isDropped(const TCompetitorInfo &car)
{
    return car.CarNumber.isEmpty() || (hasNoNames(car) && car.Laps == 0 && car.ElapsedTime < 0);
}

// Upper case without X and T, padded on the left to 3: 12T and X12 sort with 12, 5 before 12.
QString carNumberKey(const QString &carNumber)
{
    QString key = toUpperAscii(carNumber);
    key.remove(QLatin1Char('X'));
    key.remove(QLatin1Char('T'));
    return PadLeft(key, 3, QLatin1Char(' '));
}

struct SortEntry
{
    qsizetype index; // position in the list before the sort
    bool noNumber;
    bool noNames;
    QString key;
};

bool goesAfter(const SortEntry &a, const SortEntry &b)
{
    return a.noNumber || (a.noNames && !b.noNames) || (!b.noNumber && a.key > b.key);
}

// The bubble sort's exchanges depend only on each entry's number and names, so it runs on small entries and
// the records are moved once; equal keys never exchange, so they keep their order.
std::vector<qsizetype> carNumberOrder(const ArrayOfCompetitors &cars)
{
    std::vector<SortEntry> entries;
    entries.reserve(std::size_t(cars.size()));
    for (qsizetype i = 0; i < cars.size(); ++i)
        entries.push_back(
            {i, cars[i].CarNumber.isEmpty(), hasNoNames(cars[i]), carNumberKey(cars[i].CarNumber)});
    const qsizetype n = qsizetype(entries.size());
    for (qsizetype pass = 0; pass < n; ++pass) {
        bool exchanged = false;
        for (qsizetype j = 0; j + 1 < n - pass; ++j) {
            if (goesAfter(entries[std::size_t(j)], entries[std::size_t(j + 1)])) {
                std::swap(entries[std::size_t(j)], entries[std::size_t(j + 1)]);
                exchanged = true;
            }
        }
        if (!exchanged)
            break;
    }
    std::vector<qsizetype> order;
    order.reserve(entries.size());
    for (const SortEntry &entry : entries)
        order.push_back(entry.index);
    return order;
}

// Puts the records in the order given (order[k] = old index of the record that goes to k); returns where
// the record at oldIndex went, or -1.
qsizetype applyOrder(ArrayOfCompetitors &cars, const std::vector<qsizetype> &order, qsizetype oldIndex)
{
    qsizetype newIndex = -1;
    bool moved = false;
    for (std::size_t k = 0; k < order.size(); ++k) {
        moved = moved || order[k] != qsizetype(k);
        if (order[k] == oldIndex)
            newIndex = qsizetype(k);
    }
    if (!moved)
        return newIndex;
    std::vector<TCompetitorInfo> sorted;
    sorted.reserve(order.size());
    for (qsizetype from : order)
        sorted.push_back(std::move(cars[from]));
    for (std::size_t k = 0; k < sorted.size(); ++k)
        cars[qsizetype(k)] = std::move(sorted[k]);
    return newIndex;
}

// Every slot is emptied first, so a car that left the list leaves no slot pointing at another car.
void clearSlots(TArrayOfScoreboard &order)
{
    for (TScoreboard &slot : order)
        slot.Index = -1;
}

void placeAt(TArrayOfScoreboard &order, qint32 slot, qint32 index)
{
    if (order.size() <= slot)
        order.setLength(slot + 1);
    order[slot].Index = index;
}

void nameClass(const TCompetitorInfo &car)
{
    if (car.ClassNr < 0 || car.ClassNr >= MaxClassCount)
        return;
    if (car.ClassNr >= ClassLeaders.size()) {
        ClassLeaders.setLength(car.ClassNr + 1);
        ClassLeaders[car.ClassNr].Class = car.Class;
    } else if (ClassLeaders[car.ClassNr].Class.isEmpty()) {
        ClassLeaders[car.ClassNr].Class = car.Class;
    }
}

void rebuildFromRanks()
{
    clearSlots(ResultsOrder);
    clearSlots(BestTimeOrder);
    const qsizetype count = LiveCompetitors.size();
    for (qsizetype i = 0; i < count; ++i) {
        const TCompetitorInfo &car = LiveCompetitors[i];
        if (car.Rank > 0 && car.Rank <= MaxOrderSlots)
            placeAt(ResultsOrder, car.Rank, qint32(i));
        nameClass(car);
        if (car.OverallRank >= 1 && car.OverallRank <= count)
            placeAt(BestTimeOrder, car.OverallRank, qint32(i));
    }
    UpdateClassLeaders();
}

} // namespace

void DeleteCompetitor(qint32 Index)
{
    const qsizetype count = LiveCompetitors.size();
    if (Index < 0 || Index >= count)
        return;
    for (qsizetype k = Index; k + 1 < count; ++k)
        LiveCompetitors[k] = std::move(LiveCompetitors[k + 1]);
    LiveCompetitors.setLength(count - 1);
}

void UpdateClassRank()
{
    if (LiveCompetitors.isEmpty())
        return;
    try {
        qsizetype teamCar = TeamCarIndex;
        for (qsizetype i = 0; i < LiveCompetitors.size();) {
            if (!isDropped(LiveCompetitors[i])) {
                ++i;
                continue;
            }
            DeleteCompetitor(qint32(i));
            if (teamCar == i)
                teamCar = -1;
            else if (teamCar > i)
                --teamCar;
        }
        TeamCarIndex = qint32(applyOrder(LiveCompetitors, carNumberOrder(LiveCompetitors), teamCar));
        rebuildFromRanks();
    } catch (const std::exception &) {
        CrossingStatusText = QStringLiteral("Error UpdateClassRank");
    }
}
