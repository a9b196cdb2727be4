/*
 * Finds the live car for a report row's number and adds it when it is new and there is room.
 */
#include "interchange/csvimport/ImportTarget.h"

#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "session/OrderView.h"

TCompetitorInfo *ImportCar(const QString &number, ImportTarget &target, int line)
{
    if (number.isEmpty())
        return nullptr;
    qint32 index = FindCompetitor(number);
    // With 100 slots a car is still added while the list holds 98, and refused from 99 on.
    if (index < 0) {
        // Slot 0 of every order list holds no car.
        if (LiveCompetitors.size() >= MaxOrderSlots - 1) {
            target.warn(line, QStringLiteral("too many cars"));
            return nullptr;
        }
        index = FindCompetitor(number, -1, true);
    }
    return index < 0 ? nullptr : &LiveCompetitors[index];
}
