#include "feed/SectionTiming.h"

#include "common/DateTimeValue.h"
#include "session/FuelArithmetic.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/TrackSettings.h"

#include <algorithm>
#include <optional>

namespace {

// Section times at or above this bound (one hour at ten ticks per millisecond) are no times to average.
constexpr int64_t AverageBound = 36000000;

bool isAveraged(int64_t time)
{
    return time > 0 && time < AverageBound;
}

const TSectionTimes *entryAt(const TCompetitorInfo &c, int lap, int section)
{
    if (!c.LapList.isValidIndex(lap) || !c.LapList[lap].Sections.isValidIndex(section))
        return nullptr;
    return &c.LapList[lap].Sections[section];
}

bool isGreen(const TSectionTimes &e)
{
    return e.TrackStatus == u"G" || e.TrackStatus == u"GREEN" ||
           (Track.Oval && LiveSessionInfo.RunType == u"Q");
}

// Lengthens a lap's sections to reach `section`; a new entry there takes the section's name.
TSectionTimes &sectionOf(TLapTimes &lap, int section, const QString &name)
{
    if (lap.Sections.size() <= section) {
        lap.Sections.setLength(section + 1);
        lap.Sections[section].Section = name;
    }
    return lap.Sections[section];
}

// The average of the section's times from `lap` down that `counts`, over at most `laps` laps; 0 when none.
// The walk starts at the last lap the list holds: a lap count beyond it has no times to visit.
template <class Counts>
int64_t averageFrom(const TCompetitorInfo &c, int lap, int section, int laps, Counts counts)
{
    int64_t sum = 0;
    int count = 0;
    for (lap = int(std::min<qsizetype>(lap, c.LapList.size() - 1)); lap > 0 && count < laps; --lap) {
        const TSectionTimes *e = entryAt(c, lap, section);
        if (e && isAveraged(e->SectionTime) && counts(*e)) {
            sum += e->SectionTime;
            ++count;
        }
    }
    return count > 0 ? sum / count : 0;
}

double gallons(double litres)
{
    return litres / LitresPerGallon;
}

// The fuel count at the end of a lap with a short pit-lane passage (a drive-through): the first estimate
// that the car's telemetry or fuel economy gives, or none.
std::optional<double> shortStopFuel(const TCompetitorInfo &c, int lapIndex)
{
    const TLapTimes &lap = c.LapList[lapIndex];
    const bool live = c.Telemetry.SampleFlag;
    if (live && lap.FuelUsed > 0 && c.LastPitLap >= 0 && c.LapList.isValidIndex(c.LastPitLap) &&
        c.LastPitLap < lapIndex)
        return gallons(lap.FuelUsed - c.LapList[c.LastPitLap].FuelUsed);
    if (lapIndex <= 0)
        return std::nullopt;
    const TLapTimes &before = c.LapList[lapIndex - 1];
    if (live && lap.FuelUsed > 0 && before.FuelUsed > 0)
        return before.StintFuel + gallons(lap.FuelUsed - before.FuelUsed);
    const double miles = LiveSessionInfo.TrackLength;
    if (before.TrackStatus == u"G" && c.FuelEconomyGreen > 0)
        return before.StintFuel + miles / c.FuelEconomyGreen;
    if (c.FuelEconomyYellow > 0)
        return before.StintFuel + miles / c.FuelEconomyYellow;
    return std::nullopt;
}

const TCrossingInfo *pitLaneStartCrossing(const TCompetitorInfo &c, int lapIndex)
{
    if (PitLaneStartIndex < 0 || !c.LapList.isValidIndex(lapIndex) ||
        !c.LapList[lapIndex].Crossings.isValidIndex(PitLaneStartIndex))
        return nullptr;
    return &c.LapList[lapIndex].Crossings[PitLaneStartIndex];
}

} // namespace

void UpdateSectionPace(int competitor, int lapIndex, int sectionIndex)
{
    TCompetitorInfo &c = LiveCompetitors[competitor];
    double pace = 1.0;
    const DynArray<TSectionTimes> &fast = c.FastLapTimes.Sections;
    const TSectionTimes *last = entryAt(c, c.Laps, sectionIndex);
    const TSectionTimes *filled = entryAt(c, lapIndex, sectionIndex);
    if (fast.isValidIndex(sectionIndex) && fast[sectionIndex].SectionTime > 0 && last &&
        last->SectionTime > 0 && filled && c.Telemetry.LastCrossingTime <= filled->ElapsedTime)
        pace = double(fast[sectionIndex].SectionTime) / double(last->SectionTime);
    c.Telemetry.SectionSpeedFactor = pace;
}

void UpdateSectionAverages(int competitor, int endOfLapIndex, int sectionIndex, const QString &sectionName)
{
    const TCompetitorInfo &c = LiveCompetitors[competitor];
    const TSectionTimes *latest = entryAt(c, endOfLapIndex, sectionIndex);
    if (latest && isGreen(*latest)) {
        const int64_t average =
            averageFrom(c, endOfLapIndex, sectionIndex, LapsToAverage, [](const TSectionTimes &e) {
                return (e.Status == u"T" || e.Status == u"Active") && isGreen(e);
            });
        if (average == 0)
            return;
        TCompetitorInfo &car = LiveCompetitors[competitor];
        if (car.AverageSections.Sections.size() <= sectionIndex)
            car.AverageSections.Sections.setLength(sectionIndex + 1);
        // Named like the laps' entries, the average moves with its section when the track is rebuilt.
        car.AverageSections.Sections[sectionIndex].Section = sectionName;
        car.AverageSections.Sections[sectionIndex].SectionTime = average;
        car.AverageSections.Sections[sectionIndex].Lap = car.Laps + 1;
        car.AverageSections.Lap = car.Laps + 1;
        TSectionTimes &reference = sectionOf(ReferenceLap, sectionIndex, sectionName);
        if (reference.SectionTime == 0)
            reference.SectionTime = average;
        return;
    }

    // Once the caution pace of a section is known, only the car in first place refreshes it.
    if (IdealLap.Sections.isValidIndex(sectionIndex) && IdealLap.Sections[sectionIndex].SectionTime != 0 &&
        c.Rank != 1)
        return;
    const int64_t average =
        averageFrom(c, endOfLapIndex, sectionIndex, CautionLapsToAverage, [](const TSectionTimes &e) {
            return e.Status == u"T" && (e.TrackStatus == u"Y" || e.TrackStatus == u"YELLOW");
        });
    if (average != 0)
        sectionOf(IdealLap, sectionIndex, sectionName).SectionTime = average;
}

void RecordPitLaneSection(int competitor, int lapIndex, int sectionIndex, const QString &sectionName,
                          int64_t timeOfDay, int64_t sectionTime)
{
    TCompetitorInfo &c = LiveCompetitors[competitor];
    const TSessionInfo &s = LiveSessionInfo;

    // One entry per passage: where the pit lane crosses the control line a passage spans two laps.
    const bool separatePitLine = Track.ControlLine != Track.PitControlLine;
    const bool newEntry =
        c.PitStopList.isEmpty() ||
        (separatePitLine ? c.PitStopList.last().Lap < lapIndex - 1 : c.PitStopList.last().Lap < lapIndex);
    if (newEntry)
        c.PitStopList.append(TSectionTimes());
    TSectionTimes &stop = c.PitStopList.last();
    stop.Section = sectionName;
    stop.ElapsedTime = int32_t(timeOfDay - s.StartTime - s.ElapsedOffset);
    stop.TOD = timeOfDay;
    stop.SectionTime = sectionTime;
    if (stop.Lap == 0)
        stop.Lap = lapIndex;
    stop.Status = c.Status;
    stop.StartTime = stop.TOD - stop.SectionTime;
    stop.EndTime = stop.TOD;
    // From the start date, the whole days, where section entries start from the start date and time.
    stop.StartStamp = TimeOfDayStamp(s, stop.StartTime);
    stop.EndStamp = TimeOfDayStamp(s, stop.EndTime);
    const TCrossingInfo *pitIn = pitLaneStartCrossing(c, lapIndex);
    stop.TrackStatus = pitIn && !pitIn->TrackStatus.isEmpty() ? pitIn->TrackStatus : s.TrackStatus;
    stop.GapOnTrack = c.GapOnTrack;

    // The fuel steps read the lap's own time in the section; a pit lane the track has no section for (or a
    // lap without it) has none, and LastPitLap must still follow.
    const TSectionTimes *timed = entryAt(c, lapIndex, sectionIndex);
    if (c.LapList.isValidIndex(c.Laps) && timed) {
        TLapTimes &lap = c.LapList[lapIndex];
        if (timed->SectionTime < MinimumPitStopTime) {
            if (lap.StintFuel == 0) {
                if (const std::optional<double> fuel = shortStopFuel(c, lapIndex))
                    lap.StintFuel = *fuel;
            }
        } else if (pitIn && pitIn->TrackStatus != u"R" && c.LapList[c.Laps].StintFuel > 0) {
            // A refuelling stop starts the count again; under red the car may not refuel.
            c.LapList[c.Laps].StintFuel = 0;
        }
    }
    if (c.LastPitLap < lapIndex)
        c.LastPitLap = lapIndex;
}
