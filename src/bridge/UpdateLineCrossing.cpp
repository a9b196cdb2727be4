/*
 * Applies one line crossing to the live model. The crossing is matched to a timeline and a car; a
 * stamp later than the car's latest lets it move the car's line, status and lap start, while an
 * older one leaves these alone. It is stored in its lap between the two blocks for newer
 * crossings, so the section and projection updates run after the lap has been given it. Last, it
 * goes into the timeline's own list.
 */
#include "bridge/UpdateLineCrossing.h"

#include "session/CompetitorRegistry.h"
#include "session/CrossingSteps.h"
#include "session/CurrentSection.h"
#include "session/FuelArithmetic.h"
#include "session/LineCrossing.h"
#include "session/ModelGlobals.h"
#include "session/ProjectedCrossing.h"
#include "session/TrackLookups.h"
#include "session/TrackStatusLists.h"

namespace {

// A race with the chequered flag out: cars coming into the pit lane have finished and keep their status.
bool finishing()
{
    return LiveSessionInfo.RunType == u"R" && LiveSessionInfo.TrackStatus.startsWith(u'K');
}

} // namespace

void UpdateLineCrossing(const TCrossingInfo &linecrossing, bool burstRunning, double now)
{
    // The timeline first: a crossing of an unknown line adds no car.
    const int ti = FindTimeLine(linecrossing.TimeLine, false);
    if (ti < 0)
        return;
    const qint32 index = FindCompetitor(linecrossing.Number, -1, true);
    if (!LiveCompetitors.isValidIndex(index))
        return;
    TCompetitorInfo &car = LiveCompetitors[index];
    car.NewCrossing = true;
    // An equal stamp is not newer, so a repeated crossing does not move the car a second time.
    const bool newer = linecrossing.TimeStamp > car.LastCrossingStamp;
    if (newer) {
        // The lap never goes back here, even when a later stamp carries a lower lap number.
        car.CrossingLap = std::max(car.CrossingLap, linecrossing.Lap);
        // A refusal ends the whole update: the crossing then reaches neither the lap nor the
        // timeline's list.
        if (!SetLatestLine(car, ti, linecrossing))
            return;
        const TTimeLine &line = Track.TimeLines[ti];
        if (!(line.Pit && finishing())) {
            if (line.Pit) {
                // Only the change into the pit lane calls SetManualPitLap; further pit lines of
                // the same visit find the status already set.
                if (car.Status.toUpper() != u"IN PIT")
                    SetManualPitLap(car);
                car.Status = QStringLiteral("In Pit");
            } else {
                car.Status = QStringLiteral("Active");
            }
        }
        // Both control lines, on the track and in the pit lane, set the lap start. This must come
        // before the TimeToLine subtraction, which would otherwise use the previous lap's start.
        if (ti == Track.ControlLineIndex || ti == Track.PitControlLineIndex) {
            car.ElapsedTime = linecrossing.ElapsedTime;
            car.TOD = linecrossing.TOD;
            car.LapStartTime = linecrossing.ElapsedTime;
        }
        car.TimeToLine = car.LastLineTime - car.LapStartTime;
    }
    StoreCrossingInLap(car, ti, linecrossing, false);
    if (newer) {
        TTimeLine &line = Track.TimeLines[ti];
        line.LastSeen = now;
        line.Active = true;
        UpdateCurrentSection(car);
        if (Track.SectionList.size() < 3 && Track.TimeLines.size() < 3)
            ProcessLineCrossing(car, false);
        if (!burstRunning)
            UpdateTrackStatusLists(false);
        UpdateProjectedCrossing(car, 0);
    }
    // The list only grows, so existing entries stay, and ti becomes a valid index for the access
    // below.
    if (TimelineCrossings.size() < Track.TimeLines.size())
        TimelineCrossings.setLength(Track.TimeLines.size());
    TLineCrossings &line = TimelineCrossings[ti];
    // Compared across all cars on this timeline, so a crossing that arrives late does not replace
    // the line's last one.
    if (linecrossing.ElapsedTime > line.LastElapsedTime) {
        line.LastElapsedTime = linecrossing.ElapsedTime;
        line.LastTOD = linecrossing.TOD;
        line.LastNumber = linecrossing.Number;
        line.TimeLine = car.Telemetry.LastLine;
    }
    const bool race = LiveSessionInfo.RunType == u"R";
    // Outside a race the callback answers true without counting passes.
    InsertTimelineCrossing(line, linecrossing, [&](const TCrossingInfo &moved) {
        return !race || CountTimesPassed(LiveCompetitors[index], linecrossing.Lap, ti, moved);
    });
}
