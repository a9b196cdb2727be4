/*
 * Decides how one car's marker looks on the track map: where it stands, its size, shape, fill,
 * edge and label, and whether it flashes. DecideMarker first drops cars that are not to be shown,
 * then places the car by GPS, in the pit lane or on the outline, then lays colours over one
 * another so that a later rule overrides an earlier one, and finally picks the shape. The smaller
 * functions hold the rules for leading, slow, pit and tyre states. The side-by-side count belongs
 * to the caller and carries over between calls, so the order in which cars are decided affects
 * their places.
 */
#include "maps/cars/CarMarkerDecider.h"

#include "common/PointRotation.h"
#include "maps/cars/MarkerPainter.h"

#include <algorithm>
#include <cmath>

namespace {

// `letters` is a set of single characters, not a prefix: "MP" matches a number starting with M or
// with P. An empty number matches nothing.
bool StartsWithAny(const QString &number, QStringView letters)
{
    return !number.isEmpty() && letters.contains(number.front());
}

// Both sides are wrapped in commas so that whole entries match: 1 is not found in "11,21", because
// ",11,21," does not contain ",1,".
bool Listed(const QString &number, const QString &list)
{
    return QString(u',' + list + u',').contains(QString(u',' + number + u','));
}

// The distance serves directly as an index, one point per unit, with the fraction cut off. Past
// the end the last point is used: 250.9 on 200 points gives index 199. The list must not be empty.
QPoint PointAt(const QList<QPoint> &points, double distance)
{
    if (distance < 0)
        return points.first();
    return points[std::min<qsizetype>(qsizetype(std::trunc(distance)), points.size() - 1)];
}

// Side By Side: a car within the overlap of the car ahead is turned off the line; any other car starts
// the count again.
QPoint sideBySide(const TCompetitorInfo &car, const TCarEstimate &estimate, QPoint point, double own,
                  double at, const MarkerInput &input)
{
    // A reference into the caller's counter, so the value left here is what the next car in the
    // pass starts from.
    int &count = *input.sideBySideCount;
    const int slot = car.TrackPosition;
    const TArrayOfScoreboard *order = input.trackAndPitOrder;
    std::optional<double> ahead;
    if (input.checked(QStringLiteral("mnuSideBySide")) && !car.CarNumber.startsWith(QLatin1String("PC")) &&
        slot >= 1 && order && order->size() > slot + 1 && input.aheadDistance)
        ahead = input.aheadDistance((*order)[slot - 1].Index);
    // A gap of exactly the overlap already counts as clear. With an overlap of 20, cars 19 apart
    // are turned and cars 20 apart are not.
    if (!ahead || std::fabs(own - *ahead) >= input.overlap) {
        count = 0;
        return point;
    }
    // Raised before use, so the first overlapping car gets count 1 and is turned rather than left
    // on the line.
    ++count;
    return SideBySidePoint(*input.screenPoints, point, at, estimate.EstimatedLapDistance, input.overlap,
                           count);
}

// Deploying and regenerating hybrid cars, in the colours the results grid's gauge shows them in.
constexpr TColor DeployColor = clBlue;
constexpr TColor RegenColor = 0xF5F5F5;

// The label's colour: readable on the fill (or on the hybrid state's colour), or, in the second of an
// overtake when the edge turns green, red on a green car and green on any other.
TColor LabelColour(const TCompetitorInfo &car, TColor fill, bool showHybrid, bool overtakeEven)
{
    // `fill` is a copy here: the hybrid colour changes only what the label is measured against,
    // not the marker itself. Deploying wins when both states are set.
    if (showHybrid && car.Telemetry.DeployActive)
        fill = DeployColor;
    else if (showHybrid && car.Telemetry.RegenActive)
        fill = RegenColor;
    // Tested after the hybrid substitution, so a green car that is deploying is compared as blue
    // and gets the green label.
    if (overtakeEven)
        return fill == clLime ? clRed : clLime;
    return ReadableTextColor(fill, car.PenColor);
}

} // namespace

// Spreads a bunch of cars by turning them about 60 degrees to either side, using a second outline
// point one overlap away as the other end of the turn. The count picks the side in a cycle of
// three: 1 turns one way, 2 the other, 3 stays unturned, 4 is like 1 again.
QPoint SideBySidePoint(const QList<QPoint> &outline, QPoint point, double distance, double estimate,
                       double overlap, int count)
{
    constexpr double Turn = 1.047192;
    const double angle = count % 3 == 1 ? Turn : count % 3 == 2 ? -Turn : 0;
    const qsizetype last = outline.size() - 1;
    // Close to the start of the lap there is no outline point one overlap behind, so the point
    // ahead is used below instead. With an estimate of 5 and an overlap of 10 the second branch
    // applies, and there an unturned car moves to the point ahead.
    if (estimate - overlap >= 0) {
        const QPoint behind = outline[std::min<qsizetype>(qsizetype(std::trunc(distance - overlap)), last)];
        return angle == 0 ? point : RotatePoint(behind, angle, point);
    }
    const QPoint ahead = outline[std::clamp<qsizetype>(qsizetype(std::trunc(distance + overlap)), 1, last)];
    return angle == 0 ? ahead : RotatePoint(point, angle, ahead);
}

// The live rank decides only in a race with the option on; in other cases the leader is the car
// ranked first.
bool IsLeader(const TCompetitorInfo &car, const QString &sessionType, bool leaderOnTrack)
{
    return sessionType == u"R" && leaderOnTrack ? car.LiveRank == 1 : car.Rank == 1;
}

// In a race a slow car is a lapped one; in practice and qualifying it is a car on its out lap.
// Other session types have no slow cars.
bool IsSlowCar(const TCompetitorInfo &car, const QString &sessionType, const OutLapTrack &track)
{
    if (sessionType == u"R")
        return car.LapsBLeader > 0;
    // Whether the car left the pit lane after it started its lap, by the pit-lane end crossing of `lap`.
    const auto outOfPitOn = [&](int lap) {
        // A lap or crossing that is not in the list counts as not out of the pit, and the checks
        // must stay ahead of the indexing.
        return car.LapList.isValidIndex(lap) &&
               car.LapList[lap].Crossings.isValidIndex(track.PitLaneEndIndex) &&
               car.LapList[lap].Crossings[track.PitLaneEndIndex].ElapsedTime > car.ElapsedTime;
    };
    // A car without a completed lap has no lap to compare, so it counts as on its out lap whenever
    // the track has a separate pit line.
    const bool first =
        (car.Laps > 0 && outOfPitOn(car.CrossingLap)) || (car.Laps == 0 && track.separatePitLine);
    // Covers a pit lane that ends in the second half of the lap, where the exit crossing is looked
    // up on the lap before. On a 4000 m lap a pit end at 3900 m qualifies, one at 300 m does not.
    const bool second = car.CrossingLap > 0 && track.PitLaneStartIndex >= 0 &&
                        track.PitLaneEndIndex > track.PitLaneStartIndex &&
                        track.pitEndDistance > track.lapMetres / 2 && outOfPitOn(car.CrossingLap - 1);
    if (sessionType == u"P")
        return first || second;
    // On an oval the first test is ignored in qualifying, so there only the late pit exit marks a
    // slow car.
    if (sessionType == u"Q")
        return (first && !track.oval) || second;
    return false;
}

bool InPitLane(const TCompetitorInfo &car)
{
    return car.Telemetry.LastLine.startsWith(u'P') || car.Status.trimmed().toUpper() == u"IN PIT";
}

// The tests run from the most to the least specific, and the first one with a usable time decides
// alone. The telemetry speed is therefore consulted only when no section time applies.
bool SlowInSection(const SlowSectionInput &input)
{
    // One second in ticks. It is also the fixed slack added to each limit, which keeps very short
    // sections from tripping at once.
    const int64_t second = 1000LL * input.ticksPerMs;
    const auto counts = [&](int64_t time) { return time > 0 && time < 3600 * second && input.crossed; };
    const QString &flag = input.trackStatus;
    const bool running = !flag.startsWith(u'C') && !flag.startsWith(u'U');
    const double t = double(input.sinceCrossing);
    // With a threshold of 1.5 and a reference of 20 s, a car is slow under green after 31 s. Under
    // another running flag without an ideal time the doubled reference applies, giving 61 s.
    if (flag.startsWith(u'G') && counts(input.referenceTime))
        return t > input.referenceTime * input.threshold + second;
    if (running && counts(input.idealTime))
        return t > input.idealTime * input.threshold + second;
    if (running && counts(input.referenceTime))
        return t > 2 * input.referenceTime * input.threshold + second;
    // Flags starting with C or U always end here, since elapsed time says nothing about a car
    // while the field is not running. Stale telemetry never marks a car slow.
    return input.telemetryFresh && input.telemetrySpeed < 5;
}

// The letters are looked for anywhere in the type, and A wins over W when both occur. An empty
// type gives black.
TColor TyreEdge(const QString &tireType, TColor alternateTireColor)
{
    if (tireType.contains(u'A'))
        return alternateTireColor;
    return tireType.contains(u'W') ? clAqua : clBlack;
}

// Starts from the colours passed in and returns them changed where a rule applies. A rank below 1
// matches no band and keeps the given fill.
MarkerColourPair Fast6Fill(const TCompetitorInfo &car, double distance, const MarkerInput &input,
                           MarkerColourPair colours)
{
    const MarkerColours &set = input.colours;
    if (car.Rank == 1)
        colours.fill = set.LeaderColor;
    else if (car.Rank >= 2 && car.Rank <= 6)
        colours.fill = set.Top6Color;
    else if (car.Rank > 6)
        colours.fill = set.NonTop6Color;
    const bool firstHalf = input.ms < 500;
    const bool projected = car.ProjectedLapTime > 0;
    // The projection shows only in the first half of each second, so the marker blinks between it
    // and the rank colour. Past half a lap, a car ranked 9 and projected 5 blinks in the bump
    // colour, while one ranked 5 and projected 3 changes nothing, because the edge rule below is
    // not tried once this condition holds.
    if (projected && car.LiveRank < car.Rank && distance > input.lapMetres / 2 && firstHalf) {
        if (car.ProjectedRank == 1 && car.Rank > 1)
            colours.fill = set.ProjP1Color;
        else if (car.ProjectedRank >= 1 && car.ProjectedRank <= 6 && car.Rank > 6)
            colours.fill = set.BumpColor;
    } else if (projected && car.ProjectedLapTime < car.FastTime && firstHalf) {
        colours.edge = set.BumpColor;
    }
    return colours;
}

// Throttle is tested after the brake, so a car on both pedals gets the green edge. The first
// checked label option wins, and with none checked the label stays empty, which tells DecideMarker
// to keep the car number.
TelemetryMarker TelemetryStyle(const TCompetitorInfo &car, const MarkerInput &input)
{
    const TTelemetryData &telemetry = car.Telemetry;
    // Braking is judged relative to this value, red above half of it. A zero or negative value
    // turns the test off and avoids the division.
    const double maxBrake = telemetry.TelemetryValue5;
    TelemetryMarker marker;
    marker.fill = HsvToColor(telemetry.Speed, 1, 100);
    marker.edge = maxBrake > 0 && telemetry.Brake / maxBrake > 0.5 ? clRed : clBlack;
    if (telemetry.Throttle > input.throttleThreshold)
        marker.edge = clLime;
    const auto rounded = [](double value) { return QString::number(qint64(std::nearbyint(value))); };
    const auto &checked = input.checked;
    if (checked(QStringLiteral("mnuTelemetryGear")))
        marker.label = rounded(telemetry.Gear);
    else if (checked(QStringLiteral("mnuTelemetrySpeed")))
        marker.label = rounded(telemetry.Speed);
    else if (checked(QStringLiteral("mnuTelemetryThrottle")))
        marker.label = rounded(telemetry.Throttle);
    else if (checked(QStringLiteral("mnuTelemetryBrake")))
        marker.label = rounded(telemetry.Brake);
    return marker;
}

// The order of the steps is the order of precedence. Returning early hands back whatever was
// already recorded, so `setInPit`, `gpsSkipped` or `clearPassAround` may be set on a marker that
// is not drawn.
MarkerSpec DecideMarker(const TCompetitorInfo &car, const TCarEstimate &estimate, const MarkerInput &input)
{
    MarkerSpec spec;
    const QString &number = car.CarNumber;
    const auto checked = input.checked;
    const MarkerColours &colours = input.colours;
    const bool gpsCars = checked(QStringLiteral("mnuGPS"));
    const double latitude = car.Telemetry.GPSLatitude;
    const double longitude = car.Telemetry.GPSLongitude;
    // Only both coordinates at zero mean no position; a car on the equator or the prime meridian
    // still has one.
    const bool hasPosition = latitude != 0 || longitude != 0;
    if (input.gpsPass && !hasPosition)
        return spec;
    bool inPitStatus = car.Status.trimmed().toUpper() == u"IN PIT";
    // Numbers starting with M or P skip the hiding rules, and so do those starting with S while
    // GPS is on.
    if (!StartsWithAny(number, u"MP") && !(gpsCars && number.startsWith(u'S'))) {
        // The last rule waits until the leader is past lap 1, since before that a car may have no
        // crossing simply because the session has just begun.
        const bool hidden =
            (!checked(QStringLiteral("mnuDisplayWhenTrackCOLD")) && input.trackStatus.startsWith(u'C')) ||
            (!inPitStatus && car.Status != u"Active") || (!input.gpsPass && !input.trackKnown) ||
            (!input.gpsPass && inPitStatus && checked(QStringLiteral("mnuHidePitCars"))) ||
            (!input.gpsPass && checked(QStringLiteral("mnuHideInactive")) &&
             car.Telemetry.LastCrossingTime < 1 && input.leaderLap > 1);
        if (hidden)
            return spec;
    }
    if (!input.screenPoints || input.screenPoints->isEmpty())
        return spec;
    // Oval qualifying: an active car that has not finished a lap for a minute after its attempt is in the
    // pit; the record says so for every window.
    const QString &type = input.sessionType;
    // Elapsed time is in ticks and the clock in seconds. At 10 ticks per millisecond 3,000,000
    // ticks are 300 s, so the rule takes effect once the clock passes 360.
    if (car.Status == u"Active" && input.oval && (type == u"Q" || type == u"I") && !car.QStatus.isEmpty() &&
        car.QStatus != u"Qualifying" &&
        input.sessionClock - double(car.ElapsedTime) / (1000.0 * input.ticksPerMs) > 60) {
        // The car itself is const and still says Active, so the finding goes out through the spec
        // and into the local flag that the rules below read.
        spec.setInPit = true;
        inPitStatus = true;
    }
    const bool inPitLane = InPitLane(car) || spec.setInPit;
    // Telemetry Lap Distance: the car's own distance while it changed in the last two minutes.
    const bool telemetryDistance = checked(QStringLiteral("mnuTelemetryLapDistance"));
    // Times of day are in days, hence the factor of 86400 to get seconds.
    const bool freshDistance =
        telemetryDistance && (input.now - car.Telemetry.DistanceChangedAt) * 86400.0 < 120;
    const auto telemetryPoint = [&car](const QList<QPoint> &points) {
        return points[std::clamp<qsizetype>(qsizetype(std::trunc(car.Telemetry.Distance)), 1,
                                            points.size() - 1)];
    };

    spec.size = int(std::nearbyint(0.75 * input.textHeight));
    // Placed by GPS when asked and the car has a position; without a usable calibration the car keeps its
    // place on the outline or in the pit lane.
    const bool slowEnough = input.GPSSpeedThreshold >= car.Telemetry.Speed;
    bool byGps = false;
    // GPS placement is stricter in the pit lane: the car must first qualify by sample, class or
    // number, and then be slow enough, have a special number, or have last crossed a pit line when
    // GPS in the pit is on.
    if (inPitLane) {
        const int line = car.Telemetry.LastTimeLineIndex;
        const bool candidate = input.gpsPass || car.Telemetry.SampleFlag || car.Class.isEmpty() ||
                               number.contains(u'S') || StartsWithAny(number, u"MFWPX");
        byGps = gpsCars && candidate &&
                (input.gpsPass || slowEnough || StartsWithAny(number, u"SMPX") ||
                 (checked(QStringLiteral("mnuGPSInPit")) && input.pitLines.value(line, false)));
    } else {
        byGps = gpsCars &&
                (input.gpsPass || slowEnough || number.contains(u'S') || StartsWithAny(number, u"MPX"));
    }
    // Remembers that GPS placement was wanted but had no valid calibration. The placement below
    // then falls through to the pit lane or the outline.
    spec.gpsSkipped = byGps && hasPosition && !(input.gps && input.gps->valid());
    if (byGps && hasPosition && !spec.gpsSkipped) {
        spec.point = input.gps->toScreen(latitude, longitude);
        spec.gpsPlaced = true;
        spec.size = input.GPSSize;
    } else if (inPitLane) {
        // A car in the pit lane of a map without one has no point: it is not drawn.
        if (!input.pitScreenPoints || input.pitScreenPoints->isEmpty())
            return spec;
        spec.point = freshDistance ? telemetryPoint(*input.pitScreenPoints)
                                   : PointAt(*input.pitScreenPoints, estimate.DisplayLapDistance);
    } else if (estimate.EstimatedLapDistance < 0) {
        spec.point = input.screenPoints->first();
    } else if (freshDistance) {
        spec.point = telemetryPoint(*input.screenPoints);
    } else {
        // Spacing and Side By Side both deal with overlapping cars, so the spaced distance is used
        // only while Side By Side is off.
        const bool spaced =
            checked(QStringLiteral("mnuSpacing")) && !checked(QStringLiteral("mnuSideBySide"));
        spec.point = PointAt(*input.screenPoints,
                             spaced ? estimate.DisplayLapDistance : estimate.EstimatedLapDistance);
    }

    // Cars placed by GPS or in the pit lane are passed over entirely and leave the running count
    // as it was.
    if (!spec.gpsPlaced && !inPitLane && input.sideBySideCount) {
        const double own = telemetryDistance ? car.Telemetry.Distance : estimate.EstimatedLapDistance;
        const double at = freshDistance ? car.Telemetry.Distance : estimate.EstimatedLapDistance;
        spec.point = sideBySide(car, estimate, spec.point, own, at, input);
    }

    const bool teamCar = !input.teamCarNumber.isEmpty() && number == input.teamCarNumber;
    const bool followed = Listed(number, input.followedCars);
    TColor fill = colours.DefaultCarColor;
    TColor edge = clWhite;
    if (checked(QStringLiteral("mnuHighlightTeamCar")) && teamCar) {
        fill = colours.TeamColor;
        edge = car.PenColor;
    } else if (checked(QStringLiteral("mnuHighlightTeamCars")) && followed) {
        fill = colours.HighlightColor;
        edge = car.PenColor;
    } else if (checked(QStringLiteral("mnuUseCustomColors")) && car.CarColor != colours.DefaultCarColor) {
        fill = car.CarColor;
        edge = car.PenColor;
    }
    const bool race = input.sessionType == u"R";
    // Replaces only the fill; the edge chosen by the highlighting above stays.
    if (car.Rank == 1)
        fill = colours.LeaderColor;
    const QString &lastLine = car.Telemetry.LastLine;
    // The pit-out line is excluded so a car leaving the pits gets its colour back. A team car that
    // is in the pit by status alone keeps its own colour, but a last line in the pit lane
    // recolours it too.
    if ((lastLine.startsWith(u'P') && lastLine != input.PitOutTimeline) || (inPitStatus && !teamCar)) {
        fill = colours.PitColor;
        spec.clearPassAround = true;
        if (race && car.Rank == 1)
            edge = ReadableTextColor(colours.BGColor, clBlack);
        // The flag and pit-lane state at the car's pit-in commit crossing: a stop under caution with the
        // pit lane open ("O") is the ordinary one.
        const QString &pitIn = car.CrossingText;
        if (race && checked(QStringLiteral("mnuHighlightYellowPitStop")) && pitIn.startsWith(u'Y') &&
            pitIn != u"YO") {
            fill = clYellow;
            edge = clRed;
        }
    }
    // Comes after the leader and pit colours so that it overrides them for these numbers.
    if (StartsWithAny(number, u"SMPX")) {
        const bool own = car.CarColor != colours.DefaultCarColor;
        fill = own ? car.CarColor : clRed;
        edge = own ? car.PenColor : clWhite;
    }
    QString label = number;
    if (checked(QStringLiteral("mnuDisplayTypeTelemetry"))) {
        // With data points shown, only the team car keeps a marker in the telemetry display.
        if (checked(QStringLiteral("mnuTrackDataPoints")) && !teamCar)
            return spec;
        const TelemetryMarker telemetry = TelemetryStyle(car, input);
        fill = telemetry.fill;
        edge = telemetry.edge;
        if (!telemetry.label.isEmpty())
            label = telemetry.label;
    }
    const bool showOvertake = checked(QStringLiteral("mnuShowOverTake")) && car.OT_Status;
    const bool oddSecond = qint64(std::nearbyint(input.sessionClock)) % 2 != 0;
    // The marker alternates by the second: green with a red edge in odd seconds, its normal fill
    // with a green edge in even ones.
    if (showOvertake) {
        if (oddSecond)
            fill = clLime;
        edge = oddSecond ? clRed : clLime;
    }
    const bool tireType = checked(QStringLiteral("mnuTireType"));
    // The edge now carries the tyre type, which is why many later edge changes are skipped while
    // this option is on.
    if (tireType)
        edge = TyreEdge(car.TireType, input.colours.AlternateTireColor);
    if (checked(QStringLiteral("mnuFast6Colors")) && input.sessionType == u"Q" && !input.oval &&
        input.series == u"Brambo" && input.runNumber < 10) {
        const MarkerColourPair fast6 = Fast6Fill(car, estimate.EstimatedLapDistance, input, {fill, edge});
        fill = fast6.fill;
        edge = fast6.edge;
    }
    // Edges set further down do not pass through this again, so those rules choose their own
    // contrast.
    edge = ReadableTextColor(fill, edge);

    const int alpha = std::clamp(colours.CarAlpha, 0, 255);
    // These cars count even under green, when they are not drawn. Otherwise they are half size and
    // unlabelled: a text height of 16 gives 12, then 6.
    if (number.startsWith(QLatin1String("PC"))) {
        spec.counts = true;
        if (input.trackStatus.startsWith(u'G'))
            return spec;
        spec.drawn = true;
        spec.size = int(std::nearbyint(0.75 * input.textHeight)) / 2;
        spec.fill = ToArgb(clRed, alpha);
        spec.edge = ToArgb(clYellow, alpha);
        return spec;
    }

    const int section = car.Telemetry.CurrentSection;
    // A car put in the pit by the oval rule still has the status Active, so it must be excluded
    // separately.
    if (checked(QStringLiteral("mnuHighlightSlowCarsinSection")) && !spec.setInPit &&
        car.Status == u"Active" && section >= 0 && input.startTime > 0) {
        // A missing lap or section gives 0, which SlowInSection treats as no usable time.
        const auto timeOf = [section](const TLapTimes *lap) {
            return lap && lap->Sections.isValidIndex(section) ? lap->Sections[section].SectionTime : 0;
        };
        // Telemetry stays fresh for three laps but at least three minutes: a 90 s lap gives 270 s,
        // a 40 s lap 180 s.
        const double freshSeconds = std::max(180.0, 3 * car.LapTime / (1000.0 * input.ticksPerMs));
        const auto fresh = [&](double at) { return (input.now - at) * 86400 < freshSeconds; };
        SlowSectionInput slowIn;
        slowIn.trackStatus = input.trackStatus;
        // A crossing's time of day is its elapsed time from the start of the session.
        slowIn.sinceCrossing =
            input.timeOfDayTicks - (car.Telemetry.LastCrossingTime + input.startTime + input.startTimeOffset);
        slowIn.referenceTime = timeOf(input.referenceLap);
        slowIn.idealTime = timeOf(input.idealLap);
        slowIn.crossed = car.LastLineTime > 0;
        slowIn.threshold = input.slowThreshold;
        slowIn.telemetryFresh = fresh(car.Telemetry.ArrivalTime);
        slowIn.telemetrySpeed = car.Telemetry.Speed;
        slowIn.ticksPerMs = input.ticksPerMs;
        if (SlowInSection(slowIn)) {
            const bool firstHalf = input.ms < 500;
            // Zero revs count only with a recent sample, so a car that has stopped sending is not
            // shown as having its engine off.
            const bool engineOff =
                car.Telemetry.SampleFlag && fresh(car.Telemetry.ReceivedAt) && car.Telemetry.RPM == 0;
            if (engineOff) {
                fill = firstHalf ? colours.SlowColor : clRed;
                edge = firstHalf ? clRed : colours.SlowColor;
            } else {
                fill = firstHalf ? colours.SlowColor : clWhite;
                edge = firstHalf ? edge : colours.SlowColor;
            }
        }
    }

    const bool flashTeam = checked(QStringLiteral("mnuFlashTeamCar"));
    // With followed cars highlighted, flashing applies to them; otherwise it applies to the single
    // team car.
    const bool flashFlag =
        checked(QStringLiteral("mnuHighlightTeamCars")) ? flashTeam && followed : flashTeam && teamCar;
    const bool slow =
        checked(QStringLiteral("mnuHighlightSlowCars")) && IsSlowCar(car, input.sessionType, input.outLap);
    const bool leader = IsLeader(car, input.sessionType, checked(QStringLiteral("mnuLeaderOnTrack")));
    if (((leader && fill != colours.LeaderColor) || (car.Rank == 1 && !leader)) && !tireType)
        edge = ReadableTextColor(colours.BGColor, clBlack);
    const bool tire = tireType || car.TrackStatus == u"K";
    const bool highlightLeaders = checked(QStringLiteral("mnuHighlightLeaders"));
    const bool dataPoints = checked(QStringLiteral("mnuTrackDataPoints"));
    const bool cautionFlash =
        checked(QStringLiteral("mnuFlashLeaderUnderCaution")) && input.trackStatus.startsWith(u'Y');
    const bool firstHalf = input.ms < 500;
    // Uses the live session's type and flag, not those of the session on display.
    const bool passAround = !spec.gpsPlaced && input.liveSessionType == u"R" &&
                            input.liveTrackStatus == u"Y" && checked(QStringLiteral("mnuPassAround")) &&
                            estimate.PassAroundEligible;

    // Only a car still in the default colour turns slow-coloured, so highlights, custom colours
    // and section warnings survive.
    if (slow && !leader && !inPitStatus && !teamCar && fill == colours.DefaultCarColor) {
        fill = colours.SlowColor;
        if (!tireType)
            edge = clBlack;
    }
    spec.outline = tire;
    // Slow and leading are tested together first because the leader's diamond must win over the
    // slow car's square. The branches may replace the outline set above.
    if (slow && leader) {
        spec.shape = MarkerShape::Diamond;
        if (cautionFlash && firstHalf) {
            fill = clRed;
            edge = clYellow;
            spec.blinkingOutline = highlightLeaders;
        } else if (cautionFlash) {
            spec.flash = flashFlag;
            spec.outline = tireType;
        } else {
            spec.flash = flashFlag && !dataPoints && !spec.gpsPlaced;
            spec.blinkingOutline = highlightLeaders;
        }
    } else if (slow) {
        spec.shape = MarkerShape::Square;
        if (spec.gpsPlaced) {
            spec.blinkingOutline = highlightLeaders;
        } else if (passAround) {
            edge = colours.PassAroundColor;
            spec.flash = flashFlag;
            spec.outline = true;
        } else {
            spec.outline = tireType;
        }
    } else if (leader) {
        spec.shape = MarkerShape::Diamond;
        // The leader is drawn one unit larger, but the GPS size stays fixed.
        spec.size += spec.gpsPlaced ? 0 : 1;
        if (cautionFlash && firstHalf) {
            fill = clRed;
            if (!tireType)
                edge = clYellow;
            spec.flash = true;
            spec.outline = tireType;
        } else {
            if (!cautionFlash && showOvertake && oddSecond) {
                fill = clLime;
                if (!tireType)
                    edge = clRed;
            }
            spec.flash = flashFlag;
            spec.blinkingOutline = highlightLeaders;
        }
    } else if (car.Rank == 1 && !race && checked(QStringLiteral("mnuHighlightLeaderinPQ"))) {
        spec.shape = MarkerShape::Diamond;
        spec.size += spec.gpsPlaced ? 0 : 1;
    } else if (car.Rank == 1) {
        spec.blinkingOutline = highlightLeaders;
    } else if (passAround) {
        edge = colours.PassAroundColor;
        spec.flash = flashFlag;
        spec.outline = true;
    } else {
        spec.flash = flashFlag && !dataPoints;
    }
    spec.drawn = true;
    spec.fill = ToArgb(fill, alpha);
    spec.edge = ToArgb(edge, alpha);
    // The asterisk marks a car placed by GPS.
    spec.label = spec.gpsPlaced ? label + u'*' : label;
    spec.labelColor =
        ToArgb(LabelColour(car, fill, checked(QStringLiteral("mnuShowHybrid")), showOvertake && !oddSecond));
    return spec;
}
