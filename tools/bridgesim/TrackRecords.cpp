/*
 * Describes a track layout as a flat list of JSON records that refer to each other by id.
 * trackRecords() walks the layout's timelines and sections and hands each object to makeRecord().
 * Ids are derived from positions in track.timelines and track.sections, so a loop named by a
 * segment or section is the one sent for that timeline. sectionChain() picks the sections that
 * become segments, and the same two chains later give the order of the sequences.
 */
#include "bridgesim/TrackRecords.h"

#include "bridgesim/RaceIds.h"

#include <QJsonArray>

namespace bridgesim {

using feedsim::MetresPerMile;
using feedsim::SimTime;
using feedsim::TrackLayout;
using feedsim::TrackSection;

namespace {

QString text(const QByteArray &bytes)
{
    // Latin-1 maps one byte to one character, so no name can fail to decode; byte E9 becomes é.
    return QString::fromLatin1(bytes);
}

double miles(double metres)
{
    return metres / MetresPerMile;
}

// "Kestrel Motor Speedway" gives "KMS".
QString initials(const QByteArray &name)
{
    QString letters;
    // Two blanks in a row make split() return an empty word, and front() must not be called on
    // one.
    for (const QByteArray &word : name.split(' '))
        if (!word.isEmpty())
            letters.append(QLatin1Char(word.front()));
    return letters;
}

bool isSpeedTrap(const TrackSection &section)
{
    return section.name.startsWith('T');
}

// The sections that lead from `from` to `to` one after the other, each the shortest that starts where the
// last one ended: on the track S1, S2, ... around the lap; in the pit lane from the pit entry to its exit.
QList<int> sectionChain(const TrackLayout &track, const QByteArray &from, const QByteArray &to, bool pitLane)
{
    // The chain may stop short of `to`: when no section fits, the part found so far is returned.
    QList<int> chain;
    QByteArray at = from;
    // A chain can't use more sections than there are, so this bound ends the search if the
    // sections run in a circle that misses `to`.
    while (chain.size() < track.sections.size()) {
        int next = -1;
        for (int s = 0; s < track.sections.size(); ++s) {
            const TrackSection &section = track.sections[s];
            // A section that starts and ends on the same timeline, such as a whole lap, would
            // close the chain at once and hide the parts it consists of.
            if (section.start != at || section.start == section.end || isSpeedTrap(section))
                continue;
            // The chain stays on its own side of the pit wall, judged by where a section ends. The
            // target is exempt, so the last pit section may end on a timeline that isn't marked as
            // pit.
            if (track.timeline(section.end).pit != pitLane && section.end != to)
                continue;
            // Sections may span several others. With S1 from A to B and a longer one from A to C,
            // S1 is taken and B can be the next start. Of two equal lengths the earlier in the
            // list stays.
            if (next < 0 || section.length < track.sections[next].length)
                next = s;
        }
        if (next < 0)
            break;
        chain.append(next);
        at = track.sections[next].end;
        // The target is tested after a section is added, not before, because for the lap `from`
        // and `to` are the same line and the chain would otherwise stay empty.
        if (at == to)
            break;
    }
    return chain;
}

QJsonObject segmentOrder(const QList<int> &segments)
{
    // The segment id is the key and its place the value, since a JSON object doesn't keep the
    // order of insertion: the chain 4, 0 gives segment 4 place 0 and segment 0 place 1.
    QJsonObject order;
    for (int position = 0; position < segments.size(); ++position)
        order.insert(QString::number(ids::segment(segments[position])), position);
    return order;
}

} // namespace

const QList<QByteArray> &trackRecordTypes()
{
    static const QList<QByteArray> types = {"Track",    "Loop",       "Segment",      "Section",
                                            "Sequence", "TrackIndex", "TrackSolution"};
    return types;
}

QList<TimedRecord> trackRecords(const TrackLayout &track, SimTime time)
{
    QList<TimedRecord> records;
    // The records share one time, so their place in the list is what tells their order.
    const auto add = [&](const char *type, const QJsonObject &json) {
        records.append(makeRecord(time, 0, type, json));
    };
    const double lapMiles = track.lengthMiles;

    add("Track", {{"Id", ids::Track},
                  {"Name", text(track.name)},
                  {"ShortName", initials(track.name)},
                  {"TrackType", track.type == "O" ? 0 : 1},
                  {"TrackLength", lapMiles},
                  {"TimeZoneOffset", 0}});

    for (int i = 0; i < track.timelines.size(); ++i) {
        const feedsim::TrackTimeline &line = track.timelines[i];
        add("Loop", {{"Id", ids::loop(i)},
                     {"Name", text(line.name)},
                     {"Description", text(line.name)},
                     {"OrbitsTimelineId", 0},
                     {"Order", i},
                     {"TwoWayId", 0},
                     {"DistanceFromSF", miles(line.distance)},
                     {"IsOnline", true},
                     {"IsInPit", line.pit},
                     {"IsLapCounter", line.name == track.controlLine},
                     {"IsFirstAfterPits", line.name == track.pitOut},
                     {"IsBlendLine", false},
                     {"IsPitCounter", line.name == track.pitControlLine},
                     {"IsPitIn", line.name == track.pitIn},
                     {"IsPitOut", line.name == track.pitOut},
                     {"IsPublic", true}});
    }

    // Segments are the sections that cut the lap and the pit lane without overlap; the program finds each
    // segment's section by its two loops.
    const QList<int> lap = sectionChain(track, track.controlLine, track.controlLine, false);
    const QList<int> pitLane = sectionChain(track, track.pitIn, track.pitOut, true);
    // Segment ids use the index into track.sections, not the place in the chain, so a segment and
    // a section with the same index describe the same stretch.
    for (int s : lap + pitLane) {
        const TrackSection &section = track.sections[s];
        add("Segment", {{"Id", ids::segment(s)},
                        {"TrackId", ids::Track},
                        {"Name", text(section.name)},
                        {"Description", text(section.start + " to " + section.end)},
                        {"EntryLoopId", ids::loop(track.timelineIndex(section.start))},
                        {"ExitLoopId", ids::loop(track.timelineIndex(section.end))},
                        {"Length", miles(section.length)}});
    }

    // Here the whole list is sent, including the speed traps and whole-lap sections that the
    // chains leave out.
    for (int s = 0; s < track.sections.size(); ++s) {
        const TrackSection &section = track.sections[s];
        add("Section", {{"Id", ids::section(s)},
                        {"TrackSolutionId", ids::TrackSolution},
                        {"Name", text(section.name)},
                        {"Description", text(section.name)},
                        {"EntryLoopId", ids::loop(track.timelineIndex(section.start))},
                        {"ExitLoopId", ids::loop(track.timelineIndex(section.end))},
                        {"Length", miles(section.length)},
                        {"Order", s},
                        {"LapSection", section.name == "LAP"},
                        // The program marks a section whose UseSpeed is off as a speed section.
                        {"UseSpeed", !isSpeedTrap(section)},
                        {"Public", true}});
    }

    // The sequences refer to segments by id, so they come after the segments and are built from
    // the same two chains.
    add("Sequence", {{"Id", ids::TrackSequence},
                     {"TrackSolutionId", ids::TrackSolution},
                     {"Name", "Track"},
                     {"Description", "Lap"},
                     {"Weight", 1},
                     {"SegmentOrder", segmentOrder(lap)}});
    add("Sequence", {{"Id", ids::PitSequence},
                     {"TrackSolutionId", ids::TrackSolution},
                     {"Name", "Pits"},
                     {"Description", "Pit lane"},
                     {"Weight", 1},
                     {"SegmentOrder", segmentOrder(pitLane)}});

    for (int i = 0; i < track.timelines.size(); ++i) {
        const QString name = text(track.timelines[i].name);
        // The Id counts from 1 and is text, while OrderId counts from 0: the first timeline has
        // "1" and 0.
        add("TrackIndex", {{"Id", QString::number(i + 1)},
                           {"LoopId", ids::loop(i)},
                           {"Name", name},
                           {"TimelineName", name},
                           {"OrderId", i}});
    }

    add("TrackSolution", {{"Id", ids::TrackSolution},
                          {"TrackId", ids::Track},
                          {"Name", "Default"},
                          {"Description", text(track.name)},
                          {"Length", lapMiles},
                          {"Active", true},
                          {"LapCounter", QJsonArray{ids::loop(track.timelineIndex(track.controlLine)),
                                                    ids::loop(track.timelineIndex(track.pitControlLine))}}});
    return records;
}

} // namespace bridgesim
