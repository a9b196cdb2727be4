#include "common/Units.h"
#include "feed/FeedFields.h"
#include "feed/FeedText.h"
#include "feed/FeedTimeLines.h"
#include "feed/TTimeGear.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/TimelineOrder.h"
#include "session/TrackLookups.h"
#include "session/TrackModel.h"
#include "session/TrackSettings.h"

#include <cmath>

namespace {

enum Field { TrackLength = 6, Count, FieldCount };

struct Entry
{
    QString label;
    double distance = 0; // metres from the start/finish line of the message
};

// Brings a distance into one lap; fmod, not a loop, so a tiny lap length cannot spin.
double withinLap(double distance, double lap)
{
    if (lap <= 0)
        return distance;
    if (distance < 0)
        distance = std::fmod(distance, lap) + lap;
    if (distance > lap)
        distance = std::fmod(distance, lap);
    return distance;
}

// By distance; at the same distance a line whose label holds "P" goes second. The crossings already held
// move with their lines.
void sortTimeLines()
{
    const DynArray<TTimeLine> &lines = Track.TimeLines;
    ReorderTimeLines(Track, SortedLineOrder(int(lines.size()), [&](int line, int other) {
                         const TTimeLine &before = lines[other];
                         return before.LapDistance > lines[line].LapDistance ||
                                (before.LapDistance == lines[line].LapDistance && before.Name.contains(u'P'));
                     }));
}

void reindexTrack()
{
    Track.ControlLineIndex = std::max(FindTimeLine(Track.ControlLine), 0);
    Track.PitControlLineIndex = std::max(FindTimeLine(Track.PitControlLine), 0);
    Track.InLapIndex = FindSection(Track.InLap);
    Track.OutLapIndex = FindSection(Track.OutLap);
    PitLaneStartIndex = FindTimeLine(PitInTimeline);
    PitLaneEndIndex = FindTimeLine(PitOutTimeline);
}

} // namespace

FeedResult TTimeGear::ProcessTrackTimeline(const QByteArray &message)
{
    using Kind = FeedResult::Kind;
    const QString text = fromFeedText(message);
    if (text == Track.LastTimelineMessage || Track.LastTrackMessage.isEmpty() ||
        Track.LastTrackMessage == u"X")
        return FeedResult(Kind::Nothing);

    const FeedFields head(message, FieldCount);
    int count = 0;
    try {
        count = FieldToInt(head[Count].trimmed(), true);
    } catch (const std::exception &) {
        // An unreadable count is a message without timelines.
    }
    count = std::clamp(count, 0, head.fieldsLeft() / 3);
    if (const std::optional<double> length = head.decimal(TrackLength))
        Track.TrackLength = *length;
    const double lap = Track.TrackLength * MetresPerMile;

    const FeedFields triples(head.rest(), 3 * count);
    QString trackLine;
    QString pitLine;
    double offset = 0;
    QList<Entry> entries;
    for (int i = 0; i < count; ++i) {
        QString label = fromFeedText(triples[3 * i].trimmed());
        const QByteArray kind = triples[3 * i + 1].trimmed();
        const QByteArray distanceField = triples[3 * i + 2].trimmed();
        if (!label.contains(u'*')) {
            if (FindOrAddFeedTimeLine(label, QStringLiteral("ProcessTrackTimeline")) < 0)
                continue;
        } else {
            label.remove(u'*');
            if (FindTimeLine(label) < 0) {
                CrossingStatusText = QStringLiteral("$U SF Line ") + label + QStringLiteral(" not found.");
                Track.LastTimelineMessage.clear();
                return FeedResult(Kind::Nothing);
            }
            (kind == "P" ? pitLine : trackLine) = label;
            CrossingStatusText = QStringLiteral("$U SF Line ") + label + QStringLiteral(" found ") +
                                 fromFeedText(distanceField) + QStringLiteral(" inches from SF.");
        }
        const double inches = [&] {
            try {
                return double(FieldToInt(distanceField, false));
            } catch (const std::exception &) {
                return 0.0;
            }
        }();
        const double metres = inches / InchesPerMile * MetresPerMile;
        if (label == Track.ControlLine)
            offset = -metres;
        entries.append({label, metres});
    }

    for (const Entry &entry : entries) {
        const int index = FindTimeLine(entry.label);
        if (index < 0)
            continue;
        TTimeLine &line = Track.TimeLines[index];
        line.Name = entry.label;
        line.LapDistance = entry.distance + offset;
    }
    for (TTimeLine &line : Track.TimeLines)
        line.LapDistance = withinLap(line.LapDistance, lap);
    sortTimeLines();
    // The sections follow their lines' distances now known, in the order every later rebuild (a snapshot's
    // load among them) gives them; a track defined by hand keeps its own.
    if (!Track.CustomDefined)
        BuildTrackSections(Track);
    // By the new distances: a pit line keeping the track line of the layout before would place a car just
    // out of the pits by a line far from it, and a line the message adds would have no place on the road.
    AssignTrackLines(Track);
    reindexTrack();

    if (trackLine.isEmpty())
        trackLine = pitLine;
    if (pitLine.isEmpty())
        pitLine = trackLine;
    if (!trackLine.isEmpty())
        Track.LastTimelineMessage = text;
    if (trackLine == Track.ControlLine && pitLine == Track.PitControlLine)
        return FeedResult(Kind::Nothing);
    CrossingStatusText = trackLine + u',' + pitLine;
    return FeedResult(Kind::ControlLines);
}
