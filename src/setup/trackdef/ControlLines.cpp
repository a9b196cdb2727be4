/*
 * Moves the start of the lap to a named timeline. SetTrackControlLines finds the line, has
 * ReindexTrackMapPoints rotate the shared map point lists to it, then drops the old distances so
 * that BuildTrackSections can work from the new origin.
 */
#include "setup/trackdef/ControlLines.h"

#include "platform/Dialogs.h"
#include "session/ModelGlobals.h"
#include "session/TrackLookups.h"
#include "session/TrackModel.h"
#include "setup/trackdef/MapPoints.h"

#include <cmath>

namespace {

// Entry i of the rotated list is the old entry (c + i) mod n, c being the shift in whole metres.
qsizetype rotate(QList<TTrackArray> &points, double shift)
{
    // Callers must pass a non-empty list, since the count is used as a divisor.
    const qsizetype count = points.size();
    // Shifts beyond any list wrap first, so the cast below cannot overflow.
    const qsizetype first = qsizetype(std::fmod(std::trunc(shift), double(count)));
    // With 5 points, a shift of 7.9 starts at 2, and -2.7 gives -2 and so starts at 3.
    const qsizetype start = first < 0 ? first + count : first;
    QList<TTrackArray> rotated;
    rotated.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        rotated.append(points[(start + i) % count]);
    points = std::move(rotated);
    return start;
}

// Adds one lap at most: on a 4000 m track, 1000 less a shift of 1500 is -500, which becomes 3500.
double liftBelowZero(double distance)
{
    return distance < 0 ? distance + Track.TrackLengthMetres : distance;
}

} // namespace

void ReindexTrackMapPoints(double shift, bool outline, double pitShift, bool pit)
{
    // NaN or infinity could not be cast to an index.
    if (!std::isfinite(shift) || !std::isfinite(pitShift))
        return;
    if (outline && !TrackMapPoints.isEmpty()) {
        const qsizetype count = TrackMapPoints.size();
        const qsizetype start = rotate(TrackMapPoints, shift);
        // Where the old first point now sits: 10 points started at 3 put it at 7. The modulo turns
        // 10 into 0 when nothing moved.
        TrackMapStartIndex = int((count - start) % count);
        for (TTrackArray &point : TrackMapPoints)
            point.LapDistance = liftBelowZero(point.LapDistance - shift);
    }
    // Runs after the outline because it copies the outline's already shifted distances; pitShift
    // only rotates.
    if (pit && !PitMapPoints.isEmpty()) {
        rotate(PitMapPoints, pitShift);
        // The pit lane is index-aligned with the outline; points beyond it share the outline's last distance.
        for (qsizetype j = 0; j < PitMapPoints.size() && !TrackMapPoints.isEmpty(); ++j) {
            const qsizetype along = std::min(j, TrackMapPoints.size() - 1);
            PitMapPoints[j].LapDistance = liftBelowZero(TrackMapPoints[along].LapDistance);
        }
    }
}

void SetTrackControlLines(TTrackData &track, const QString &line, const QString &pitLine)
{
    // Must precede the rotation, after which the last point no longer holds the track length.
    if (!(track.TrackLengthMetres > 0) && !TrackMapPoints.isEmpty())
        track.TrackLengthMetres = TrackMapPoints.last().LapDistance;
    bool changed = false;
    if (line != track.ControlLine) {
        const int found = FindTimeLine(track, line);
        if (found >= 0) {
            track.ControlLine = line;
            track.StartLine = line;
            ReindexTrackMapPoints(track.TimeLines[found].LapDistance, true, 0, false);
            changed = true;
        } else {
            Dialogs::current().showMessage(QStringLiteral("Track Control Line (") + line +
                                           QStringLiteral(") not found."));
        }
    }
    if (pitLine != track.PitControlLine) {
        const int found = FindTimeLine(track, pitLine);
        if (found >= 0) {
            track.PitControlLine = pitLine;
            ReindexTrackMapPoints(0, false, track.TimeLines[found].LapDistance, true);
            changed = true;
        }
    }
    // Both lookups above need the timelines, so they are cleared only now. Their distances, like
    // the sections', were measured from the old origin.
    if (changed) {
        track.TimeLines.clear();
        for (TSectionData &section : track.SectionList) {
            section.StartDistance = -1.0;
            section.LapDistance = -1.0;
        }
    }
    BuildTrackSections(track);
    track.LastTrackMessage = QStringLiteral("X");
    if (const auto &resize = MapHooks().resizeAllMaps)
        resize();
}
