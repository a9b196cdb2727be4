#include "session/SectionRanks.h"

#include "common/AsciiCase.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/ShownLapRanks.h"
#include "session/TrackLookups.h"

#include <algorithm>
#include <vector>

namespace {

int64_t hourTicks()
{
    return int32_t(3600000 * std::max(1, LiveSessionInfo.TicksPerMs));
}

int sectionCount()
{
    return int(Track.SectionList.size());
}

// Whether `candidate` names a sub-section of the section `parent` as FindSection finds parent + "A" or
// parent + "B": the sub-section's name ignoring the case of ASCII letters, or its alias exactly.
bool namesSubSection(QStringView candidate, QStringView parent, bool exact)
{
    if (candidate.size() != 3)
        return false;
    const QChar last = candidate[2];
    if (exact)
        return (last == u'A' || last == u'B') && candidate.first(2) == parent;
    return (last == u'A' || last == u'a' || last == u'B' || last == u'b') &&
           sameTextAscii(candidate.first(2), parent);
}

// What the delta ranking reads of each track section, worked out once per ranking instead of once per
// comparison: whether it is a parent (a name of exactly two characters with sub-sections named after it with
// "A" or "B"), physical (its type holds "S") or custom (its type holds "C").
struct SectionKinds
{
    explicit SectionKinds(int count)
        : parent(std::size_t(count))
        , physical(std::size_t(count))
        , custom(std::size_t(count))
    {
        const DynArray<TSectionData> &sections = Track.SectionList;
        for (int i = 0; i < count && i < sections.size(); ++i) {
            const TSectionData &section = sections[i];
            physical[std::size_t(i)] = section.Type.contains(u'S');
            custom[std::size_t(i)] = section.Type.contains(u'C');
            if (section.Name.size() != 2)
                continue;
            for (const TSectionData &other : sections) {
                if (namesSubSection(other.Name, section.Name, false) ||
                    namesSubSection(other.Alias, section.Name, true)) {
                    parent[std::size_t(i)] = true;
                    break;
                }
            }
        }
    }

    std::vector<bool> parent;
    std::vector<bool> physical;
    std::vector<bool> custom;
};

// Inserts the items one after the other and moves each up while `passes(item, predecessor)`; ties keep the
// order they came in. The rules are not total orders, so this insertion is the order.
template <class Passes> std::vector<int> insertionList(const std::vector<int> &items, Passes passes)
{
    std::vector<int> list;
    list.reserve(items.size());
    for (int item : items) {
        list.push_back(item);
        for (size_t j = list.size() - 1; j > 0 && passes(list[j], list[j - 1]); --j)
            std::swap(list[j], list[j - 1]);
    }
    return list;
}

// Gives the slot section storage of its own, sized to the track, with the placeholder hour in every
// untimed section. A slot copied from a lap shares the lap's sections, and neither the hour nor the ranks
// written into the slot belong in the lap.
void prepareSlot(TLapTimes &slot, int count, int64_t hour)
{
    slot.Sections = slot.Sections.copy();
    if (slot.Sections.size() != count)
        slot.Sections.setLength(count);
    for (TSectionTimes &e : slot.Sections) {
        if (e.SectionTime == 0)
            e.SectionTime = hour;
    }
}

void rankSlot(LapSlot slot)
{
    const int64_t hour = hourTicks();
    const int count = sectionCount();
    const int ticksPerMs = LiveSessionInfo.TicksPerMs;
    for (TCompetitorInfo &c : LiveCompetitors)
        prepareSlot(c.*slot, count, hour);
    for (int s = 0; s < count; ++s) {
        std::vector<int> ranks = SectionTimeRanks(LiveCompetitors, slot, s, ticksPerMs);
        PlaceUntimedLast(ranks);
        for (size_t i = 0; i < ranks.size(); ++i)
            (LiveCompetitors[qsizetype(i)].*slot).Sections[s].Rank = int32_t(ranks[i]);
    }

    std::vector<int> ranks = LapTimeRanks(LiveCompetitors, slot, ticksPerMs);
    PlaceUntimedLast(ranks);
    for (size_t i = 0; i < ranks.size(); ++i) {
        TLapTimes &lap = LiveCompetitors[qsizetype(i)].*slot;
        if (lap.LapTime == 0)
            lap.LapTime = hour;
        lap.Rank = int32_t(ranks[i]);
    }
}

// The reference car of the deltas, or -1.
int rankReferenceCar()
{
    const QString &runType = LiveSessionInfo.RunType;
    if (runType.isEmpty() || ResultsOrder.size() < 2)
        return -1;
    if (runType.front() == u'R' && BestTimeOrder.size() >= 2 && BestTimeOrder[1].Index >= 0)
        return BestTimeOrder[1].Index;
    return ResultsOrder[1].Index;
}

} // namespace

void RankBestSections()
{
    rankSlot(&TCompetitorInfo::FastLapTimes);
    rankSlot(&TCompetitorInfo::BestSections);
    rankSlot(&TCompetitorInfo::BestRollingLap);
}

void UpdateSectionDeltas(TCompetitorInfo &C)
{
    const int reference = rankReferenceCar();
    TLapTimes zeroed;
    C.BestSectionsToOptimal = CompareLaps(zeroed, C.BestSections, TheoreticalBestLap, SectionRankByPercent);
    if (!LiveCompetitors.isValidIndex(reference))
        return;
    TCompetitorInfo &R = LiveCompetitors[reference];
    TLapTimes fast, best, rolling;
    C.FastLapDelta = CompareLaps(fast, C.FastLapTimes, R.FastLapTimes, SectionRankByPercent);
    C.BestSectionsDelta = CompareLaps(best, C.BestSections, R.BestSections, SectionRankByPercent);
    C.BestRollingLapDelta = CompareLaps(rolling, C.BestRollingLap, R.BestRollingLap, SectionRankByPercent);
}

void RecalculateAllSectionStats()
{
    RankBestSections();
    for (TCompetitorInfo &c : LiveCompetitors)
        UpdateSectionDeltas(c);
}

TLapTimes &CompareLaps(TLapTimes &Result, TLapTimes &A, TLapTimes &B, bool ByPercent)
{
    const int count = sectionCount();
    for (TLapTimes *lap : {&Result, &A, &B}) {
        if (lap->Sections.size() != count)
            lap->Sections.setLength(count);
    }
    for (int i = 0; i < count; ++i) {
        Result.Sections[i].Section = Track.SectionList[i].Name;
        Result.Sections[i].SectionTime = A.Sections[i].SectionTime - B.Sections[i].SectionTime;
    }
    if (A.LapTime > 0 && B.LapTime > 0)
        Result.LapTime = A.LapTime - B.LapTime;
    RankSectionDeltas(Result.Sections, A.Sections, ByPercent);
    return Result;
}

void RankSectionDeltas(DynArray<TSectionTimes> &Deltas, const DynArray<TSectionTimes> &Base, bool ByPercent)
{
    auto base = [&](int i) -> int64_t { return Base.isValidIndex(i) ? Base[i].SectionTime : 0; };
    auto comparesHigher = [&](int a, int b) {
        const int64_t da = Deltas[a].SectionTime;
        const int64_t db = Deltas[b].SectionTime;
        if (!ByPercent)
            return da > 0 && da > db;
        return base(b) != 0 && base(a) > 0 && double(da) / double(base(a)) > double(db) / double(base(b));
    };
    const int count = int(Deltas.size());
    const SectionKinds kinds(count);
    const auto physical = [&](int i) { return bool(kinds.physical[size_t(i)]); };

    // A parent stays where it was inserted; a physical section always passes a physical parent and every
    // section that is not physical, so that no intermediate section holds a larger physical loss back.
    std::vector<int> list;
    list.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        list.push_back(i);
        if (kinds.parent[size_t(i)])
            continue;
        for (size_t j = list.size() - 1; j > 0 && physical(list[j]); --j) {
            const int before = list[j - 1];
            const bool passes =
                !physical(before) || kinds.parent[size_t(before)] || comparesHigher(list[j], before);
            if (!passes)
                break;
            std::swap(list[j], list[j - 1]);
        }
    }
    for (size_t k = 0; k < list.size(); ++k)
        Deltas[list[k]].Rank = int32_t(k + 1);

    std::vector<int> custom;
    for (int i = 0; i < count; ++i) {
        if (kinds.custom[size_t(i)])
            custom.push_back(i);
    }
    const std::vector<int> customOrder = insertionList(custom, comparesHigher);
    for (size_t k = 0; k < customOrder.size(); ++k)
        Deltas[customOrder[k]].Rank = int32_t(k + 1);
}

void SetFastLapData(TCompetitorInfo &C)
{
    const int f = C.FastLap;
    if (!C.LapList.isValidIndex(f))
        return;
    TLapTimes &lap = C.LapList[f];
    for (qsizetype i = 0; i < lap.Sections.size(); ++i) {
        const TSectionTimes &section = lap.Sections[i];
        if (section.ElapsedTime <= 0 || !Track.SectionList.isValidIndex(i))
            continue;
        const int m = FindTimeLine(Track.SectionList[i].End);
        if (m < 0)
            continue;
        if (lap.Crossings.size() < m + 1)
            lap.Crossings.setLength(std::max<qsizetype>(m + 1, Track.TimeLines.size()));
        lap.Crossings[m].ElapsedTime = section.ElapsedTime;
    }
    C.FastLapTimes = lap;
}
