/*
 * Reads the user's base lap answer and applies edits to the pit stop table and to the cars' stop
 * lists. The table edit spreads one value over a lap and recalculates the totals, while the list
 * edit changes the session's data and leaves the table alone.
 */
#include "windows/strategy/PitStopEdits.h"

#include "common/NumberText.h"
#include "common/TimeText.h"
#include "windows/strategy/PitStopRows.h"

#include <algorithm>
#include <vector>

std::optional<double> ReadBaseLapAnswer(const QString &answer)
{
    if (!answer.contains(u':'))
        return ReadDecimal(answer);
    const double seconds = TimeTextToSeconds(answer);
    // A colon text that does not read gives 0; no lap takes no time.
    return seconds > 0 ? std::optional<double>(seconds) : std::nullopt;
}

void SetBaseLapTime(ResultTable &table, int row, double baseLap, bool sameLine)
{
    const int lapField = table.fieldIndex(u"Lap");
    const int baseField = table.fieldIndex(u"BaseLap");
    // A row without a lap has nothing to match others by, so the edit is dropped as a whole.
    if (row < 0 || row >= table.rowCount() || lapField < 0 || baseField < 0 || table.isNull(row, lapField))
        return;
    const qint64 lap = table.integer(row, lapField);
    for (int other = 0; other < table.rowCount(); ++other) {
        if (table.isNull(other, lapField) || table.integer(other, lapField) != lap)
            continue;
        table.setNumber(other, baseField, baseLap);
        // Must follow the new base lap, as the totals are worked out from the row.
        ApplyPitStopTotals(table, other, sameLine);
    }
}

void RemoveEmptyPitStops(ArrayOfCompetitors &competitors)
{
    for (TCompetitorInfo &car : competitors) {
        // Cars with nothing to remove keep their list untouched; for the others the remaining
        // stops stay in order. A shortened list can fail the check at the start of
        // PitStopRowWriter::writeCar.
        if (std::none_of(car.PitStopList.begin(), car.PitStopList.end(),
                         [](const TSectionTimes &stop) { return stop.SectionTime == 0; }))
            continue;
        std::vector<TSectionTimes> kept;
        for (const TSectionTimes &stop : car.PitStopList)
            if (stop.SectionTime != 0)
                kept.push_back(stop);
        car.PitStopList = DynArray<TSectionTimes>(std::move(kept));
    }
}
