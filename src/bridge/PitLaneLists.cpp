#include "bridge/PitLaneLists.h"

namespace {

// The first entry that is free or not before `lap`; the list's length when there is none.
qsizetype positionFor(const DynArray<TSectionTimes> &list, qint32 lap)
{
    qsizetype i = 0;
    while (i < list.size() && list[i].Lap >= 0 && list[i].Lap < lap)
        ++i;
    return i;
}

// Room at `i` for an entry of `lap`: a free entry at the end, or the later entries moved up one place.
void makeRoom(DynArray<TSectionTimes> &list, qsizetype i, qint32 lap)
{
    if (i == list.size()) {
        TSectionTimes free;
        free.Lap = -1;
        list.append(free);
    }
    if (lap < list[i].Lap) {
        list.setLength(list.size() + 1);
        for (qsizetype k = list.size() - 1; k > i; --k)
            list[k] = list[k - 1];
    }
}

} // namespace

void EnterPitStop(DynArray<TSectionTimes> &list, const TPitStop &stop, const QString &sectionName)
{
    const qsizetype i = positionFor(list, stop.Lap);
    if (i < list.size() && list[i].Lap >= stop.Lap && list[i].Lap <= stop.Lap + 1 && list[i].StartTime != 0)
        list[i].Lap = stop.Lap;
    else
        makeRoom(list, i, stop.Lap);
    TSectionTimes &entry = list[i];
    entry.Lap = stop.Lap;
    entry.Section = sectionName;
    if (stop.LaneTime > 0)
        entry.SectionTime = stop.LaneTime;
    entry.StopTime = stop.StopTime;
}

void FilePitLaneTime(DynArray<TSectionTimes> &list, const TSectionTimes &time, const QString &sectionName)
{
    qsizetype i = positionFor(list, time.Lap);
    qint32 lap = time.Lap;
    if (i > 0 && list[i - 1].Lap >= time.Lap - 1) {
        --i;
        lap = list[i].Lap;
    } else {
        makeRoom(list, i, time.Lap);
    }
    TSectionTimes &entry = list[i];
    entry = time;
    entry.Lap = lap;
    entry.Section = sectionName;
}
