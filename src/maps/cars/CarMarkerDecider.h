#pragma once

#include "common/Colors.h"
#include "maps/cars/GpsPlacement.h"
#include "session/CarEstimates.h"
#include "session/OrderRecords.h"

#include <QColor>
#include <QList>
#include <QPoint>
#include <functional>
#include <optional>

// How a map draws one car: whether at all, where, in which shape, size and colours, and its label. The
// vocabulary: a circle for an ordinary car, a diamond for the leader, a square for a slow (lapped) car, a
// small red circle for the pace car, the pit colour in the pit lane.

struct MarkerColours
{
    TColor DefaultCarColor = clWhite;
    TColor PitColor = clSilver;
    TColor BGColor = clBlack;
    TColor LeaderColor = clLime;
    TColor SlowColor = clYellow;
    TColor TeamColor = clFuchsia;
    TColor HighlightColor = clAqua;
    TColor PassAroundColor = clRed;
    TColor AlternateTireColor = clRed;
    // "Fast 6 Colors": the top six, the rest, a car projected to pole and one projected into the six.
    TColor Top6Color = clGreen;
    TColor NonTop6Color = clSilver;
    TColor ProjP1Color = clFuchsia;
    TColor BumpColor = clOrange;
    int CarAlpha = 191;
};

// What the out-lap tests of a practice or qualifying car read of the track.
struct OutLapTrack
{
    int PitLaneStartIndex = -1; // timelines of the pit lane's entry and end; -1 = none
    int PitLaneEndIndex = -1;
    double pitEndDistance = 0; // lap distance of the pit-lane end line, metres
    double lapMetres = 0;
    bool separatePitLine = false; // the pit lane has a control line of its own
    bool oval = false;
};

struct MarkerInput
{
    const QList<QPoint> *screenPoints = nullptr;
    const QList<QPoint> *pitScreenPoints = nullptr;
    QString sessionType; // of the display view: "R" race, "P", "Q" ...
    QString trackStatus; // flag letter first
    // The live session's type and flag: only the pass-around test reads them.
    QString liveSessionType;
    QString liveTrackStatus;
    double sessionClock = 0; // seconds
    QString series;
    int runNumber = 0;
    bool oval = false;
    double lapMetres = 0;
    int throttleThreshold = 3;
    OutLapTrack outLap;
    QString teamCarNumber;
    QString followedCars; // comma list
    QString PitOutTimeline;
    bool trackKnown = true; // the track has timelines and sections
    int leaderLap = 0;
    int textHeight = 13; // of the car number in the car font
    // Draw GPS Cars: the calibration, the GPS marker size and the speed up to which a car is placed by GPS.
    const GpsCalibration *gps = nullptr;
    int GPSSize = 8;
    double GPSSpeedThreshold = 0;
    bool gpsPass = false; // the pass over the cars with GPS positions
    QList<bool> pitLines; // per timeline: a pit-lane line
    // The slow-in-section test: the laps it compares with, the time of day and the threshold.
    const TLapTimes *referenceLap = nullptr;
    const TLapTimes *idealLap = nullptr;
    int64_t timeOfDayTicks = 0; // the feed's time of day, ticks since midnight
    int64_t startTime = 0;      // ticks of day at elapsed time 0; 0 = not known
    int64_t startTimeOffset = 0;
    double slowThreshold = 1.5;
    double now = 0; // the computer's date-time, for the age of telemetry
    int ticksPerMs = 1;
    int ms = 0; // the millisecond of the time of day the refresh draws at
    // Side By Side: the overlap distance (metres), the car ahead's estimate by its competitor index (none
    // when it has no place), and the pass's count of cars alongside, carried from car to car.
    double overlap = 0;
    const TArrayOfScoreboard *trackAndPitOrder = nullptr;
    std::function<std::optional<double>(int)> aheadDistance;
    int *sideBySideCount = nullptr;
    MarkerColours colours;
    // The option menu's check items by name.
    std::function<bool(const QString &)> checked = [](const QString &) { return false; };
};

// "Highlight Slow Cars in Section": what the test reads of one car, times in ticks.
struct SlowSectionInput
{
    QString trackStatus;
    int64_t sinceCrossing = 0; // since the car's last line crossing
    int64_t referenceTime = 0; // the reference lap's time of the car's section; 0 = none
    int64_t idealTime = 0;     // the ideal lap's
    bool crossed = false;      // the car has a latest crossing time
    double threshold = 1.5;    // "SlowTheshold"
    bool telemetryFresh = false;
    double telemetrySpeed = 0; // mph
    int ticksPerMs = 1;
};
// Slow against the reference or ideal section time (by the flag), or stopped by its fresh telemetry.
bool SlowInSection(const SlowSectionInput &input);

// A car's edge by its tyres: the alternate tyre in its colour, wets aqua, any other black.
TColor TyreEdge(const QString &tireType, TColor alternateTireColor);

// The fill and edge a qualifying car takes under "Fast 6 Colors", from those it had: the top six apart from
// the rest, and in the first half of every second a car projected to pole or into the six once it is past
// half a lap, or its edge when its projected lap beats its best.
struct MarkerColourPair
{
    TColor fill;
    TColor edge;
};
MarkerColourPair Fast6Fill(const TCompetitorInfo &car, double distance, const MarkerInput &input,
                           MarkerColourPair colours);

// Display type "Telemetry": the speed as hue, a red edge when braking hard, green on the throttle, and the
// label the telemetry choice asks for (empty: the car number).
struct TelemetryMarker
{
    TColor fill;
    TColor edge;
    QString label;
};
TelemetryMarker TelemetryStyle(const TCompetitorInfo &car, const MarkerInput &input);

enum class MarkerShape { Circle, Diamond, Square };

struct MarkerSpec
{
    bool drawn = false;  // a marker is painted
    bool counts = false; // the refresh counts the car as drawn (the pace car under green is not painted)
    QPoint point;
    MarkerShape shape = MarkerShape::Circle;
    int size = 0;
    QColor fill;
    QColor edge;
    bool flash = false;
    bool outline = false;
    bool blinkingOutline = false;
    QString label; // empty: none
    QColor labelColor;
    bool clearPassAround = false; // the car took the pit colour
    bool gpsPlaced = false;
    bool gpsSkipped = false; // to be placed by GPS, but the calibration is unusable
    bool setInPit = false;   // oval qualifying: the car's status becomes "In Pit"
};

// Where a car running alongside the car ahead is drawn: the count of cars alongside so far (1, 2, 0 modulo
// 3) turns it to one side, the other, or leaves it on the line.
QPoint SideBySidePoint(const QList<QPoint> &outline, QPoint point, double distance, double estimate,
                       double overlap, int count);

// The race leader by "Leader On Track" (its live position) or by the results.
bool IsLeader(const TCompetitorInfo &car, const QString &sessionType, bool leaderOnTrack);
// A car a lap or more down in a race; in practice, and in qualifying (off ovals by the first test only), a
// car on its out lap: out of the pit lane since it started its lap, or on its first lap from a pit lane with
// its own control line.
bool IsSlowCar(const TCompetitorInfo &car, const QString &sessionType, const OutLapTrack &track);
// The car is in the pit lane for the map: its last line is a pit line, or it was never seen on track.
bool InPitLane(const TCompetitorInfo &car);

MarkerSpec DecideMarker(const TCompetitorInfo &car, const TCarEstimate &estimate, const MarkerInput &input);
