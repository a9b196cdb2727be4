/*
 * Copies the crossings in memory to the attached crossing log, car by car and lap by lap, inside
 * one save group. Progress is reported before each car, and a cancel or a failed row ends the
 * whole walk at once.
 */
#include "session/CrossingLogSave.h"

#include "common/Saturate.h"
#include "session/CrossingRows.h"
#include "session/ModelGlobals.h"

#include <algorithm>

namespace {

// The store's save group, closed however the save ends.
class SaveGroup
{
public:
    explicit SaveGroup(CrossingLogStore &store)
        : m_store(store)
    {
        m_store.beginSave();
    }
    // Runs on every return path, so beginSave is always paired with endSave, also after a cancel
    // or a failed row.
    ~SaveGroup() { m_store.endSave(); }
    SaveGroup(const SaveGroup &) = delete;
    SaveGroup &operator=(const SaveGroup &) = delete;

private:
    CrossingLogStore &m_store;
};

bool saveCar(CrossingLogStore &store, const TCompetitorInfo &car)
{
    // LapList can be longer than the laps driven, so Laps limits the walk: Laps 5 in a list of 12
    // gives last = 5. An empty list gives -1 and the loop does not run.
    const int last = int(std::min<qsizetype>(car.Laps, car.LapList.size() - 1));
    for (int j = 0; j <= last; ++j) {
        const TLapTimes &lap = car.LapList[j];
        for (const TCrossingInfo &crossing : lap.Crossings) {
            // The slot of a timeline the car did not cross in this lap holds no crossing.
            if (crossing.TimeLine.isEmpty() || crossing.ElapsedTime <= 0)
                continue;
            CrossingLogRow row;
            row.SessionCode = LiveSessionInfo.SessionCode;
            row.Number = car.Number;
            row.TransponderID = car.TransponderID;
            row.TimeLine = crossing.TimeLine;
            row.ElapsedTime = crossing.ElapsedTime;
            row.TOD = crossing.TOD;
            row.TrackStatus = crossing.TrackStatus;
            row.CrossingStatus = crossing.CrossingStatus;
            row.Driver = lap.Driver;
            // A lap record without its own number takes its position: slot 7 with Lap 0 is logged
            // as lap 7, slot 0 stays 0.
            row.Lap = lap.Lap == 0 && j > 0 ? j : lap.Lap;
            row.LeaderLap = lap.LeaderLap;
            row.GapOnTrack = SaturatingNarrow<int32_t>(crossing.GapOnTrack);
            row.PriorCar = crossing.PriorCar;
            if (!store.save(row))
                return false;
        }
    }
    return true;
}

} // namespace

bool SaveLineCrossingsToDatabase(const ProgressCallback &progress)
{
    // Tested before the table, so having nothing to save succeeds even with no log attached.
    if (LiveCompetitors.isEmpty())
        return true;
    if (!LineCrossingLogTable)
        return false;
    SaveGroup group(*LineCrossingLogTable);
    const qsizetype count = LiveCompetitors.size();
    for (qsizetype i = 0; i < count; ++i) {
        const TCompetitorInfo &car = LiveCompetitors[i];
        if (progress) {
            // The percentage counts the cars already done: the third of four shows 50.0.
            const QString caption = QStringLiteral("Saving Line Crossings for Car #%1 (%2%)")
                                        .arg(car.Number)
                                        .arg(double(i) / double(count) * 100.0, 0, 'f', 1);
            if (!progress(caption))
                return false;
        }
        if (!saveCar(*LineCrossingLogTable, car))
            return false;
    }
    return true;
}
