/*
 * Turns the last line a car crossed into the index of the section it is in. UpdateCurrentSection
 * looks for an active section starting at that line; failing that, sectionAfterLine steps back to
 * the start of the section ending there and searches again. When neither search succeeds,
 * CurrentSection and LastLineDistance stay as they were.
 */
#include "session/CurrentSection.h"

#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/TrackLookups.h"

#include <functional>
#include <optional>

namespace {

int firstSection(const std::function<bool(const TSectionData &)> &matches)
{
    for (qsizetype i = 0; i < Track.SectionList.size(); ++i) {
        if (matches(Track.SectionList[i]))
            return int(i);
    }
    return -1;
}

// The section the car is in, or nothing when the line starts no active section it can be in.
std::optional<int> sectionAfterLine(TCompetitorInfo &c)
{
    TTelemetryData &t = c.Telemetry;
    // Only the line-crossing handler's "In Pit" lets a pit section count; "IN PIT" of other writers does not.
    const bool inPit = c.Status == u"In Pit";
    const int started = firstSection([&](const TSectionData &s) {
        return s.Start == t.LastLine && s.Active && (inPit || s.Type != u"P");
    });
    if (started >= 0)
        return started;

    const int ended = firstSection([&](const TSectionData &s) { return s.End == t.LastLine && s.Active; });
    if (ended < 0)
        return std::nullopt;
    // With sections A-T and A-B and a car last seen at T, A-T ends there, so LastLine becomes A.
    // The search below excludes sections ending at T and finds A-B.
    const QString oldLine = t.LastLine;
    t.LastLine = Track.SectionList[ended].Start;
    if (c.LapList.isValidIndex(c.CrossingLap) && c.LapList[c.CrossingLap].Sections.isValidIndex(ended)) {
        const TSectionTimes &entry = c.LapList[c.CrossingLap].Sections[ended];
        // LastLineTime must match the line moved back to: elapsed 95000 at the section's end less
        // a section time of 15000 gives 80000.
        c.LastLineTime = entry.ElapsedTime - entry.SectionTime;
    }
    const int section = firstSection(
        [&](const TSectionData &s) { return s.Start == t.LastLine && s.End != oldLine && s.Active; });
    if (section < 0)
        return std::nullopt;
    return section;
}

} // namespace

void UpdateCurrentSection(TCompetitorInfo &competitor)
{
    TTelemetryData &t = competitor.Telemetry;
    int section = -1;
    if (t.LastLine.isEmpty()) {
        section = FindTimeLine(PitLaneSectionName);
    } else {
        // Taken before sectionAfterLine may move LastLine, so the index belongs to the line really
        // crossed.
        t.LastTimeLineIndex = FindTimeLine(t.LastLine);
        const std::optional<int> found = sectionAfterLine(competitor);
        if (!found)
            return;
        section = *found;
    }
    if (section == t.CurrentSection)
        return;
    t.CurrentSection = section;
    if (Track.SectionList.isValidIndex(section))
        t.LastLineDistance = Track.SectionList[section].StartDistance;
}
