/*
 * Rebuilds the derived layout of a track: from section names, labels and lengths it works out
 * timeline distances, section types, speed traps, lap order, track lines and section counts.
 * BuildTrackSections runs the steps in a fixed order, because the filling passes build on
 * distances placed before them, the chain walk then renumbers the lap, and sorting needs the
 * result. Section lengths are in miles, while start, end and line distances are in metres. Besides
 * the record passed in, a rebuild writes globals such as the pit timeline names and
 * SectionDefaults.
 */
#include "session/TrackModel.h"

#include "common/AsciiCase.h"
#include "session/ModelGlobals.h"
#include "session/TimelineOrder.h"
#include "session/TrackLookups.h"
#include "session/TrackReference.h"
#include "session/TrackSettings.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const QString StopTime = QStringLiteral("STOPTIME");

template <class T> void insertAt(DynArray<T> &list, int position, const T &item)
{
    // The list first grows by one item, then the items from `position` on shift up starting at the
    // back, so none is overwritten before it has moved. The position must lie between 0 and the
    // old size.
    list.setLength(list.size() + 1);
    std::move_backward(list.begin() + position, list.end() - 1, list.end());
    list[position] = item;
}

double milesToMetres(double miles)
{
    return miles * MetresPerMile;
}

// The rebuild works on the record it is given, with the lookup rules of the global track.
struct Rebuild
{
    TTrackData &track;
    // The timelines whose distance the track came with (a timeline message, an earlier rebuild): the
    // rebuild gives them back, so that rebuilding a rebuilt track changes nothing.
    std::vector<bool> given;

    int section(const QString &name) const { return FindSection(track, name); }
    int timeLine(const QString &name) const { return FindTimeLine(track, name, false); }
    double &distance(int timeLine) { return track.TimeLines[timeLine].LapDistance; }
    int sectionCount() const { return int(track.SectionList.size()); }
    // Without a track length this gives 0, which turns wrapping off, since WrapDownToLimit leaves
    // a distance alone when the lap is not above 0.
    double lapMetres() const { return track.TrackLength > 0 ? track.TrackLengthMetres : 0.0; }

    // "Wrapped down" and "reduced while above the lap length": the same bounded arithmetic.
    double wrapped(double metres) const { return WrapDownToLimit(metres, lapMetres(), lapMetres()); }
    // Lines appended during the rebuild lie beyond the end of `given` and so count as not given.
    // The flags go by index and fit only until the timelines are sorted.
    bool isGiven(int timeLine) const { return timeLine < int(given.size()) && given[std::size_t(timeLine)]; }

    void addSectionLines(const TSectionData &sec);
    void appendBlendLines();
    void appendBlendLine(const QString &name, const QString &sameDistanceAs);
    void fillFromKnownEnd(TSectionData &sec, int s, int e, bool keepLogicalLines);
    void fillFromKnownStart(TSectionData &sec, int s, int e, bool keepLogicalLines);
    void classifyPhysical(TSectionData &sec, int &plain, int &logical);
    void fillRemaining(TSectionData &sec);
    double walkChain();
    // Brings section start distances within the lap; moves the sections into lap order when `move`.
    void orderSections(double slack, bool move);
    void orderTimeLines();
    void insertStopTime();
    void measureCustomSections();
};

// A track message brings sections without timelines: each section's lines are added at an unknown
// distance for the later passes to place. Both lines of the pit lane lie in the pit.
void Rebuild::addSectionLines(const TSectionData &sec)
{
    const bool pitLane = sec.Type == QStringLiteral("P");
    for (const QString &name : {sec.Start, sec.End}) {
        // The size tells a line made here from one that was found: only a new line gets its Pit
        // flag from the section, and an existing line keeps its own.
        const qsizetype before = track.TimeLines.size();
        const int line = FindTimeLine(track, name, true);
        if (line >= 0 && track.TimeLines.size() > before)
            track.TimeLines[line].Pit = pitLane;
    }
}

void Rebuild::appendBlendLines()
{
    if (!BlendLine.isEmpty() && timeLine(BlendLine) < 0)
        appendBlendLine(BlendLine, BlendTrack);
    // When both lines were absent, this one copies its distance from the line just appended, so
    // both share -1 until a later pass places them.
    if (!BlendTrack.isEmpty() && timeLine(BlendTrack) < 0)
        appendBlendLine(BlendTrack, BlendLine);
}

void Rebuild::appendBlendLine(const QString &name, const QString &sameDistanceAs)
{
    TTimeLine line{};
    line.Name = name;
    line.TrackLine = BlendTrack;
    const int other = timeLine(sameDistanceAs);
    line.LapDistance = other >= 0 ? distance(other) : -1.0;
    line.Active = 1;
    track.TimeLines.append(line);
}

// In the backward pass, sections named "L..." (logical, pit lane) do not place their lines.
void Rebuild::fillFromKnownEnd(TSectionData &sec, int s, int e, bool keepLogicalLines)
{
    if (e < 0 || distance(e) <= -1)
        return;
    sec.LapDistance = distance(e);
    sec.StartDistance = sec.LapDistance - milesToMetres(sec.Length);
    // A section that crosses the control line starts near the end of the lap: with a lap of 4000
    // m, an end at 300 m and a length of 500 m, the start is -200 m and becomes 3800 m.
    if (sec.StartDistance < 0)
        sec.StartDistance += track.TrackLengthMetres;
    if (s >= 0 && distance(s) < 0 && !(keepLogicalLines && sec.Name.startsWith(u'L')))
        distance(s) = sec.StartDistance;
}

void Rebuild::fillFromKnownStart(TSectionData &sec, int s, int e, bool keepLogicalLines)
{
    // Only a section whose end is still unknown is filled from its start, so a result of
    // fillFromKnownEnd stands. A section as long as the lap or longer is left alone.
    if (s < 0 || distance(s) <= -1 || sec.LapDistance >= 0 || !(track.TrackLength > sec.Length))
        return;
    sec.StartDistance = distance(s);
    sec.LapDistance = wrapped(distance(s) + milesToMetres(sec.Length));
    if (e >= 0 && distance(e) < 0 && !(keepLogicalLines && sec.Name.startsWith(u'L')))
        distance(e) = sec.LapDistance;
}

void Rebuild::classifyPhysical(TSectionData &sec, int &plain, int &logical)
{
    const QString upper = toUpperAscii(sec.Name);
    // These names begin with S too but keep the type they came with and enter neither count.
    if (!sec.Name.startsWith(u'S') || sec.Name == QStringLiteral("S/T") || upper == QStringLiteral("SPD") ||
        upper == QStringLiteral("SPS") || upper == StopTime)
        return;
    // Parts are looked up by adding A, B and so on to the name, up to the first gap. With S1A and
    // S1B present, S1 becomes "L" and both parts "S". With S1A alone, or with S1A and S1C, only
    // one part is found and S1 is a plain "S".
    QList<int> parts;
    for (char16_t suffix = u'A'; parts.size() < sectionCount(); ++suffix) {
        const int part = section(sec.Name + QChar(suffix));
        if (part < 0)
            break;
        parts.append(part);
    }
    if (parts.size() < 2) {
        sec.Type = QStringLiteral("S");
        ++plain;
        return;
    }
    sec.Type = QStringLiteral("L");
    ++logical;
    for (int part : parts)
        track.SectionList[part].Type = QStringLiteral("S");
}

bool isSpeedTrapName(const QString &name)
{
    if (name == QStringLiteral("TSF") || name == QStringLiteral("SFT") || name == QStringLiteral("S/T") ||
        toUpperAscii(name) == QStringLiteral("SPD") || name.startsWith(u'T'))
        return true;
    // The search gives the first T, which must be the third character: "I1T" is a trap name, while
    // "ATT" is not, as its first T is at index 1.
    return name.size() == 3 && (name.startsWith(u'P') || name.indexOf(u'T') == 2);
}

void Rebuild::fillRemaining(TSectionData &sec)
{
    const int s = timeLine(sec.Start);
    const int e = timeLine(sec.End);
    const double length = milesToMetres(sec.Length);
    const bool shorterThanLap = track.TrackLength > sec.Length;
    const auto intoLap = [&](double metres) {
        if (metres < 0)
            metres += track.TrackLengthMetres;
        return wrapped(metres);
    };
    // The section takes over a line's distance only where its own is still unknown, so values from
    // earlier passes stay.
    const auto fillFromLines = [&] {
        if (sec.LapDistance < 0)
            sec.LapDistance = distance(e);
        if (sec.StartDistance < 0)
            sec.StartDistance = distance(s);
    };
    // When just one of the two lines is placed, it places the other: the end lies one section
    // length after the start, or the start one length before the end, brought into the lap.
    if (s >= 0 && e >= 0 && shorterThanLap && distance(s) > -1 && distance(e) < 0) {
        distance(e) = intoLap(distance(s) + length);
        fillFromLines();
    }
    if (s >= 0 && e >= 0 && shorterThanLap && distance(s) < 0 && distance(e) > 0) {
        distance(s) = intoLap(distance(e) - length);
        fillFromLines();
    }
    if (e >= 0 && distance(e) > -1 && sec.LapDistance < 0)
        sec.LapDistance = distance(e);
    if (s >= 0 && distance(s) > -1 && sec.LapDistance < 0 && shorterThanLap)
        sec.LapDistance = distance(s) + length;
    if (lapMetres() > 0) {
        const double roundedLap = std::nearbyint(track.TrackLengthMetres);
        // Whole metres are compared, so an end a fraction past the lap stays where it is. With a
        // lap of 4000.3 m, 4000.4 rounds to 4000 and is kept, while 4300 is wrapped to 299.7.
        if (std::nearbyint(sec.LapDistance) > roundedLap) {
            sec.LapDistance = WrapDownToLimit(sec.LapDistance, lapMetres(), roundedLap + 0.5);
            // A wrapped value can still round up: for a lap of 4001 m the limit is 4001.5, which
            // rounds to 4002 under the default rounding, so one more lap comes off.
            if (std::nearbyint(sec.LapDistance) > roundedLap)
                sec.LapDistance -= track.TrackLengthMetres;
        }
    }
    if (s >= 0 && distance(s) > -1 && sec.StartDistance < 0)
        sec.StartDistance = distance(s);
    sec.StartDistance = wrapped(sec.StartDistance);
}

// Numbers the lap along the chain of physical sections from the control line; returns the distance reached.
// A line the track came with keeps its distance and the numbering goes on from it.
double Rebuild::walkChain()
{
    // A section is a link of the chain only if other named sections start or end at both of its
    // labels. Sections of type "T" are exempt from this test.
    const auto usedByOther = [&](const QString &label, const TSectionData &self) {
        return std::any_of(track.SectionList.begin(), track.SectionList.end(),
                           [&](const TSectionData &other) {
                               return &other != &self && IsNamedSection(other) &&
                                      (other.Start == label || other.End == label);
                           });
    };
    double running = 0;
    QString label = track.ControlLine;
    // The number of steps is bounded by the number of sections, so labels that form a loop without
    // the control line cannot keep the walk going.
    for (int step = 0; step < sectionCount(); ++step) {
        int chosen = -1;
        for (int i = 0; i < sectionCount(); ++i) {
            const TSectionData &sec = track.SectionList[i];
            if (!IsNamedSection(sec) || sec.Start != label || sec.Start.startsWith(u'P') ||
                sec.End.startsWith(u'P'))
                continue;
            if (sec.Type != QStringLiteral("T") &&
                !(usedByOther(sec.Start, sec) && usedByOther(sec.End, sec)))
                continue;
            // Among the candidates from one label the shortest wins, and on equal length the
            // earlier one. If S1 of 1.0 miles and S1A of 0.4 miles both start here, the walk
            // follows S1A, so it goes through the parts rather than the whole.
            if (chosen < 0 || sec.Length < track.SectionList[chosen].Length)
                chosen = i;
        }
        if (chosen < 0)
            break;
        TSectionData &sec = track.SectionList[chosen];
        const int s = timeLine(sec.Start);
        const int e = timeLine(sec.End);
        if (s < 0 || e < 0)
            break;
        if (isGiven(s))
            running = distance(s);
        else
            distance(s) = running;
        sec.StartDistance = running;
        running += milesToMetres(sec.Length);
        // The control line is both the start and the end of the lap. A line not given is set to 0,
        // while the section that closes the lap ends at the full lap length, so its end lies after
        // its start.
        if (sec.End == track.ControlLine) {
            if (!isGiven(e))
                distance(e) = 0;
            sec.LapDistance = track.TrackLengthMetres;
            break;
        }
        // If the lengths add up to 1200 m but the line came with 1210 m, the section ends at 1210
        // and the next one counts on from there.
        if (isGiven(e))
            running = distance(e);
        else
            distance(e) = running;
        sec.LapDistance = running;
        label = sec.End;
    }
    return running;
}

void Rebuild::orderSections(double slack, bool move)
{
    auto &sections = track.SectionList;
    for (int i = 1; i < sectionCount(); ++i) {
        if (!IsNamedSection(sections[i]))
            continue;
        const int s = timeLine(sections[i].Start);
        if (s >= 0)
            distance(s) = WrapDownToLimit(distance(s), lapMetres(), lapMetres() + slack);
        // A start line that is missing or not placed gives -1, which sorts the section before
        // those with a known start.
        sections[i].StartDistance = s >= 0 && distance(s) > -1 ? distance(s) : -1.0;
        // This is an insertion sort: the section moves down until the one before it no longer
        // belongs after it. At the same start the shorter goes first, so S1A comes before S1, and
        // full ties keep their order.
        for (int j = i; move && j > 0; --j) {
            const TSectionData &before = sections[j - 1];
            const TSectionData &moving = sections[j];
            const bool after =
                before.StartDistance > moving.StartDistance ||
                (before.StartDistance == moving.StartDistance && before.Length > moving.Length);
            if (!after)
                break;
            std::swap(sections[j - 1], sections[j]);
        }
    }
}

void Rebuild::orderTimeLines()
{
    auto &lines = track.TimeLines;
    const double lap = lapMetres();
    // With a lap of 4000 m, -200 becomes 3800 and 4300 becomes 300. A line at exactly 4000 stays
    // there and is not folded to 0.
    if (lap > 0) {
        for (TTimeLine &line : lines) {
            if (line.LapDistance < 0) {
                line.LapDistance = std::fmod(line.LapDistance, lap);
                if (line.LapDistance < 0)
                    line.LapDistance += lap;
            } else if (line.LapDistance > lap) {
                line.LapDistance = std::fmod(line.LapDistance, lap);
            }
        }
    }
    // Among lines at one distance, track lines go before pit lines ("P" in the name); pit lines keep their
    // order, so rebuilding a rebuilt track changes nothing. Crossings already held move with their lines.
    ReorderTimeLines(track, SortedLineOrder(int(lines.size()), [&lines](int moving, int other) {
                         const TTimeLine &before = lines[other];
                         return before.LapDistance > lines[moving].LapDistance ||
                                (before.LapDistance == lines[moving].LapDistance &&
                                 before.Name.contains(u'P') && !lines[moving].Name.contains(u'P'));
                     }));
}

void Rebuild::insertStopTime()
{
    // A track rebuilt before already has the section, and a second one would shift the later
    // indexes again.
    if (section(StopTime) >= 0)
        return;
    int position = 1;
    // The search runs from the back, so the new section goes right after the last one that starts
    // at the pit control line, or to index 1 when there is none.
    for (int i = sectionCount() - 1; i >= 0; --i) {
        if (track.SectionList[i].Start == track.PitControlLine) {
            position = i + 1;
            break;
        }
    }
    TSectionTimes defaults{};
    defaults.Section = StopTime;
    // SectionDefaults runs parallel to SectionList by index. It is brought to the same length
    // first and then gets its item at the same position, or the defaults after it would belong to
    // the wrong sections.
    SectionDefaults.setLength(sectionCount());
    insertAt(SectionDefaults, position, defaults);

    TSectionData stop{};
    stop.Name = StopTime;
    stop.Start = PitOutTimeline;
    stop.End = PitOutTimeline;
    stop.StartDistance = -1;
    stop.LapDistance = -1;
    stop.Type = QStringLiteral("P");
    stop.Active = 1;
    insertAt(track.SectionList, position, stop);
    ++track.LSections;
}

void Rebuild::measureCustomSections()
{
    for (TSectionData &sec : track.SectionList) {
        if (!IsNamedSection(sec) || !sec.Type.contains(u'C'))
            continue;
        const int s = timeLine(sec.Start);
        const int e = timeLine(sec.End);
        if (s < 0 || e < 0)
            continue;
        sec.StartDistance = distance(s);
        // An end at 0 means the end of the lap: on a 4000 m lap, a section from 3500 m to 0
        // measures 500 m instead of -3500 m.
        sec.LapDistance = distance(e) == 0 ? track.TrackLengthMetres : distance(e);
        sec.Length = (sec.LapDistance - sec.StartDistance) / MetresPerMile;
        // A length below 0 or above one lap is stored as 0. This includes a section from 3500 m to
        // 200 m, whose difference is negative.
        if (sec.Length < 0 || sec.Length > track.TrackLength)
            sec.Length = 0;
    }
}

} // namespace

bool IsNamedSection(const TSectionData &section)
{
    return !section.Name.isEmpty() && section.Name != StopTime;
}

void MarkSpeedTrap(TTrackData &track, int sectionIndex)
{
    // The copy is taken before the type changes, so the entry in SpeedTraps keeps the section's
    // former type, and distances placed in the section later do not reach it. The index must be
    // valid.
    track.SpeedTraps.append(track.SectionList[sectionIndex]);
    track.SectionList[sectionIndex].Type = QStringLiteral("T");
}

double WrapDownToLimit(double distance, double lapMetres, double limit)
{
    // Closed form of "subtract one lap while above the limit": a tiny lap length cannot stall the rebuild.
    if (!(lapMetres > 0) || !(distance > limit))
        return distance;
    // The result lies above limit - lapMetres and at most at limit. With lap and limit both 4000,
    // 9000 leaves an excess of 1000 and gives 1000, while 8000 leaves none and gives 4000, not 0.
    const double excess = std::fmod(distance - limit, lapMetres);
    return excess == 0 ? limit : limit + excess - lapMetres;
}

void AssignTrackLines(TTrackData &track)
{
    auto &lines = track.TimeLines;
    const int count = int(lines.size());
    const auto isTrackLine = [&](int i) { return !lines[i].Name.contains(u'P'); };
    for (int i = 0; i < count; ++i) {
        TTimeLine &line = lines[i];
        // The line at index 0 counts as a track line whatever its name, which gives `earlier` a
        // fallback when no track line stands before a pit line.
        const bool pit =
            i > 0 && (line.Name.contains(u'P') || (!PitInTimeline.isEmpty() && line.Name == PitInTimeline) ||
                      (!PitOutTimeline.isEmpty() && line.Name == PitOutTimeline));
        if (!pit) {
            line.TrackLine = line.Name;
            continue;
        }
        line.Pit = 1;
        int earlier = 0;
        for (int j = i - 1; j >= 0; --j) {
            if (isTrackLine(j)) {
                earlier = j;
                break;
            }
        }
        int later = -1;
        for (int j = i + 1; j < count; ++j) {
            if (isTrackLine(j)) {
                later = j;
                break;
            }
        }
        int nearest = earlier;
        // The nearer neighbour wins, and the later one on a tie: a pit line at 3900 m between
        // track lines at 3700 m and 4000 m gets the one at 4000 m. After the last track line only
        // the earlier neighbour is left.
        if (later >= 0 && std::abs(lines[later].LapDistance - line.LapDistance) <=
                              std::abs(line.LapDistance - lines[earlier].LapDistance))
            nearest = later;
        line.TrackLine = lines[nearest].Name;
    }
    // The configured blend track overrides the nearest line found above, so this must come after
    // the loop.
    const int blend = FindTimeLine(track, BlendLine, false);
    if (blend >= 0 && !BlendTrack.isEmpty())
        lines[blend].TrackLine = BlendTrack;
    if (&track != &Track)
        return;
    // A car's place on the road is its last line's track line: it follows the new assignment at once, not
    // only at its next crossing.
    const auto follow = [&track](TCompetitorInfo &car) {
        for (TTelemetryData *t : {&car.Telemetry, &car.PrevTelemetry}) {
            if (track.TimeLines.isValidIndex(t->LastTimeLineIndex))
                t->TrackTimeLineIndex = TrackLineIndex(track, t->LastTimeLineIndex);
        }
    };
    for (TCompetitorInfo &car : LiveCompetitors)
        follow(car);
    follow(TeamCar);
}

void BuildTrackSections(TTrackData &track, SectionOrder order)
{
    if (LiveSessionInfo.TicksPerMs == 0)
        LiveSessionInfo.TicksPerMs = 1;
    track.SpeedTraps.clear();
    if (track.TrackLengthMetres <= 0)
        track.TrackLengthMetres = milesToMetres(track.TrackLength);
    if (track.SectionList.isEmpty())
        return;

    Rebuild rebuild{track, {}};
    // The flags are taken before any line is added or filled, so that only distances the track
    // arrived with count as given.
    for (const TTimeLine &line : track.TimeLines)
        rebuild.given.push_back(line.LapDistance > -1);
    auto &sections = track.SectionList;

    // AssignTrackLines and insertStopTime read these timeline names later. When the track has no
    // pit lane section, the names keep their former values.
    PitEntryPointIndex = rebuild.section(PitLaneSectionName);
    if (PitEntryPointIndex >= 0) {
        PitInTimeline = sections[PitEntryPointIndex].Start;
        PitOutTimeline = sections[PitEntryPointIndex].End;
    }
    track.Sections = rebuild.sectionCount();

    for (TSectionData &sec : sections) {
        if (!IsNamedSection(sec))
            continue;
        rebuild.addSectionLines(sec);
        const int s = rebuild.timeLine(sec.Start);
        if (s >= 0 && rebuild.distance(s) > -1) {
            sec.StartDistance = rebuild.distance(s);
            sec.LapDistance = rebuild.wrapped(sec.StartDistance + milesToMetres(sec.Length));
        }
    }

    // This follows the section lines, so a blend line that a section already names is found and
    // not added twice.
    rebuild.appendBlendLines();

    int plain = 0;
    int logical = 0;
    int traps = 0;
    // Going backward, a section placed from its end also places its start line, which is the end
    // of the section before it when the list follows the lap. One known line can thus place a
    // whole run of sections.
    for (int i = rebuild.sectionCount() - 1; i >= 0; --i) {
        TSectionData &sec = sections[i];
        if (!IsNamedSection(sec))
            continue;
        if (sec.LapDistance < 0) {
            const int s = rebuild.timeLine(sec.Start);
            const int e = rebuild.timeLine(sec.End);
            rebuild.fillFromKnownEnd(sec, s, e, true);
            rebuild.fillFromKnownStart(sec, s, e, true);
        }
        rebuild.classifyPhysical(sec, plain, logical);
        // The trap test comes after classifyPhysical so that its type wins: a section named S1T is
        // first set to "S" and then to "T".
        if (isSpeedTrapName(sec.Name)) {
            MarkSpeedTrap(track, i);
            ++traps;
        }
    }

    // Sections still without an end distance get a second try, now from the first one on and with
    // the "L" sections allowed to place their lines too.
    for (TSectionData &sec : sections) {
        if (!IsNamedSection(sec) || sec.LapDistance >= 0)
            continue;
        const int s = rebuild.timeLine(sec.Start);
        const int e = rebuild.timeLine(sec.End);
        rebuild.fillFromKnownEnd(sec, s, e, false);
        rebuild.fillFromKnownStart(sec, s, e, false);
    }

    for (TSectionData &sec : sections) {
        if (IsNamedSection(sec))
            rebuild.fillRemaining(sec);
    }

    // The returned value is the distance as summed along the chain, not forced to the lap length.
    // It is kept for ApplyTrackReferences at the end.
    const double chainEnd = rebuild.walkChain();

    const bool alongTheLap = order == SectionOrder::AlongTheLap;
    // The first pass lets a start lie up to 1 m past the lap, and the second folds it. With a lap
    // of 4000 m, a start at 4000.6 m stays at first, then becomes 0.6 m, and its section is sorted
    // again.
    rebuild.orderSections(1.0, alongTheLap);
    rebuild.orderSections(0.0, alongTheLap);
    if (alongTheLap)
        std::stable_sort(track.SpeedTraps.begin(), track.SpeedTraps.end(),
                         [](const TSectionData &a, const TSectionData &b) {
                             if (a.StartDistance != b.StartDistance)
                                 return a.StartDistance < b.StartDistance;
                             return a.Length < b.Length;
                         });
    else
        std::reverse(track.SpeedTraps.begin(), track.SpeedTraps.end()); // marked from the last section on

    // AssignTrackLines looks for neighbours by index, so the lines must be in lap order first.
    // STOPTIME goes in after the sections are sorted, which leaves it right behind its pit
    // section.
    rebuild.orderTimeLines();
    AssignTrackLines(track);
    rebuild.insertStopTime();

    // A count found in this rebuild replaces the one the track came with. When nothing was found
    // that one stays, and only a missing count falls back to the size of a list.
    if (logical > 0)
        track.LSections = logical;
    if (track.LSections < 1)
        track.LSections = rebuild.sectionCount();
    if (traps > 0)
        track.SPSections = traps;
    if (track.SPSections == 0)
        track.SPSections = int(track.SpeedTraps.size());
    if (plain > 0)
        track.SSections = plain;
    if (track.SSections == 0)
        track.SSections = rebuild.sectionCount();

    // Custom sections take their length from their lines, so they are measured once the lines have
    // been wrapped into the lap.
    rebuild.measureCustomSections();

    ApplyTrackReferences(track, chainEnd);
}
