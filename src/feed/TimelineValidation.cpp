/*
 * Keeps account of which timelines still report and mends the section list around those that do
 * not. ValidateTimelines counts misses, drops lines or takes them back together with the sections
 * they touch, then bridges a dropped track line with a combined section. Inserting that section
 * shifts the section-indexed lists of the cars and reference laps at the same place, so an index
 * keeps meaning the same section in them. ValidateSF works apart from this: it finds the timeline
 * where a car's lap ended and moves the control lines there when they differ.
 */
#include "common/DateTimeValue.h"
#include "common/Saturate.h"
#include "feed/TTimeGear.h"
#include "session/ModelGlobals.h"
#include "session/TrackLookups.h"
#include "session/TrackModel.h"

#include <QCoreApplication>
#include <QThread>

namespace {

constexpr double CombinedSectionMph = 250.0;
constexpr int MinimumMissLimit = 20;

bool touches(const TSectionData &section, const QString &line)
{
    return section.Start == line || section.End == line;
}

// A name that Track does not hold counts as inactive, so a section with an unknown end is not
// taken back.
bool lineIsActive(const QString &name)
{
    const int index = FindTimeLine(Track, name);
    return index >= 0 && Track.TimeLines[index].Active;
}

// The timeline reported again: its sections whose both ends report take part again.
void takeBack(TTimeLine &line)
{
    line.MissCount = 0;
    // Set before the loop, because lineIsActive reads this same flag for the section end that lies
    // on this line.
    line.Active = true;
    for (TSectionData &section : Track.SectionList) {
        if (!touches(section, line.Name) || !lineIsActive(section.Start) || !lineIsActive(section.End))
            continue;
        section.Active = true;
        if (section.Type == QLatin1String("X"))
            section.Type = QStringLiteral("S");
    }
}

// Takes the line out together with the sections that start or end on it. A type containing S
// becomes X, which takeBack turns into S again; a combined section keeps its type C and only loses
// its Active flag.
void drop(TTimeLine &line)
{
    line.Active = false;
    for (TSectionData &section : Track.SectionList) {
        if (!touches(section, line.Name))
            continue;
        section.Active = false;
        if (section.Type.contains(u'S'))
            section.Type = QStringLiteral("X");
    }
}

// The nearest working track timeline from `from` in steps of `step`; timeline 0 when there is none.
int nearestWorking(int from, int step)
{
    // The search leaves out `from` itself and does not wrap. Running off the upper end gives 0, so
    // a bridge after the last working line closes the lap at the first timeline.
    for (int i = from + step; i >= 0 && i < Track.TimeLines.size(); i += step) {
        if (Track.TimeLines[i].Active && !Track.TimeLines[i].Pit)
            return i;
    }
    return 0;
}

// Sections that are inactive count too. A combined section inherits its neighbour's name plus a
// '+', so a bridge grown from an S section is found here on the next pass and not inserted twice.
bool bridged(const QString &start, const QString &end)
{
    for (const TSectionData &section : Track.SectionList) {
        if (section.Name.startsWith(u'S') && section.Start == start && section.End == end)
            return true;
    }
    return false;
}

// Grows a section-indexed list to `count` entries and opens entry j, moving the entries from j on up.
void insertEntry(DynArray<TSectionTimes> &list, qsizetype count, qsizetype j, const TSectionTimes &entry)
{
    list.setLength(std::max(count, list.size()));
    // Runs from the top down so that each entry is copied before it is overwritten: A, B, C with
    // count 4 and j 1 becomes A, new, B, C.
    for (qsizetype k = list.size() - 1; k > j; --k)
        list[k] = list[k - 1];
    list[j] = entry;
}

// The combined section's time in one lap of a car, from the lap's crossings of its two timelines when
// the lap holds both and the second follows the first.
TSectionTimes lapEntry(const TLapTimes &lap, qsizetype lapIndex, const QString &name, int prev, int next)
{
    TSectionTimes entry;
    entry.Section = name;
    // Lap -1 marks an entry without a time; it stays so on both early returns below.
    entry.Lap = -1;
    const auto &crossings = lap.Crossings;
    if (crossings.size() <= std::max(prev, next))
        return entry;
    const TCrossingInfo &from = crossings[prev];
    const TCrossingInfo &to = crossings[next];
    // A slot counts only when it carries its timeline's name. The time check also leaves the entry
    // unlapped when `next` is timeline 0 and the car crossed it earlier in this lap than `prev`.
    if (from.TimeLine != Track.TimeLines[prev].Name || to.TimeLine != Track.TimeLines[next].Name ||
        to.ElapsedTime < from.ElapsedTime)
        return entry;
    entry.Lap = int32_t(lapIndex);
    entry.StartTime = from.ElapsedTime;
    entry.EndTime = to.ElapsedTime;
    entry.SectionTime = to.ElapsedTime - from.ElapsedTime;
    entry.StartStamp = from.TimeStamp;
    entry.EndStamp = to.TimeStamp;
    entry.OT_Remain = from.OT_Remain;
    entry.OT_Used = to.OT_Remain - from.OT_Remain;
    return entry;
}

// Each list here runs parallel to Track.SectionList. One left out would show the times of the
// neighbouring section from j on.
void insertIntoLists(qsizetype j, const QString &name, int prev, int next)
{
    // Read after the section list has grown, so this is already the new length.
    const qsizetype count = Track.SectionList.size();
    TSectionTimes named;
    named.Section = name;
    TSectionTimes unlapped = named;
    unlapped.Lap = -1;
    for (TCompetitorInfo &competitor : LiveCompetitors) {
        for (qsizetype lap = 0; lap < competitor.LapList.size(); ++lap) {
            TLapTimes &record = competitor.LapList[lap];
            // A lap without section records stays empty instead of being filled with blank
            // entries.
            if (!record.Sections.isEmpty())
                insertEntry(record.Sections, count, j, lapEntry(record, lap, name, prev, next));
        }
        for (TLapTimes *lap : {&competitor.FastLapTimes, &competitor.AverageSections, &competitor.LastOutLap,
                               &competitor.LastInLap, &competitor.BestSections})
            insertEntry(lap->Sections, count, j, unlapped);
    }
    // The best lap's entries name the car that holds each best, so the new one names none.
    insertEntry(TheoreticalBestLap.Sections, count, j, TSectionTimes());
    insertEntry(ReferenceLap.Sections, count, j, named);
    insertEntry(IdealLap.Sections, count, j, named);
    for (TLapTimes &lap : LapTemplate)
        insertEntry(lap.Sections, count, j, named);
}

// Bridges a dropped timeline with a section from the working timeline before it to the one after it.
void insertCombinedSection(int prev, int next)
{
    const TTimeLine &from = Track.TimeLines[prev];
    const TTimeLine &to = Track.TimeLines[next];
    auto &sections = Track.SectionList;
    const qsizetype oldCount = sections.size();
    sections.setLength(oldCount + 1);
    qsizetype j = oldCount;
    // Moves sections up until the last one starting at `from` is just below the gap. With starts
    // A, B, C, D and `from` B, the sections of D and C move to 4 and 3, and the new one goes to 2.
    while (j > 0 && sections[j - 1].Start != from.Name) {
        sections[j] = sections[j - 1];
        --j;
    }
    // The neighbour below serves as template for the fields not set here. When no section starts
    // at `from`, j is 0 and the old first section now lies at index 1; in an empty list the blank
    // entry at 0 is used.
    TSectionData section = sections[j > 0 ? j - 1 : std::min<qsizetype>(1, oldCount)];
    section.Name += u'+';
    section.Start = from.Name;
    section.End = to.Name;
    section.SectionValue = 0;
    section.Active = true;
    section.Type = QStringLiteral("C");
    section.StartDistance = from.LapDistance;
    section.LapDistance = to.LapDistance;
    section.Length = (section.LapDistance - section.StartDistance) / MetresPerMile;
    sections[j] = section;

    TSectionTimes defaults;
    defaults.Section = section.Name;
    // Time to cover the length at the assumed speed, in ticks: half a mile at 250 mph takes 7.2
    // seconds, so 7200 times TicksPerMs.
    defaults.SectionTime = SaturatingRound<int64_t>(section.Length / (CombinedSectionMph / 3600.0) * 1000.0 *
                                                    LiveSessionInfo.TicksPerMs);
    insertEntry(SectionDefaults, sections.size(), j, defaults);
    ++Track.LSections;
    Track.SSections = Track.LSections;
    insertIntoLists(j, section.Name, prev, next);
    ++Track.SSections;
}

} // namespace

// A reference date of 0 stands for the present date. LastSeen must be later than the date; an
// equal one makes the section or line inactive.
void TTimeGear::ValidateSections(double referenceDate)
{
    const double date = referenceDate == 0 ? TodayDateTimeValue() : referenceDate;
    for (TSectionData &section : Track.SectionList)
        section.Active = date < section.LastSeen;
    for (TTimeLine &line : Track.TimeLines)
        line.Active = date < line.LastSeen;
}

void TTimeGear::ValidateTimelines(int t)
{
    if (!OptionBoxes.isChecked(FeedOption::MonitorTimelines) || Track.TimeLines.isEmpty() || t < 1)
        return;
    // The limit grows with the field but not below 20: 5 cars give 8, so 20 holds, while 30 cars
    // give 58. The lower of this limit and MissCountThreshold decides.
    const int missLimit = std::max<int>(MinimumMissLimit, 2 * (int(LiveCompetitors.size()) - 1));
    const int lines = int(Track.TimeLines.size());
    bool changed = false;
    for (int i = 0; i < lines - 1; ++i) {
        TTimeLine &line = Track.TimeLines[i];
        if (line.LastTOD >= t) {
            takeBack(line);
            changed = true;
            continue;
        }
        ++line.MissCount;
        // The Active test lets a line be dropped once, although its miss count goes on rising
        // until it reports again.
        if (line.Active && (line.MissCount > MissCountThreshold || line.MissCount > missLimit)) {
            drop(line);
            changed = true;
        }
    }
    if (!changed)
        return;
    for (int i = 0; i < lines; ++i) {
        const TTimeLine &line = Track.TimeLines[i];
        // Only a line that is its own track line is bridged; one assigned to another track line
        // needs no section of its own.
        if (line.Active || line.TrackLine != line.Name)
            continue;
        const int prev = nearestWorking(i, -1);
        const int next = nearestWorking(i, +1);
        // With B and C both dropped between A and D, each asks for a bridge from A to D. The check
        // is made anew for each line, so it sees a bridge inserted for the one before.
        if (!bridged(Track.TimeLines[prev].Name, Track.TimeLines[next].Name))
            insertCombinedSection(prev, next);
    }
    Track.Sections = int32_t(Track.SectionList.size());
}

void TTimeGear::ValidateSF(const TCompetitorInfo &competitor)
{
    const TTelemetryData &state = competitor.Telemetry;
    const int last = state.LastTimeLineIndex;
    // When the last crossing has the car's elapsed time, the lap ended on that line, and the
    // search through the lap's crossings is not needed.
    if (state.LastCrossingTime == competitor.ElapsedTime && !state.LastLine.isEmpty() &&
        Track.TimeLines.isValidIndex(last)) {
        checkControlLine(last);
        return;
    }
    // A time of 0 means no crossing, so it must not be matched against the crossings below.
    if (competitor.ElapsedTime <= 0 || !competitor.LapList.isValidIndex(competitor.Laps))
        return;
    const auto &crossings = competitor.LapList[competitor.Laps].Crossings;
    for (int i = 0; i < crossings.size() && i < Track.TimeLines.size(); ++i) {
        if (crossings[i].TimeLine == Track.TimeLines[i].Name &&
            crossings[i].ElapsedTime == competitor.ElapsedTime)
            checkControlLine(i);
    }
}

// A lap that ended at timeline `index`: that timeline becomes the control line of its kind.
void TTimeGear::checkControlLine(int index)
{
    const TTimeLine &line = Track.TimeLines[index];
    // A pit line replaces only the pit control line. A track line becomes both, until a lap ending
    // at a pit line separates them again.
    if (line.Pit && line.Name != Track.PitControlLine)
        setControlLines(Track.ControlLine, line.Name);
    else if (!line.Pit && line.Name != Track.ControlLine)
        setControlLines(line.Name, line.Name);
}

void TTimeGear::setControlLines(const QString &line, const QString &pitLine)
{
    if (TrackDefinition.SetTrackControlLines)
        TrackDefinition.SetTrackControlLines(Track, line, pitLine);
    // The windows belong to the application's thread; the input pass may run on a thread of its own.
    auto windows = [services = TrackDefinition] {
        if (services.tabTrackEditorShow)
            services.tabTrackEditorShow();
        if (services.SaveTrackConfiguration)
            services.SaveTrackConfiguration();
        if (services.FixMap)
            services.FixMap();
    };
    // Without an application object, or already on its thread, the work runs at once. Otherwise it
    // is queued and this call returns first; the lambda holds its own copy of the services for
    // that later run.
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || QThread::currentThread() == application->thread())
        windows();
    else
        QMetaObject::invokeMethod(application, windows, Qt::QueuedConnection);
}
