/*
 * Turns a freshly ordered track into the reference data that laps are measured against.
 * ApplyTrackReferences first reads the track definition and the default lap file to seed section
 * and crossing times, then resolves control and pit lines to indexes, reseats the competitors'
 * times and drops old temperatures. The reference laps run parallel to SectionList and TimeLines
 * by index, so both lists must be in their final order beforehand. Results go to the track passed
 * in and to shared globals such as ReferenceLap, ClassLeaders, LiveCompetitors and the pit-lane
 * indexes.
 */
#include "session/TrackReference.h"

#include "common/DataFolder.h"
#include "common/FileNames.h"
#include "common/Saturate.h"
#include "platform/IniFile.h"
#include "session/CurrentSection.h"
#include "session/ModelGlobals.h"
#include "session/SectionBests.h"
#include "session/TrackLookups.h"
#include "session/TrackModel.h"
#include "session/TrackSettings.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// 250 mph divided by 3600 seconds.
constexpr double MilesPerSecondAt250 = 0.06944444444444445;
// Date-times here count in days, so five minutes is 5 / 1440.
constexpr double FiveMinutes = 0.003472222222222222; // days

// A length from a broken feed or file saturates instead of overflowing.
qint64 roundTicks(double value)
{
    return SaturatingRound<qint64>(value);
}

// Time in ticks to run `miles` at `mph`.
qint64 timeAtSpeed(double miles, double mph)
{
    // Hours times 3600000 gives milliseconds: 1 mile at 50 mph is 72000 ms, then scaled to session
    // ticks.
    return roundTicks(miles * 3600000.0 / mph * LiveSessionInfo.TicksPerMs);
}

// Days since 30 December 1899 in local time, with the time of day as the fraction, so 18:00 adds
// 0.75. TrackTempTime has to be on the same scale for the age test to hold.
double nowAsDateTime()
{
    static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    const QDateTime now = QDateTime::currentDateTime();
    return double(epoch.date().daysTo(now.date())) + now.time().msecsSinceStartOfDay() / 86400000.0;
}

// Only "S" sections add to the lap, and ElapsedTime is the running sum at the section's end: times
// of 30000 and 42000 give 30000 and 72000. Callers must therefore pass sections in lap order and
// start from a zero LapTime.
void addToLap(TLapTimes &lap, TSectionTimes &entry, const TSectionData &section)
{
    if (section.Type != QStringLiteral("S"))
        return;
    lap.LapTime += entry.SectionTime;
    entry.ElapsedTime = lap.LapTime;
}

void seedSectionTimes(TTrackData &track, const IniFile &definition, const IniFile &defaultLap)
{
    const int count = int(track.SectionList.size());
    SectionDefaults.setLength(count);
    IdealLap.Sections.setLength(count);
    ReferenceLap.Sections.setLength(count);
    // The sums are built up by addToLap, so without this reset each rebuild would add another lap
    // on top.
    ReferenceLap.LapTime = 0;
    for (TClassLeader &leader : ClassLeaders) {
        leader.ClassReferenceLap.Sections.setLength(count);
        leader.ClassReferenceLap.LapTime = 0;
    }

    for (int i = 0; i < count; ++i) {
        TSectionData &sec = track.SectionList[i];
        // Skipped sections still hold their index, which keeps the lap entries parallel to
        // SectionList.
        if (!IsNamedSection(sec))
            continue;
        const qint64 at50 = timeAtSpeed(sec.Length, 50);
        SectionDefaults[i].Section = sec.Name;
        // The default is the time at 250 mph, 14400 ms for a mile, whereas the laps below fall
        // back to the much slower 50 mph time.
        SectionDefaults[i].SectionTime =
            roundTicks(sec.Length / MilesPerSecondAt250 * 1000 * LiveSessionInfo.TicksPerMs);
        // An alias that differs from the name was set elsewhere and is kept; otherwise the
        // definition supplies one, or the name itself.
        if (sec.Alias.isEmpty() || sec.Alias == sec.Name)
            sec.Alias = definition.readString(QStringLiteral("Alias"), sec.Name, sec.Name);
        sec.X = definition.readInteger(sec.Name, QStringLiteral("X"), 0);
        sec.Y = definition.readInteger(sec.Name, QStringLiteral("Y"), 0);

        TSectionTimes &ideal = IdealLap.Sections[i];
        ideal.Lap = -1;
        ideal.Section = sec.Name;
        ideal.SectionTime = at50;

        TSectionTimes &reference = ReferenceLap.Sections[i];
        reference.Lap = -1;
        reference.Section = sec.Name;
        reference.SectionTime = defaultLap.readInt64(sec.Name, QStringLiteral("SectionTime"), at50);
        addToLap(ReferenceLap, reference, sec);

        for (TClassLeader &leader : ClassLeaders) {
            TSectionTimes &classEntry = leader.ClassReferenceLap.Sections[i];
            classEntry.Section = sec.Name;
            // Class times sit under the section's name with the class as key, beside the general
            // SectionTime.
            classEntry.SectionTime = defaultLap.readInt64(sec.Name, leader.Class, at50);
            addToLap(leader.ClassReferenceLap, classEntry, sec);
        }
    }
}

void seedTimesToLines(TTrackData &track, const IniFile &definition, const IniFile &defaultLap)
{
    const int count = int(track.TimeLines.size());
    ReferenceLap.Crossings.setLength(count);
    for (TClassLeader &leader : ClassLeaders)
        leader.ClassReferenceLap.Crossings.setLength(count);
    for (int i = 0; i < count; ++i) {
        TTimeLine &line = track.TimeLines[i];
        // A label position missing from the definition keeps its present value, unlike the section
        // labels, which go back to 0.
        line.TempLocation_X =
            definition.readInteger(line.Name, QStringLiteral("TempLocation_X"), line.TempLocation_X);
        line.TempLocation_Y =
            definition.readInteger(line.Name, QStringLiteral("TempLocation_Y"), line.TempLocation_Y);
        ReferenceLap.Crossings[i].ElapsedTime =
            defaultLap.readInt64(line.Name, QStringLiteral("TimeToLine"), 0);
        for (TClassLeader &leader : ClassLeaders)
            leader.ClassReferenceLap.Crossings[i].ElapsedTime =
                defaultLap.readInt64(line.Name, leader.Class, 0);
    }
}

// The control line indexes use 0 for a missing line, so 0 can mean either the first line or none.
int indexOrZero(int index)
{
    return index < 0 ? 0 : index;
}

void setControlLines(TTrackData &track, double chainEnd)
{
    track.ControlLineIndex = indexOrZero(FindTimeLine(track, track.ControlLine, false));
    track.PitControlLineIndex = indexOrZero(FindTimeLine(track, track.PitControlLine, false));
    // The fallback overwrites the shared setting, so later rebuilds start from "L2" as well. The
    // track may lack that section too, which leaves PitEntryPointIndex negative.
    if (FindNamedSection(track, PitLaneSectionName) < 0)
        PitLaneSectionName = QStringLiteral("L2");
    PitLaneStartIndex = FindTimeLine(track, PitInTimeline, false);
    PitLaneEndIndex = FindTimeLine(track, PitOutTimeline, false);
    PitEntryPointIndex = FindNamedSection(track, PitLaneSectionName);

    // Stint lines the track lacks are appended with an unknown distance. Appending at the end
    // leaves the indexes found above valid, and looking up afresh each time adds a label used for
    // both ends only once.
    for (const QString &stintLine : {StintStartLine, StintEndLine}) {
        if (!stintLine.isEmpty() && FindTimeLine(track, stintLine, false) < 0) {
            TTimeLine line{};
            line.Name = stintLine;
            line.LapDistance = -1;
            track.TimeLines.append(line);
        }
    }

    track.OutLapIndex = FindNamedSection(track, track.OutLap);
    track.InLapIndex = FindNamedSection(track, track.InLap);
    // A 2.5 mile track gives 36000 ms before scaling to ticks.
    track.MinimumLapTime =
        SaturatingRound<int32_t>(track.TrackLength / 250 * 3600000 * LiveSessionInfo.TicksPerMs);

    // With any of the three unknown, the flag keeps its earlier value.
    if (PitEntryPointIndex >= 0 && PitLaneStartIndex >= 0 && PitLaneEndIndex >= 0) {
        const auto trackEquivalent = [](QString pitLine) {
            const int p = pitLine.indexOf(u'P');
            if (p >= 0)
                pitLine[p] = u'T';
            return pitLine;
        };
        // The track lines level with the pit ends are found by turning the first P into T, so "P1"
        // looks for "T1". If the exit lies at 300 m and the entry at 4800 m, the lane spans
        // start/finish. A missing entry line counts as the chain's end, and a missing exit line
        // sets the flag.
        const int in = FindTimeLine(track, trackEquivalent(PitInTimeline), false);
        const int out = FindTimeLine(track, trackEquivalent(PitOutTimeline), false);
        const double reference = in >= 0 ? track.TimeLines[in].LapDistance : chainEnd;
        track.PitCrossesStartFinish = out < 0 || track.TimeLines[out].LapDistance <= reference;
    }

    // The test also rules out an empty list, and ControlLineIndex is either found or 0, so both
    // accesses stay in range.
    if (track.PitControlLineIndex < int(track.TimeLines.size())) {
        TTimeLine &pitControl = track.TimeLines[track.PitControlLineIndex];
        pitControl.TrackLine = track.ControlLine;
        pitControl.LapDistance = track.TimeLines[track.ControlLineIndex].LapDistance;
    }
}

// Moves a lap's section times to the positions of their sections in the new order, lengthening the lap's
// entries where a section now stands beyond them; times of sections the track no longer has are dropped.
// Entries are placed by name rather than swapped pairwise, so two times moving past each other cannot push
// one of them out. Written back element by element: copies of the lap share its entries (unless the lap
// had to grow).
void reseatSectionTimes(const TTrackData &track, TLapTimes &lap)
{
    auto &entries = lap.Sections;
    const int entryCount = int(entries.size());
    const int trackCount = int(track.SectionList.size());
    // Moves are made in a copy, so the old entries stay readable by index until the final
    // write-back.
    std::vector<TSectionTimes> placed(entries.begin(), entries.end());
    std::vector<int> moving;
    // First pass: entries in the wrong place are noted and their slots emptied before anything is
    // placed. When A, B, C becomes A, C, B, slots 1 and 2 are both free by the time B goes to 2
    // and C to 1.
    for (int k = 0; k < entryCount; ++k) {
        const QString trackName = k < trackCount ? track.SectionList[k].Name : QString();
        if (entries[k].Section.isEmpty() ||
            (k < trackCount && (trackName.isEmpty() || entries[k].Section == trackName)))
            continue;
        moving.push_back(k);
        placed[std::size_t(k)] = TSectionTimes{};
    }
    for (int k : moving) {
        const int m = FindSection(track, entries[k].Section);
        if (m < 0)
            continue;
        if (m >= int(placed.size()))
            placed.resize(std::size_t(m) + 1);
        // An occupied slot keeps its time, so of two entries with the same section name the first
        // one placed stays.
        if (placed[std::size_t(m)].Section.isEmpty())
            placed[std::size_t(m)] = entries[k];
    }
    if (placed.size() > std::size_t(entryCount))
        entries.setLength(qsizetype(placed.size()));
    for (qsizetype k = 0; k < entries.size(); ++k)
        entries[k] = placed[std::size_t(k)];
}

// Every lap record of a car: its laps (the lap in progress too), its laps by time, its lap copies and
// averages; not its best sections, whose entries bear the car's number and are derived anew.
struct ReseatLapRecords
{
    const TTrackData &track;

    // Called once per field by TCompetitorInfo::fields. The field's type picks the branch at
    // compile time, and BestSections, being a TLapTimes as well, can be told apart only by its
    // name.
    template <class F> void operator()(int, const char *name, F &value)
    {
        if constexpr (std::is_same_v<F, TLapTimes>) {
            if (std::strcmp(name, "BestSections") != 0)
                reseatSectionTimes(track, value);
        } else if constexpr (std::is_same_v<F, TLapTimesArray>) {
            for (TLapTimes &lap : value)
                reseatSectionTimes(track, lap);
        }
    }
};

// For each car the old bests are zeroed, the laps are reseated, and the bests are recalculated
// last, because that step needs the laps in the new section order.
void reseatCompetitors(const TTrackData &track)
{
    TheoreticalBestLap.Sections.clear();
    ReseatLapRecords reseat{track};
    for (TCompetitorInfo &competitor : LiveCompetitors) {
        try {
            UpdateCurrentSection(competitor);
            for (TSectionTimes &best : competitor.BestSections.Sections)
                best.SectionTime = 0;
            TCompetitorInfo::fields(reseat, competitor);
            RecalculateBestSection(competitor, -1);
        } catch (...) {
            // One competitor's broken laps must not keep the others on the old section order.
        }
    }
}

void clearStaleTrackTemperatures(TTrackData &track)
{
    const double now = nowAsDateTime();
    for (TTimeLine &line : track.TimeLines) {
        // A TrackTempTime of 0 means no reading, so such lines are left alone.
        if (line.TrackTempTime > 0 && now - line.TrackTempTime > FiveMinutes) {
            line.TrackTemp = 0;
            line.TrackTempTime = 0;
        }
    }
}

} // namespace

QString DefaultLapFileName(const QString &trackName)
{
    // Only the track name is sanitized. DataFolder keeps its path characters and must end in a
    // separator, since none is added here.
    return DataFolder + SanitizeFileName(trackName) + QStringLiteral("_DefaultLap.lap");
}

void ApplyTrackReferences(TTrackData &track, double chainEnd)
{
    {
        const QString definitionName = TrackDefinitionFileName();
        const IniFile definition(definitionName, IniFile::Mode::InMemory);
        const IniFile defaultLap(DefaultLapFileName(track.TrackName), IniFile::Mode::InMemory);
        seedSectionTimes(track, definition, defaultLap);
        seedTimesToLines(track, definition, defaultLap);
    }
    setControlLines(track, chainEnd);
    reseatCompetitors(track);
    clearStaleTrackTemperatures(track);
    // The rebuilt sections differ from what was last written, so they are marked as still to be
    // saved.
    track.SavedToSession = false;
}
