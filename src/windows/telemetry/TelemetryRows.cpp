/*
 * Decides which cars the telemetry table lists and in what order, and which car each autoswitch
 * gauge window shows. Both functions read the live competitor list and the order lists afresh on
 * each call, so a returned index holds only until the live list changes. The row filter applies to
 * the table alone; the gauge windows take cars unfiltered.
 */
#include "windows/telemetry/TelemetryRows.h"

#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "session/RankedCars.h"

namespace {

const QString NoCar = QStringLiteral("-");

bool wantsRow(const TCompetitorInfo &car, bool onTrackOnly)
{
    // An empty number passes this test, so the rank order checks for one itself.
    if (car.Number.startsWith(u'P'))
        return false;
    return !onTrackOnly || car.Status == u"Active";
}

QString slotCarNumber(const TArrayOfScoreboard &order, int slot)
{
    if (!order.isValidIndex(slot) || !LiveCompetitors.isValidIndex(order[slot].Index))
        return NoCar;
    return LiveCompetitors[order[slot].Index].Number;
}

} // namespace

QList<int> TelemetryRows(TelemetryOrder order, bool onTrackOnly)
{
    QList<int> rows;
    if (order == TelemetryOrder::Rank) {
        for (const qint32 index : CarsByRank(LiveCompetitors)) {
            const TCompetitorInfo &car = LiveCompetitors[index];
            if (!car.Number.isEmpty() && wantsRow(car, onTrackOnly))
                rows.append(index);
        }
        return rows;
    }
    const TArrayOfScoreboard *slots =
        order == TelemetryOrder::TrackPosition && TrackAndPitOrder.size() > 1 ? &TrackAndPitOrder : nullptr;
    // Also taken for track position while the order holds nothing beyond slot 0.
    if (!slots) {
        for (qsizetype i = 0; i < LiveCompetitors.size(); ++i)
            if (wantsRow(LiveCompetitors[i], onTrackOnly))
                rows.append(int(i));
        return rows;
    }
    // Slot 0 is skipped: the cars in this order start at slot 1.
    for (qsizetype slot = 1; slot < slots->size(); ++slot) {
        const int listed = (*slots)[slot].Index;
        if (!LiveCompetitors.isValidIndex(listed))
            continue;
        // Found again by number, as the order may name a car whose entry has moved; a blank number is
        // skipped.
        const int index = FindCompetitor(LiveCompetitors[listed].Number);
        if (index >= 0 && wantsRow(LiveCompetitors[index], onTrackOnly))
            rows.append(index);
    }
    return rows;
}

QString AutoSwitchCarNumber(int k, std::optional<TelemetryOrder> order, const QString &previous)
{
    if (!order)
        return previous;
    switch (*order) {
    case TelemetryOrder::CarNumber:
        return LiveCompetitors.isValidIndex(k) ? LiveCompetitors[k].Number : NoCar;
    case TelemetryOrder::TrackPosition:
        // Window 0 shows slot 1, window 1 slot 2. While the order is empty, the previous window's
        // number is kept instead of "-".
        if (!TrackAndPitOrder.isEmpty())
            return slotCarNumber(TrackAndPitOrder, k + 1);
        break;
    case TelemetryOrder::Rank: {
        const QList<qint32> ranked = CarsByRank(LiveCompetitors);
        return ranked.size() > k && k >= 0 ? LiveCompetitors[ranked[k]].Number : NoCar;
    }
    }
    return previous;
}
