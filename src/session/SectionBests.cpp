#include "session/SectionBests.h"

#include "common/Saturate.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/TrackLookups.h"

#include <algorithm>
#include <optional>

namespace {

int64_t oneHour()
{
    return int64_t(3600000) * std::max(1, LiveSessionInfo.TicksPerMs);
}

const TSectionTimes *sectionEntry(const TLapTimes &lap, int section)
{
    return lap.Sections.isValidIndex(section) ? &lap.Sections[section] : nullptr;
}

void ensureSections(DynArray<TSectionTimes> &sections, int count)
{
    if (sections.size() < count)
        sections.setLength(count);
}

bool isGreenFlag(const QString &trackStatus)
{
    return trackStatus.isEmpty() || trackStatus.startsWith(u'G');
}

// Flags under which a section time may be a best; red and the others never give one.
bool mayGiveBest(const QString &trackStatus)
{
    if (trackStatus.isEmpty())
        return true;
    const QChar flag = trackStatus.front();
    return flag == u'C' || flag == u'G' || flag == u'K' || flag == u'W' || flag == u'Y';
}

// Step of the green average: the last LapsToAverage usable green times of the section, from lap `from` down.
void updateGreenAverage(TCompetitorInfo &c, int section, int from)
{
    // A pit-lane section has no green pace: none of its times counts, so its laps are not looked through.
    if (SectionTypeAt(section).contains(u'P'))
        return;
    const TSectionTimes *held = sectionEntry(c.AverageSections, section);
    const int64_t average = held ? held->SectionTime : 0;
    int64_t sum = 0;
    int count = 0;
    for (int lap = from; lap >= 1 && count < LapsToAverage; --lap) {
        const TLapTimes &l = c.LapList[lap];
        const TSectionTimes *e = sectionEntry(l, section);
        if (!e || e->SectionTime < 1)
            continue;
        if (!(l.LapStatus == u"T" || l.LapStatus.isEmpty()) || !isGreenFlag(e->TrackStatus))
            continue;
        // A time far above the running average (a slow-down, a spin) would drag it away from the car's pace.
        if (average != 0 && !(double(e->SectionTime) < 1.5 * double(average)))
            continue;
        sum = SaturatingAdd<int64_t>(sum, e->SectionTime);
        ++count;
    }
    if (count == 0)
        return;
    ensureSections(c.AverageSections.Sections, section + 1);
    c.AverageSections.Sections[section].SectionTime = sum / count;
    c.AverageSections.Sections[section].Lap = c.Laps + 1;
    c.AverageSections.Lap = c.Laps + 1;
    if (!ReferenceLap.Sections.isValidIndex(section)) {
        ReferenceLap.Sections.setLength(section + 1);
        if (Track.SectionList.isValidIndex(section))
            ReferenceLap.Sections[section].Section = Track.SectionList[section].Name;
    }
}

// Step of the caution reference: the leader's yellow pace, or any car's while the reference has no time.
void updateCautionReference(const TCompetitorInfo &c, int section, int from)
{
    const TSectionTimes *held = sectionEntry(IdealLap, section);
    if (held && held->SectionTime != 0 && c.Rank != 1)
        return;
    int64_t sum = 0;
    int count = 0;
    for (int lap = from; lap >= 1 && count < CautionLapsToAverage; --lap) {
        const TSectionTimes *e = sectionEntry(c.LapList[lap], section);
        if (!e || e->SectionTime <= 0 || e->Status != u"T" || e->TrackStatus != u"Y")
            continue;
        sum = SaturatingAdd<int64_t>(sum, e->SectionTime);
        ++count;
    }
    if (count == 0)
        return;
    const qsizetype oldLength = IdealLap.Sections.size();
    ensureSections(IdealLap.Sections, section + 1);
    for (qsizetype k = oldLength; k < IdealLap.Sections.size(); ++k) {
        if (Track.SectionList.isValidIndex(k))
            IdealLap.Sections[k].Section = Track.SectionList[k].Name;
    }
    IdealLap.Sections[section].SectionTime = sum / count;
    int64_t lapTime = 0;
    for (qsizetype k = 0; k < IdealLap.Sections.size(); ++k) {
        if (SectionTypeAt(k) == u"S")
            lapTime += IdealLap.Sections[k].SectionTime;
    }
    IdealLap.LapTime = lapTime;
}

bool isTowExcluded(const TLapTimes &lap, const TSectionTimes &entry)
{
    return TowFilter && lap.TowLap && entry.GapOnTrack <= TowThreshold;
}

// The time of the section in the lap when it may be the car's best: a lap the look through the laps reaches,
// timed when in-laps are left out, a time above 0 and below the "no time" hour, not run in a tow when tows
// are left out, under a flag that gives bests.
std::optional<int64_t> candidateTime(const TCompetitorInfo &c, int lap, int section, int last,
                                     int64_t placeholder)
{
    if (lap < 1 || lap > last)
        return std::nullopt;
    const TLapTimes &l = c.LapList[lap];
    if (IgnoreInLapSectionTimes && l.LapStatus != u"T")
        return std::nullopt;
    const TSectionTimes *e = sectionEntry(l, section);
    if (!e || e->SectionTime <= 0 || e->SectionTime >= placeholder || isTowExcluded(l, *e) ||
        !mayGiveBest(e->TrackStatus))
        return std::nullopt;
    return e->SectionTime;
}

// Offers the lap's time to the best found so far: a faster time wins, an equal one the earlier lap, as a
// look through the laps in order finds them.
void offer(const TCompetitorInfo &c, int lap, int section, int last, SectionBestScan &found)
{
    const std::optional<int64_t> time = candidateTime(c, lap, section, last, found.placeholder);
    if (time && (found.lap == 0 || *time < found.time || (*time == found.time && lap < found.lap))) {
        found.lap = lap;
        found.time = *time;
    }
}

// The car's best time of the section from its laps 1 .. Laps + 1. With `lap` given (a new time of that lap),
// the last look is taken further when it still holds: under the same rules, its best lap still has that
// time, and no lap it looked at is gone. Then only this lap, the lap before it (completed since, its status
// and tow mark now known) and the laps past the last look can change the best.
void recalculateOneSection(TCompetitorInfo &c, int section, int lap = -1)
{
    if (section >= Track.SectionList.size())
        return; // a section the track no longer has
    if (!c.BestSections.Sections.isValidIndex(section))
        c.BestSections.Sections.setLength(Track.SectionList.size());
    if (c.BestSectionScans.size() < Track.SectionList.size())
        c.BestSectionScans.resize(Track.SectionList.size());
    TSectionTimes &best = c.BestSections.Sections[section];

    const int last = int(std::min<qsizetype>(qsizetype(c.Laps) + 1, c.LapList.size() - 1));
    SectionBestScan rules;
    rules.ignoreInLapTimes = IgnoreInLapSectionTimes;
    rules.towFilter = TowFilter;
    rules.towThreshold = TowThreshold;
    rules.placeholder = oneHour();
    SectionBestScan &scan = c.BestSectionScans[section];
    const bool holds =
        lap >= 0 && scan.through >= 0 && scan.through <= last && scan.sameRules(rules) &&
        (scan.lap == 0 || candidateTime(c, scan.lap, section, last, rules.placeholder) == scan.time);
    SectionBestScan found = rules;
    if (holds) {
        found.lap = scan.lap;
        found.time = scan.time;
        for (int l = lap - 1; l <= lap; ++l)
            offer(c, l, section, last, found);
        for (int l = scan.through + 1; l <= last; ++l)
            offer(c, l, section, last, found);
    } else {
        for (int l = 1; l <= last; ++l)
            offer(c, l, section, last, found);
    }
    found.through = last;
    scan = found;

    if (found.lap == 0)
        return; // no lap qualifies: the entry keeps its previous best
    const TSectionTimes &entry = c.LapList[found.lap].Sections[section];
    best.Lap = found.lap;
    best.ElapsedTime = entry.ElapsedTime;
    best.TOD = entry.TOD;
    best.Rank = entry.Rank; // as the lap validation's whole-entry copy; readers rank the best sections
    if (best.SectionTime == found.time)
        return;
    best.SectionTime = found.time;
    UpdateSessionBestSection(c, section);
    c.BestSections.LapTime = TheoreticalBestSum(c.BestSections.Sections);
    NewSectionData = true;
}

} // namespace

bool CountsTowardTheoreticalBest(const TSectionData &section)
{
    return section.Type.contains(u'S') && !section.Type.contains(u'P');
}

int64_t TheoreticalBestSum(const DynArray<TSectionTimes> &sections)
{
    const int64_t placeholder = oneHour();
    int64_t sum = 0;
    for (qsizetype k = 0; k < Track.SectionList.size(); ++k) {
        if (!CountsTowardTheoreticalBest(Track.SectionList[k]))
            continue;
        const int64_t time = sections.isValidIndex(k) ? sections[k].SectionTime : 0;
        if (time <= 0 || time >= placeholder)
            return 0;
        sum += time;
    }
    return sum;
}

void UpdateSectionBests(TCompetitorInfo &competitor, int section)
{
    if (section < 0)
        return;
    int lap = int(std::min<qsizetype>(competitor.LapList.size() - 1,
                                      std::max(competitor.Laps, competitor.CrossingLap)));
    if (lap < 0)
        return;
    auto hasTime = [&](int l) {
        const TSectionTimes *e = sectionEntry(competitor.LapList[l], section);
        return e && e->SectionTime >= 1;
    };
    while (lap >= 1 && !hasTime(lap))
        --lap;

    const TSectionTimes *entry = sectionEntry(competitor.LapList[lap], section);
    const bool ovalQualifying = Track.Oval && LiveSessionInfo.RunType == u"Q";
    if (entry && (isGreenFlag(entry->TrackStatus) || ovalQualifying))
        updateGreenAverage(competitor, section, lap);
    else
        updateCautionReference(competitor, section, lap);
}

void RecalculateBestSection(TCompetitorInfo &competitor, int section, int lap)
{
    if (section >= 0)
        recalculateOneSection(competitor, section, lap);
}

void RecalculateBestSection(TCompetitorInfo &competitor, int section)
{
    if (section >= 0) {
        recalculateOneSection(competitor, section);
        return;
    }
    for (int k = 0; k < Track.SectionList.size(); ++k)
        recalculateOneSection(competitor, k);
    const int64_t before = competitor.BestSections.LapTime;
    competitor.BestSections.LapTime = TheoreticalBestSum(competitor.BestSections.Sections);
    if (competitor.BestSections.LapTime != before)
        NewSectionData = true;
}

void UpdateSessionBestSection(const TCompetitorInfo &competitor, int section)
{
    ensureSections(TheoreticalBestLap.Sections, int(Track.SectionList.size()));
    const TSectionTimes *car = sectionEntry(competitor.BestSections, section);
    if (!car || car->SectionTime <= 0 || !TheoreticalBestLap.Sections.isValidIndex(section))
        return;
    TSectionTimes &session = TheoreticalBestLap.Sections[section];
    if (session.SectionTime != 0 && session.SectionTime <= car->SectionTime)
        return;
    session.Section = competitor.Number;
    session.SectionTime = car->SectionTime;
    session.Lap = car->Lap;
    session.ElapsedTime = car->ElapsedTime;
    TheoreticalBestLap.LapTime = TheoreticalBestSum(TheoreticalBestLap.Sections);
}

void SetReferenceLap(const TCompetitorInfo &competitor)
{
    const TLapTimes &fast = competitor.FastLapTimes;
    if (competitor.Rank != 1 || fast.LapTime <= 0)
        return;
    // Own copies: the reference's times to the lines must not rewrite the car's fast lap.
    ReferenceLap.Sections = fast.Sections.copy();
    ReferenceLap.Crossings = fast.Crossings.copy();
    ReferenceLap.LapTime = fast.LapTime;

    auto baseAt = [](int line) -> int64_t {
        return ReferenceLap.Crossings.isValidIndex(line) ? ReferenceLap.Crossings[line].TOD : 0;
    };
    int64_t base = baseAt(Track.ControlLineIndex);
    if (base <= 0)
        base = baseAt(Track.PitControlLineIndex);
    if (base <= 0)
        return;
    for (TCrossingInfo &crossing : ReferenceLap.Crossings) {
        if (crossing.TOD >= base)
            crossing.ElapsedTime = crossing.TOD - base;
    }
}
