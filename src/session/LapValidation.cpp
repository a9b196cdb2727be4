#include "session/LapValidation.h"

#include "session/BestTimeOrders.h"
#include "session/ModelSettings.h"
#include "session/SectionBests.h"

#include <algorithm>
#include <limits>

namespace {

int32_t clamp32(int64_t value)
{
    return int32_t(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

bool isTowTimeline(const QString &name)
{
    return TowTimeLines.isEmpty() || TowTimeLines.contains(u',' + name + u',');
}

template <class Gap> void lowerGap(int32_t &gap, Gap g)
{
    if (g > 0 && (gap == 0 || gap > g))
        gap = clamp32(g);
}

// A section time that may be the car's best: untowed when the tow filter asks, from a timed lap when in-laps
// are left out, and not below the section's minimum.
bool takesBestSection(const TCompetitorInfo &c, const TLapTimes &lap, const TSectionTimes &e, qsizetype s)
{
    if (TowFilter && lap.TowLap && !(e.GapOnTrack > TowThreshold && e.GapOnTrack > 0))
        return false;
    if (IgnoreInLapSectionTimes && lap.LapStatus != u"T")
        return false;
    if (e.SectionTime <= 0 || !c.BestSections.Sections.isValidIndex(s) ||
        e.SectionTime >= c.BestSections.Sections[s].SectionTime)
        return false;
    if (!SectionDefaults.isValidIndex(s))
        return false;
    const int64_t minimum = SectionDefaults[s].SectionTime;
    return minimum <= 0 || e.SectionTime >= minimum;
}

// Gaps of lap L: the smallest gap to the car ahead anywhere, and on the tow timelines (the control line
// that ends the lap included).
void updateLapGaps(TCompetitorInfo &c, int L)
{
    TLapTimes &lap = c.LapList[L];
    lap.MinimumGap = lap.GapOnTrack != 0 ? lap.GapOnTrack : clamp32(c.LapTime);
    lap.MinGapOnStraights = clamp32(c.LapTime);
    for (const TSectionTimes &e : lap.Sections) {
        if (e.GapOnTrack > 0)
            lap.MinimumGap = std::min(lap.MinimumGap, e.GapOnTrack);
    }
    const qsizetype lines = std::min(Track.TimeLines.size(), lap.Crossings.size());
    for (qsizetype t = 0; t < lines; ++t) {
        const int64_t g = lap.Crossings[t].GapOnTrack;
        lowerGap(lap.MinimumGap, g);
        if (isTowTimeline(Track.TimeLines[t].Name))
            lowerGap(lap.MinGapOnStraights, g);
    }
    const int control = Track.ControlLineIndex;
    if (isTowTimeline(Track.ControlLine) && control >= 0 && c.LapList.isValidIndex(L + 1) &&
        c.LapList[L + 1].Crossings.isValidIndex(control))
        lowerGap(lap.MinGapOnStraights, c.LapList[L + 1].Crossings[control].GapOnTrack);
}

bool isNonTowLap(const TCompetitorInfo &c, const TLapTimes &lap, bool found)
{
    return lap.LapTime > 0 && lap.LapStatus != u"INVALIDATED" && lap.LapStatus != u"TOWLAP" &&
           lap.MinGapOnStraights > TowThreshold && (!found || lap.LapTime <= c.BestNonTowTime) &&
           c.LapTime > Track.MinimumLapTime && c.LapTime >= c.FastTime;
}

void validateCar(TCompetitorInfo &c, int64_t hour)
{
    c.BestNonTowTime = 0;
    c.BestNonTowLap = -1;
    c.NonTowRank = 0;
    c.BestNonTowLapTimes = TLapTimes();
    // A car whose bests were never sized (laps restored, no section time yet) gets them from its laps too.
    if (c.BestSections.Sections.size() < Track.SectionList.size())
        c.BestSections.Sections.setLength(Track.SectionList.size());
    for (TSectionTimes &e : c.BestSections.Sections)
        e.SectionTime = hour;

    // A flag, not a sentinel time: at ten ticks per millisecond a lap can be longer than any sentinel.
    bool found = false;
    const qsizetype last = std::min<qsizetype>(c.Laps, c.LapList.size() - 1);
    for (int L = 1; L <= last; ++L) {
        updateLapGaps(c, L);
        const TLapTimes &lap = c.LapList[L];
        for (qsizetype s = 0; s < lap.Sections.size(); ++s) {
            if (takesBestSection(c, lap, lap.Sections[s], s))
                c.BestSections.Sections[s] = lap.Sections[s];
        }
        if (isNonTowLap(c, lap, found)) {
            found = true;
            c.BestNonTowTime = clamp32(lap.LapTime);
            c.BestNonTowLap = L;
            c.BestNonTowLapTimes = lap;
        }
    }
    if (!found) {
        c.BestNonTowTime = 0;
        c.BestNonTowLap = 0;
        if (TowFilter) {
            c.FastLapTimes.Lap = 0;
            c.FastTime = 0;
        }
    }
    if (c.FastLapTimes.Lap > 0 && c.LapList.isValidIndex(c.FastLapTimes.Lap))
        c.FastLapTimes = c.LapList[c.FastLapTimes.Lap];

    c.BestSections.LapTime = TheoreticalBestSum(c.BestSections.Sections);
    for (qsizetype s = 0; s < c.BestSections.Sections.size(); ++s) {
        const TSectionTimes &own = c.BestSections.Sections[s];
        if (own.SectionTime <= 0 || !TheoreticalBestLap.Sections.isValidIndex(s) ||
            own.SectionTime >= TheoreticalBestLap.Sections[s].SectionTime)
            continue;
        TheoreticalBestLap.Sections[s] = own;
        TheoreticalBestLap.Sections[s].Section = c.Number;
    }
    if (c.FastLap > 0 && c.LapList.isValidIndex(c.FastLap))
        c.FastLapTimes = c.LapList[c.FastLap];
    if (TeamCar.Number == c.Number)
        TeamCar = c;
}

int64_t hourOf(const OrderView &view)
{
    return int64_t(3600000) * std::max(1, view.sessionInfo.TicksPerMs);
}

} // namespace

void ValidateLaps(const OrderView &view)
{
    BeginLapValidation(view);
    for (TCompetitorInfo &c : view.competitors)
        ValidateCarLaps(c, view);
    EndLapValidation();
}

void BeginLapValidation(const OrderView &view)
{
    TheoreticalBestLap.Sections.setLength(Track.SectionList.size());
    for (TSectionTimes &e : TheoreticalBestLap.Sections)
        e.SectionTime = hourOf(view);
}

void ValidateCarLaps(TCompetitorInfo &car, const OrderView &view)
{
    validateCar(car, hourOf(view));
}

void EndLapValidation()
{
    // A section nobody timed keeps its hour in the record but makes the sum 0, not an hour longer.
    TheoreticalBestLap.LapTime = TheoreticalBestSum(TheoreticalBestLap.Sections);
    SortByBestNonTowLap();
}
