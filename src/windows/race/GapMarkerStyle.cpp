/*
 * Decides the look of one car's marker on the gap map. StyleGapMarker sends a fill and a number
 * colour through a chain in which later rules overwrite earlier ones: role, leader, pit row,
 * tyres, push-to-pass, qualifying projection, slow section, and last the shape with its own
 * changes. The order of these steps is therefore the order of precedence. At the end the number
 * colour becomes the outline, and the colour of the printed number is chosen afresh from the fill.
 * Nothing is kept between calls: blinking comes from the session clock and the millisecond passed
 * in, so it needs repeated calls.
 */
#include "windows/race/GapMarkerStyle.h"

#include "maps/cars/MarkerPainter.h"
#include "windows/race/LinearGapMap.h"

#include <algorithm>
#include <cmath>

namespace {

// Commas around both list and number make only whole entries match: in ",12,21," there is no
// ",1,". A blank next to a comma in the list would prevent a match.
bool isFollowed(const QString &number, const QString &followedCars)
{
    const QString list = u',' + followedCars + u',';
    return list.contains(u',' + number + u',');
}

// Gathers what SlowInSection needs for the section the car is in. A missing lap or section gives a
// reference or ideal time of 0.
bool slowInSection(const TCompetitorInfo &car, const GapMarkerInput &in)
{
    const int section = car.Telemetry.CurrentSection;
    const auto timeOf = [section](const TLapTimes *lap) {
        return lap && lap->Sections.isValidIndex(section) ? lap->Sections[section].SectionTime : 0;
    };
    // Telemetry stays fresh for three laps, but for at least 180 s: a 90 s lap allows 270 s, a 40
    // s lap 180 s.
    const double freshSeconds = std::max(180.0, 3 * car.LapTime / (1000.0 * in.ticksPerMs));
    SlowSectionInput slow;
    slow.trackStatus = in.trackStatus;
    // The session clock is turned from seconds into ticks to match the crossing time.
    slow.sinceCrossing = int64_t(in.sessionClock * 1000 * in.ticksPerMs) - car.LastLineTime;
    slow.referenceTime = timeOf(in.referenceLap);
    slow.idealTime = timeOf(in.idealLap);
    slow.crossed = car.LastLineTime > 0;
    slow.threshold = in.slowThreshold;
    slow.telemetryFresh = (in.now - car.Telemetry.ArrivalTime) * 86400 < freshSeconds;
    slow.telemetrySpeed = car.Telemetry.Speed;
    slow.ticksPerMs = in.ticksPerMs;
    return SlowInSection(slow);
}

// Zero revs count only with the sample flag set and a recent reception, so a car whose data
// stopped long ago is not taken for one with its engine off. The age runs from ReceivedAt here,
// from ArrivalTime in slowInSection.
bool engineOff(const TCompetitorInfo &car, const GapMarkerInput &in)
{
    const double freshSeconds = std::max(180.0, 3 * car.LapTime / (1000.0 * in.ticksPerMs));
    return car.Telemetry.SampleFlag && (in.now - car.Telemetry.ReceivedAt) * 86400 < freshSeconds &&
           car.Telemetry.RPM == 0;
}

} // namespace

bool GapFlashPhase(int ms, int flashrate)
{
    // Both divisions are whole-number ones: at a rate of 300, 599 ms give 1 / 2 = 0 and the phase
    // is on, 600 ms give 2 / 2 = 1 and it is off. A rate of 500 or more keeps it on all second; 0
    // or less keeps it off.
    return flashrate > 0 && (ms / flashrate) / 2 == 0;
}

GapMarkerStyle StyleGapMarker(const TCompetitorInfo &car, bool passAroundEligible, double lapDistance,
                              QPoint at, QSize bitmap, const GapMarkerInput &in)
{
    const MarkerColours &colours = in.colours;
    const auto &checked = in.checked;
    const bool tyres = checked(QStringLiteral("mnuTireType"));
    const bool teamCar = !in.teamCarNumber.isEmpty() && car.Number == in.teamCarNumber;
    const bool flashPhase = GapFlashPhase(in.ms, in.flashrate);
    const bool overtake = checked(QStringLiteral("mnuShowOverTake")) && car.OT_Status;
    const bool oddSecond = std::lround(in.sessionClock) % 2 != 0;

    TColor fill;
    TColor number;
    if (teamCar) {
        fill = colours.TeamColor;
        number = ReadableTextColor(fill, car.PenColor);
    } else if (checked(QStringLiteral("mnuHighlightTeamCars")) && isFollowed(car.Number, in.followedCars)) {
        fill = colours.HighlightColor;
        number = ReadableTextColor(fill, car.PenColor);
    } else {
        fill = car.CarColor;
        number = car.PenColor;
    }
    if (car.Rank == 1)
        fill = colours.LeaderColor;
    // The pit colour replaces even the leader's fill, so in a live race the leader colour moves to
    // the number. The team car keeps its fill and its pass-around mark.
    if (InPitRow(car)) {
        if (!teamCar) {
            fill = colours.PitColor;
            passAroundEligible = false;
        }
        if (car.Rank == 1 && in.liveSessionType == u"R")
            number = colours.LeaderColor;
    }
    number = ReadableTextColor(fill, number);
    // Set after the readability step, which would otherwise be free to change the tyre colour.
    if (tyres)
        number = TyreEdge(car.TireType, colours.AlternateTireColor);
    // Lime shows on odd seconds of the session clock only, so the colours found above return on
    // even ones.
    if (overtake && oddSecond) {
        fill = clLime;
        number = clRed;
    }
    if (checked(QStringLiteral("mnuFast6Colors")) && in.liveSessionType == u"Q" && !in.oval &&
        in.series == u"Brambo") {
        MarkerInput fast6;
        fast6.colours = colours;
        fast6.lapMetres = in.lapMetres;
        fast6.ms = in.ms;
        // The pair found so far goes in as the last argument, and the result replaces both
        // colours.
        const MarkerColourPair pair = Fast6Fill(car, lapDistance, fast6, {fill, number});
        fill = pair.fill;
        number = pair.edge;
    }
    if (checked(QStringLiteral("mnuHighlightSlowCarsInSection")) && car.Status == u"Active" &&
        in.startTime > 0 && slowInSection(car, in)) {
        // With the engine off, the slow colour and red swap places between fill and number;
        // otherwise the fill alternates between the slow colour and white.
        if (engineOff(car, in)) {
            fill = flashPhase ? colours.SlowColor : clRed;
            number = flashPhase ? clRed : colours.SlowColor;
        } else if (flashPhase) {
            fill = colours.SlowColor;
        } else {
            fill = clWhite;
            number = colours.SlowColor;
        }
    }

    GapMarkerStyle style;
    style.size = int(std::lround(0.75 * in.textHeight));
    const bool passAround = in.liveSessionType == u"R" && in.liveTrackStatus == u"Y" &&
                            checked(QStringLiteral("mnuPassAround")) && passAroundEligible;
    // This goes by LiveRank and the display view's session, while the fill above went by Rank, so
    // the two can name different cars.
    const bool raceLeader = in.sessionType == u"R" && car.LiveRank == 1;
    // Changes fill, number and style through its captures. The leader colour shows as outline
    // where it is not the fill, unless the outline carries the tyre colour. The caution flash
    // comes last and overrides even that.
    const auto leaderDiamond = [&](bool overtakeCheck) {
        style.shape = MarkerShape::Diamond;
        if (fill != colours.LeaderColor && !tyres)
            number = colours.LeaderColor;
        if (overtakeCheck && overtake && oddSecond) {
            fill = clLime;
            if (!tyres)
                number = clRed;
        }
        if (checked(QStringLiteral("mnuFlashLeaderunderCaution")) && in.trackStatus.startsWith(u'Y') &&
            flashPhase) {
            fill = clRed;
            number = clYellow;
            style.flash = true;
        }
        style.wideOutline = tyres;
    };
    if (checked(QStringLiteral("mnuHighlightSlowCars")) && IsSlowCar(car, in.sessionType, in.outLap)) {
        if (raceLeader) {
            leaderDiamond(false);
        } else {
            // Only a car still in the default colour turns to the slow colour, so a fill given by
            // an earlier rule survives.
            if (car.Status.trimmed().toUpper() != u"IN PIT" && !teamCar && fill == colours.DefaultCarColor) {
                fill = colours.SlowColor;
                if (!tyres)
                    number = clBlack;
            }
            style.shape = MarkerShape::Square;
            if (passAround)
                number = colours.PassAroundColor;
            style.wideOutline = passAround || tyres;
        }
    } else if (raceLeader) {
        leaderDiamond(true);
    } else {
        style.shape = MarkerShape::Circle;
        if (car.Rank == 1 && fill != colours.LeaderColor && !tyres)
            number = colours.LeaderColor;
        if (car.Rank != 1 && passAround)
            number = colours.PassAroundColor;
        style.wideOutline = (car.Rank != 1 && passAround) || tyres;
    }

    const int alpha = std::clamp(in.carAlpha, 0, 255);
    style.fill = ToArgb(fill, alpha);
    style.outline = ToArgb(number, alpha);
    const int s = style.size;
    const int half = style.shape == MarkerShape::Circle ? s / 2 : s;
    style.hit = QRect(QPoint(at.x() - half, at.y() - half), QPoint(at.x() + half, at.y() + half));
    style.numberShown = at.x() > 0 && at.x() < bitmap.width() && at.y() > 0 && at.y() < bitmap.height();
    // On even seconds push-to-pass shows in the printed number instead of the fill, in red where
    // lime would vanish on lime.
    if (overtake && !oddSecond)
        style.number = fill == clLime ? clRed : clLime;
    else
        style.number = ReadableTextColor(fill, car.PenColor);
    return style;
}
