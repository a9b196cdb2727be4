/*
 * Draws the cars of one map refresh into an image. DrawMapCars() paints the pit-lane list, then
 * the cars placed by GPS, then the track list, with post-pit windows and GPS range texts on top.
 * For a list, DrawList() first has the estimator set the positions and then passes each car in
 * drawing order to DrawCar(), which carries out what DecideMarker() chose. Session, track and
 * competitor data come from application-wide state, so some steps here also change what other
 * windows see. Counts, notices and the caption are gathered in the returned outcome.
 */
#include "maps/cars/MapCarsPass.h"

#include "common/DateTimeValue.h"
#include "common/Units.h"
#include "maps/cars/MapRefreshCycle.h"
#include "maps/cars/MarkerPainter.h"
#include "maps/cars/PostPitWindow.h"
#include "platform/Clock.h"
#include "session/CompetitorRegistry.h"
#include "session/DisplayView.h"
#include "session/ModelSettings.h"
#include "session/TrackSettings.h"
#include "session/TrackStatusLists.h"
#include "setup/trackdef/GpsCalibration.h"
#include "setup/trackdef/MapPoints.h"

#include <QPainter>
#include <cmath>

namespace {

// Paints one car as the marker rules decide; whether it counts as drawn (its label lies on the picture, or
// it is the pace car). With GPS Debug Info, says why a car meant for its GPS position is not there.
bool DrawCar(QPainter &painter, TCompetitorInfo &car, TCarEstimate &estimate, const MarkerInput &marker,
             const MapCarsInput &input, int ms, MapCarsOutcome &outcome)
{
    const MarkerSpec spec = DecideMarker(car, estimate, marker);
    const bool debug = input.checked(QStringLiteral("mnuGPSShowCorners"));
    // The time is written back to the outcome at once, so the check for the next car in the same
    // refresh already sees this notice.
    if (spec.gpsSkipped && debug && GpsNoticeDue(outcome.GPSDebugLogTime, input.now)) {
        outcome.gpsNotices.append(GpsSkippedText(input.gps, input.now));
        outcome.GPSDebugLogTime = input.now;
    }
    // The only model changes a marker makes: other windows see an oval qualifier back in the pit.
    if (spec.setInPit)
        car.Status = QStringLiteral("In Pit");
    // This and the status change above come before the test for a painted marker, so they also
    // take effect for a car that is not painted.
    if (spec.clearPassAround)
        estimate.PassAroundEligible = false;
    if (!spec.drawn)
        return spec.counts;
    const bool counts = DrawMarker(painter, spec, input.EdgeWidth, ms);
    const QSize map(painter.device()->width(), painter.device()->height());
    // A border of one pixel counts as off the map: on an 800 by 600 picture, x must lie in 1 to
    // 798 and y in 1 to 598.
    const bool offMap = !QRect(QPoint(1, 1), map - QSize(2, 2)).contains(spec.point);
    // This notice is limited per car, to one in 30 seconds, through the time kept in its estimate.
    // Date-times count days, hence the factor 86400.
    if (offMap && spec.gpsPlaced && debug && (input.now - estimate.GPSOffMapLogTime) * 86400.0 > 30.0) {
        outcome.gpsNotices.append(GpsOffMapText(car.CarNumber, car.Telemetry.GPSLatitude,
                                                car.Telemetry.GPSLongitude, spec.point, map, input.now));
        estimate.GPSOffMapLogTime = input.now;
    }
    return counts;
}

// The result holds pointers into `input` and into application-wide state, not copies of the
// outlines or laps, so it must not outlive the `input` it was made from.
MarkerInput MarkerInputOf(const MapCarsInput &input)
{
    MarkerInput marker;
    marker.screenPoints = &input.TrackScreenPoints;
    marker.pitScreenPoints = &input.PitScreenPoints;
    marker.sessionType = DisplaySessionInfo.RunType;
    marker.trackStatus = DisplaySessionInfo.TrackStatus;
    marker.liveSessionType = LiveSessionInfo.RunType;
    marker.liveTrackStatus = LiveSessionInfo.TrackStatus;
    marker.sessionClock = DisplaySessionInfo.ElapsedSeconds;
    marker.series = DisplaySessionInfo.Series;
    marker.runNumber = DisplaySessionInfo.RunNr;
    marker.oval = Track.Oval;
    marker.lapMetres = Track.TrackLength * MetresPerMile;
    marker.throttleThreshold = ThrottleThreshold;
    OutLapTrack &outLap = marker.outLap;
    outLap.PitLaneStartIndex = PitLaneStartIndex;
    outLap.PitLaneEndIndex = PitLaneEndIndex;
    // Without a valid pit exit line the distance keeps its default of 0.
    if (Track.TimeLines.isValidIndex(PitLaneEndIndex))
        outLap.pitEndDistance = Track.TimeLines[PitLaneEndIndex].LapDistance;
    outLap.lapMetres = marker.lapMetres;
    outLap.separatePitLine = Track.ControlLine != Track.PitControlLine;
    outLap.oval = Track.Oval;
    marker.teamCarNumber = TeamCar.CarNumber;
    marker.followedCars = FollowedCars;
    marker.PitOutTimeline = PitOutTimeline;
    marker.trackKnown = !Track.TimeLines.isEmpty() && !Track.SectionList.isEmpty();
    marker.leaderLap = DisplaySessionInfo.LeaderLap;
    marker.colours = input.colours;
    marker.checked = input.checked;
    marker.gps = &input.gps;
    marker.GPSSize = input.GPSSize;
    marker.GPSSpeedThreshold = input.GPSSpeedThreshold;
    // One entry is added per timeline in the same order, so a car's last line index can be used
    // directly on this list.
    for (const TTimeLine &line : Track.TimeLines)
        marker.pitLines.append(bool(line.Pit));
    const TSessionInfo &session = DisplaySessionInfo;
    // The time of day below is multiplied by this value, so a setting of 0 would turn every time
    // into midnight.
    marker.ticksPerMs = std::max(LiveSessionInfo.TicksPerMs, 1);
    marker.referenceLap = &ReferenceLap;
    marker.idealLap = &IdealLap;
    // The whole part of the date-time is the day and is dropped. A fraction of 0.5 is noon,
    // 43,200,000 ms, which at 10 ticks per millisecond makes 432,000,000 ticks.
    const double dayFraction = session.TimeOfDay - std::floor(session.TimeOfDay);
    marker.timeOfDayTicks = qint64(std::llround(dayFraction * 86400000.0 * marker.ticksPerMs));
    marker.startTime = session.StartTime;
    marker.startTimeOffset = session.ElapsedOffset;
    marker.slowThreshold = input.SlowThreshold;
    marker.now = input.now;
    marker.ms = input.ms;
    const double labelWidth = input.carFont ? input.carFont->width(QStringLiteral("XX")) : 0;
    // The overlap distance is the label width in metres or the minimum spacing, whichever is
    // larger: 18 pixels at 0.5 pixels per metre give 36 m, which beats a spacing of 10 m. Without
    // a font or a scale the spacing alone counts.
    marker.overlap = std::max(input.MapScale > 0 ? labelWidth / input.MapScale : 0.0, input.MinSpacing);
    marker.trackAndPitOrder = &TrackAndPitOrder;
    const bool telemetryDistance = input.checked(QStringLiteral("mnuTelemetryLapDistance"));
    // Captures only the menu flag and looks the car up when called. It therefore returns the
    // estimates as they stand at that moment, which is why DrawList() assigns the positions before
    // it draws.
    marker.aheadDistance = [telemetryDistance](int index) -> std::optional<double> {
        ArrayOfCompetitors &cars = *DisplayCompetitors;
        if (!cars.isValidIndex(index))
            return std::nullopt;
        if (telemetryDistance)
            return cars[index].Telemetry.Distance;
        return DisplayCarEstimates().of(index, cars[index]).EstimatedLapDistance;
    };
    marker.textHeight = QFontMetrics(input.CarFont).height();
    return marker;
}

// The cars that send GPS positions, placed by them.
int DrawGPSCars(QPainter &painter, const MapCarsInput &input, int ms, MapCarsOutcome &outcome)
{
    // No Side By Side count is set for this pass, so the pointer stays null here, unlike in
    // DrawList().
    MarkerInput marker = MarkerInputOf(input);
    marker.gpsPass = true;
    painter.setFont(input.CarFont);
    const QString &flag = LiveSessionInfo.TrackStatus;
    const bool allCars = input.checked(QStringLiteral("mnuGPSAllCars")) || flag == u"C" || flag == u"COLD";
    int drawn = 0;
    for (qsizetype i = 0; i < LiveCompetitors.size(); ++i) {
        TCompetitorInfo &car = LiveCompetitors[i];
        // Unless all cars are wanted, a car above the threshold speed is left out here. One with a
        // negative TransponderID stays in at any speed.
        if (!allCars && car.TransponderID >= 0 && car.Telemetry.Speed > input.GPSSpeedThreshold)
            continue;
        // Both coordinates at 0 mean that no position was received; a single 0 is still accepted.
        if (car.Telemetry.GPSLatitude == 0 && car.Telemetry.GPSLongitude == 0)
            continue;
        // The shared estimates follow the display list, which is the live one unless a replay is viewed.
        TCarEstimate replayed;
        TCarEstimate &estimate = ReplayState.Active ? replayed : DisplayCarEstimates().of(i, car);
        drawn += DrawCar(painter, car, estimate, marker, input, ms, outcome) ? 1 : 0;
    }
    return drawn;
}

// One list's cars: their positions first, then their markers, from the back of the order to its front. The
// team car, painted last, takes the Side By Side count of its own place in the order and always counts.
struct ListDrawn
{
    int drawn = 0;
    bool teamCar = false; // the team car was drawn from this list
};
ListDrawn DrawList(QPainter &painter, const TArrayOfScoreboard &assign, const TArrayOfScoreboard &draw,
                   const CarPositionEstimator &estimator, const MapCarsInput &input, int ms,
                   MapCarsOutcome &outcome)
{
    CarEstimates &estimates = DisplayCarEstimates();
    ArrayOfCompetitors &cars = *DisplayCompetitors;
    // Positions must be set before any marker is decided, because the markers read these
    // estimates, including that of the car ahead. The list that assigns may differ from the one
    // drawn. Slot 0 is unused, so the last slot is size - 1; an empty list gives -1 and nothing is
    // assigned.
    estimator.AssignCarPositions(assign, assign.size() - 1, cars, estimates);

    DrawSequenceInput order;
    order.teamCarNumber = TeamCar.CarNumber;
    order.followedCars = FollowedCars;
    order.highlightFollowCars = input.checked(QStringLiteral("mnuHighlightTeamCars"));
    order.sideBySide = input.checked(QStringLiteral("mnuSideBySide"));
    order.find = [](const QString &number) { return int(FindCompetitor(number)); };
    const DrawSequence sequence = DrawSequenceOf(draw, draw.size() - 1, cars, order);
    // Written only when this list yields the team car, so a list without it leaves the index found
    // earlier. The caption below is kept in the same way, and a later list with a caption replaces
    // it.
    if (sequence.teamCarIndex >= 0)
        TeamCarIndex = sequence.teamCarIndex;
    if (!sequence.caption.isEmpty())
        outcome.caption = sequence.caption;

    MarkerInput marker = MarkerInputOf(input);
    painter.setFont(input.CarFont);
    int sideBySideCount = 0;
    int teamCarCount = 0;
    // The marker input points at this local count, so a change made while one car is decided
    // carries over to the next car in the loop.
    marker.sideBySideCount = &sideBySideCount;
    ListDrawn result;
    result.teamCar = sequence.teamCarAt >= 0;
    // The team car is the last entry of the sequence, while teamCarAt marks the place it has in
    // the order.
    const qsizetype teamAt = result.teamCar ? sequence.cars.size() - 1 : -1;
    for (qsizetype i = 0; i < sequence.cars.size(); ++i) {
        // Saves the count when the loop reaches the team car's place and puts it back when the car
        // itself is painted. With place 3 in a sequence of 8, it is saved at 3 and restored at 7.
        // If both fall on the same step, saving has to come first, as it does here.
        if (i == sequence.teamCarAt)
            teamCarCount = sideBySideCount;
        if (i == teamAt)
            sideBySideCount = teamCarCount;
        const int index = sequence.cars[i];
        const bool counts =
            DrawCar(painter, cars[index], estimates.of(index, cars[index]), marker, input, ms, outcome);
        // The condition covers both sides of the ||, since ?: binds more loosely, so the team car
        // adds 1 even when its marker does not count.
        result.drawn += counts || i == teamAt ? 1 : 0;
    }
    return result;
}

// Where the car would rejoin after a stop now; `number` empty: the team car, start or range -1: the
// settings' stop time and range.
void DrawPostPitWindow(QPainter &painter, const MapCarsInput &input, QString number, qint64 start,
                       qint64 range, TColor color)
{
    const QString &flag = DisplaySessionInfo.TrackStatus;
    if (number.isEmpty())
        number = TeamCar.CarNumber;
    // The window makes sense only while cars are running, so flags other than those starting with
    // G, K or Y draw nothing.
    if (number.isEmpty() || !(flag.startsWith(u'G') || flag.startsWith(u'K') || flag.startsWith(u'Y')))
        return;
    ArrayOfCompetitors &cars = *DisplayCompetitors;
    const int index = FindCompetitor(number);
    // The car must be in the displayed list with exactly the status "Active"; one already in the
    // pit lane gets no window.
    if (!cars.isValidIndex(index) || cars[index].Status != u"Active")
        return;
    const TCompetitorInfo &car = cars[index];
    PostPitInput window;
    window.track = &Track;
    window.section = car.Telemetry.CurrentSection;
    // One entry per section, in section order, with 0 where the car has no time, so that the list
    // can be indexed by section.
    QList<int64_t> own;
    for (qsizetype s = 0; s < Track.SectionList.size(); ++s)
        own.append(LastSectionTime(car, int(s)));
    window.basis = PostPitBasis(flag, window.section, own, ReferenceLap, IdealLap);
    window.EstimatedLapDistance = DisplayCarEstimates().of(index, car).EstimatedLapDistance;
    // Start and range fall back separately, so a given start can go with the range from the
    // settings. 0 is a real value; only -1 asks for the setting.
    window.start = start == -1 ? PitStopTime : start;
    window.range = range == -1 ? PitStopRange : range;
    window.lastLapTime = car.LapTime;
    // Fuel used since the last fill is read only from a lap record that exists.
    if (car.LapList.isValidIndex(car.Laps))
        window.fuelUsed = car.LapList[car.Laps].StintFuel;
    window.tankCapacity = car.TankCapacity;
    window.fuelFlowRate = FuelFlowRate;
    window.ticksPerMs = std::max(LiveSessionInfo.TicksPerMs, 1);
    const PostPitStretch stretch = ComputePostPit(window);
    if (stretch.kind == PostPitStretch::Kind::Nothing)
        return;
    DrawTrackStretch(painter, input.TrackScreenPoints, stretch.start, stretch.length,
                     StretchColor(color, input.PostPitCarColor), input.SmoothFactor, input.PostPitSize);
}

} // namespace

// Gathers the estimator's input from the window and the application-wide state. Track, laps and
// session are passed as pointers, so the estimator works on the live records and not on a
// snapshot.
CarPositionInput EstimateInputOf(const MapCarsInput &input)
{
    CarPositionInput estimate;
    estimate.track = &Track;
    estimate.referenceLap = &ReferenceLap;
    estimate.idealLap = &IdealLap;
    estimate.session = &DisplaySessionInfo;
    // Passed on unchecked, since the estimator's constructor raises it to at least 1.
    estimate.TicksPerMs = LiveSessionInfo.TicksPerMs;
    estimate.replay = ReplayState.Active;
    estimate.PitLaneStartIndex = PitLaneStartIndex;
    estimate.PitLaneEndIndex = PitLaneEndIndex;
    estimate.PitEntryPointIndex = PitEntryPointIndex;
    estimate.PitInTimeline = PitInTimeline;
    estimate.PitLaneSectionName = PitLaneSectionName;
    estimate.PitLaneOrderLength = PitLaneOrder.size();
    estimate.CautionSpeed = input.CautionSpeed;
    estimate.MinSpacing = input.MinSpacing;
    estimate.PlaybackSpeed = input.PlaybackSpeed;
    estimate.GPSSpeedThreshold = input.GPSSpeedThreshold;
    estimate.MapScale = input.MapScale;
    estimate.ScreenPointCount = input.TrackScreenPoints.size();
    estimate.PitPointCount = input.PitScreenPoints.size();
    estimate.TrackMapPointCount = input.TrackMapPointCount;
    // Without a font both widths stay 0, and the gaps derived from them become 0 too.
    if (input.carFont) {
        estimate.WidthXX = input.carFont->width(QStringLiteral("XX"));
        estimate.WidthXXX = input.carFont->width(QStringLiteral("XXX"));
    }
    EstimatorOptions &options = estimate.options;
    options.Spacing = input.checked(QStringLiteral("mnuSpacing"));
    options.SideBySide = input.checked(QStringLiteral("mnuSideBySide"));
    options.FreeFlow = input.checked(QStringLiteral("mnuFreeFlow"));
    options.TelemetryCarSpeed = input.checked(QStringLiteral("mnuTelemetryCarSpeed"));
    options.HidePitCars = input.checked(QStringLiteral("mnuHidePitCars"));
    options.PitEntryOrder = input.checked(QStringLiteral("mnuPitEntryOrder"));
    return estimate;
}

MapCarsOutcome DrawMapCars(QImage &buffer, const MapCarsInput &input, const Clock &clock)
{
    MapCarsOutcome outcome;
    // The last notice time is carried over before the early return, so a refresh that draws
    // nothing does not lose it.
    outcome.GPSDebugLogTime = input.GPSDebugLogTime;
    if (input.TrackScreenPoints.isEmpty() || buffer.isNull())
        return outcome;
    // The shared estimates are told whether a replay is viewed before anything below reads or
    // advances them.
    DisplayCarEstimates().followView(ReplayState.Active);
    const CarPositionInput estimateInput = EstimateInputOf(input);
    // One estimator serves both lists, so cars in the pit lane and on the track are moved to the
    // same instant.
    const CarPositionEstimator estimator(estimateInput, clock);
    QPainter painter(&buffer);
    painter.setRenderHint(QPainter::Antialiasing);
    // Blinking follows the wall clock's millisecond: nothing is kept between refreshes.
    const int ms = clock.now().time().msec();
    // The caller's input is const, so the refresh time goes into a copy, which the marker drawing
    // then uses for blinking and for the age of telemetry.
    MapCarsInput timed = input;
    timed.ms = ms;
    timed.now = ToDateTimeValue(clock.now());

    const bool hideAll = input.checked(QStringLiteral("mnuHideAllCars"));
    const bool postPit = input.checked(QStringLiteral("mnuDisplayPostPitCar"));
    // Slot 0 is counted in the size, so more than 1 means that at least one car is listed.
    if (!hideAll && PitLaneOrder.size() > 1 && !estimateInput.options.HidePitCars) {
        // Has to run before DrawList() so that the drawing reads the updated lists.
        if (estimateInput.options.PitEntryOrder)
            UpdateTrackStatusLists(true);
        const ListDrawn pit = DrawList(painter, PitLaneOrder, PitLaneOrder, estimator, timed, ms, outcome);
        outcome.drawn += pit.drawn;
        if (pit.teamCar && postPit)
            DrawPostPitWindow(painter, input, {}, -1, -1, -1);
    }
    // This pass does not depend on "mnuHideAllCars", so GPS cars can be shown alone. It runs
    // before the track list, whose markers therefore lie on top.
    if (input.checked(QStringLiteral("mnuGPS"))) {
        const double now = ToDateTimeValue(clock.now());
        // A longitude of 0 means that the track has no GPS calibration; a notice is then recorded
        // instead of drawing.
        if (SFLongitude != 0)
            outcome.drawn += DrawGPSCars(painter, timed, ms, outcome);
        else if (GpsNoticeDue(input.GPSDebugLogTime, now)) {
            outcome.gpsNotices.append(GpsNoticeText(now));
            outcome.GPSDebugLogTime = now;
        }
    }
    if (!hideAll) {
        // The session type decides which list sets the positions and which is drawn; the two need
        // not be the same.
        const TrackLists lists = TrackListsFor(DisplaySessionInfo.RunType, TrackOrder, TrackAndPitOrder);
        const ListDrawn track = DrawList(painter, *lists.assign, *lists.draw, estimator, timed, ms, outcome);
        outcome.drawn += track.drawn;
        if (postPit) {
            // The team car's window follows the team car; the second marker is drawn once a refresh.
            if (track.teamCar)
                DrawPostPitWindow(painter, input, {}, -1, -1, -1);
            if (!input.PostPit2Car.trimmed().isEmpty()) {
                const int teamIndex = FindCompetitor(TeamCar.CarNumber);
                // The class is read from the live list and becomes -1 when the team car is not
                // found there.
                const int teamClass =
                    LiveCompetitors.isValidIndex(teamIndex) ? LiveCompetitors[teamIndex].ClassNr : -1;
                DrawPostPitWindow(painter, input,
                                  SecondPostPitCar(input.PostPit2Car, ResultsOrder, *DisplayCompetitors,
                                                   teamClass, ClassLeaders),
                                  input.PostPit2Start, input.PostPit2Range, input.PostPit2Color);
            }
        }
    }
    // The start/finish index must lie on this window's outline, because the point is read from it
    // below.
    if (input.checked(QStringLiteral("mnuGPSShowCorners")) &&
        input.TrackScreenPoints.size() > TrackMapStartIndex && TrackMapStartIndex >= 0) {
        GpsRangeInput range;
        range.SFLatitude = SFLatitude;
        range.SFLongitude = SFLongitude;
        range.LatitudeScale = LatitudeScale;
        range.LongitudeScale = LongitudeScale;
        range.MapScale = input.MapScale;
        range.startFinish = input.TrackScreenPoints[TrackMapStartIndex];
        range.width = buffer.width();
        range.height = buffer.height();
        if (const std::optional<GpsRangeText> text = GpsRange(range)) {
            const QFontMetrics metrics(painter.font());
            const int line = metrics.height();
            painter.setPen(Qt::yellow);
            // drawText() places the baseline, so each text is moved down by the ascent from the
            // top of its line. On a picture 600 high with lines of 15, the bottom line starts at
            // 583, which leaves a margin of 2.
            const int bottom = buffer.height() - line - 2;
            painter.drawText(2, 2 + metrics.ascent(), text->topLeft);
            // The text width is subtracted so that the text ends 2 pixels from the right edge.
            painter.drawText(buffer.width() - 2 - metrics.horizontalAdvance(text->topRight),
                             2 + metrics.ascent(), text->topRight);
            painter.drawText(2, bottom + metrics.ascent(), text->bottomLeft);
            painter.drawText(buffer.width() - 2 - metrics.horizontalAdvance(text->bottomRight),
                             bottom + metrics.ascent(), text->bottomRight);
            // Centred one line below the top corner texts, so that it cannot run into them on a
            // narrow window.
            painter.drawText((buffer.width() - metrics.horizontalAdvance(text->range)) / 2,
                             2 + line + 2 + metrics.ascent(), text->range);
        }
    }
    return outcome;
}
