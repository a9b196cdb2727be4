#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

// The messages of the `$`-line timing feed as the timing system sends them. Each struct holds the values of
// one message; its format() writes the line field by field in the order and encoding the decoder reads.
// Times are in feed ticks (1 or 10 per millisecond), "Unix" values in seconds since 1970-01-01 UTC.
namespace feedsim {

// Fields 1 to 3 of every message that has the common head.
struct MessageHead
{
    char mode = 'N';
    qint64 id = 0;
    QByteArray sessionCode;
    // From protocol "1.5.3" on the series heartbeat, text, qualifying and overall messages write decimal
    // numbers where they wrote hexadecimal ones.
    bool decimal = false;
};

// $V: feed version; fields 4 and 5 give the version, field 7 the protocol that selects hex or decimal.
struct VersionMessage
{
    MessageHead head;
    QByteArray major = "1";
    QByteArray minor = "3";
    QByteArray protocol = "1.4.0";
    QByteArray text;
    QByteArray format() const;
};

// $R: run information.
struct RunMessage
{
    MessageHead head;
    QByteArray eventName;
    QByteArray eventShortName;
    QByteArray runName;
    QByteArray runType;
    qint64 startUnix = 0;
    QByteArray format() const;
};

struct TrackSectionEntry
{
    QByteArray name;
    qint64 lengthInches = 0;
    QByteArray startTimeline;
    QByteArray endTimeline;
};

// $T: track with its sections.
struct TrackMessage
{
    MessageHead head;
    QByteArray trackName;
    QByteArray trackType; // "O" oval, "R" road course
    double lengthMiles = 0;
    QList<TrackSectionEntry> sections;
    QByteArray format() const;
};

struct TimelineEntry
{
    QByteArray label; // a "*" marks the start/finish line of its kind
    bool pit = false;
    qint64 distanceInches = 0;
};

// $U: the track's timelines with their distances from the start/finish line.
struct TrackTimelineMessage
{
    MessageHead head;
    QByteArray trackName;
    QByteArray trackType;
    double lengthMiles = 0;
    QList<TimelineEntry> timelines;
    QByteArray format() const;
};

// "$Urvo:" driver-id message: the driver now in the car of a transponder.
struct DriverIdMessage
{
    qint64 transponder = 0;
    int slot = 0;
    QByteArray driverName;
    QByteArray format() const;
};

// $E: entry with its item list (0 class, 3 car description code, 5 team, 7 engine, 9 home town).
struct EntryMessage
{
    MessageHead head;
    QByteArray number;
    qint64 transponder = 0;
    QByteArray driverName;
    qint64 startPosition = 0;
    QList<QByteArray> items;
    QByteArray format() const;
};

// $H: heartbeat.
struct HeartbeatMessage
{
    MessageHead head;
    QByteArray flag;
    qint64 timeOfDayUnix = 0;
    qint64 elapsed = 0;
    qint64 lapsToGo = 0; // 0 or 0xFFFF: none
    qint64 timeToGo = 0;
    QByteArray format() const;
};

// $X: series heartbeat, short layout (fields 0 to 17), or the long one (fields 0 to 24) that carries the
// clock and elapsed time in fields 16 and 17, the completed laps in 19 and the session texts after them.
struct SeriesHeartbeatMessage
{
    bool longLayout = false;
    MessageHead head;
    QByteArray eventName;
    QByteArray trackName;
    double lengthMiles = 0;
    QByteArray trackType;
    qint64 greenSeconds = 0;
    qint64 yellowSeconds = 0;
    qint64 redSeconds = 0;
    QByteArray flag;
    qint64 flagStartElapsed = 0; // ticks
    qint64 timeToGoSeconds = 0;
    qint64 totalLaps = 0;
    qint64 clockUnix = 0;
    qint64 elapsedSeconds = 0;
    qint64 startTimeOfDay = 0; // ticks of the day at elapsed 0
    qint64 completedLaps = 0;  // long layout
    QByteArray series;
    QByteArray runType;
    QByteArray sessionStatus;
    QByteArray clockText; // "h:mm:ss.00"
    QByteArray format() const;
};

// $F: flag with the session's running flag totals.
struct FlagMessage
{
    MessageHead head;
    QByteArray flag;
    qint64 greenTime = 0;
    qint64 greenLaps = 0;
    qint64 yellowTime = 0;
    qint64 yellowLaps = 0;
    qint64 redTime = 0;
    qint64 cautions = 0;
    QByteArray leader;
    qint64 leadChanges = 0;
    double averageSpeed = 0;
    QByteArray format() const;
};

// $A: announcement.
struct AnnouncementMessage
{
    MessageHead head;
    qint64 number = 0;
    QByteArray action; // "D" deletes
    QByteArray code;
    qint64 timeUnix = 0;
    QByteArray text;
    QByteArray format() const;
};

// $M: race control text; category "P" pit lane, "T" timing, "I" information.
struct TextMessage
{
    MessageHead head;
    qint64 timeUnix = 0;
    QByteArray category;
    QByteArray text;
    QByteArray format() const;
};

// $N: new leader; its fields are read and ignored by the decoder.
struct NewLeaderMessage
{
    MessageHead head;
    QByteArray number;
    QByteArray previousLeader;
    qint64 lap = 0;
    qint64 elapsed = 0;
    qint64 leadChanges = 0;
    QByteArray format() const;
};

// $C: completed lap (27 fields).
struct CompletedLapMessage
{
    MessageHead head;
    QByteArray messageId; // text: repeat detection compares it
    qint64 rank = 0;
    QByteArray number;
    qint64 transponder = 0;
    qint64 laps = 0;
    qint64 elapsed = 0;
    qint64 lapTime = 0;
    QByteArray lapStatus; // "T" timed, "P" pit lap
    qint64 fastTime = 0;
    qint64 fastLap = 0;
    qint64 timeBehindLeader = 0;
    qint64 lapsBehindLeader = 0;
    qint64 timeBehindPrevious = 0;
    qint64 lapsBehindPrevious = 0;
    qint64 overallRank = 0;
    qint64 overallBestTime = 0;
    QByteArray status; // "Active", "IN PIT"
    QByteArray trackStatus;
    qint64 pitStops = 0;
    qint64 lastPitLap = 0;
    qint64 startPosition = 0;
    qint64 lapsLed = 0;
    QByteArray driver;
    qint64 pushToPass = 0xFFFF; // FFFF: none
    QByteArray format() const;
};

// $L: line crossing.
struct LineCrossingMessage
{
    MessageHead head;
    QByteArray number;
    qint64 transponder = 0;
    QByteArray timeline;
    QByteArray source;
    qint64 elapsed = 0; // at most 8 hex digits, or the decoder reads a date-time stamp
    QByteArray flag;
    QByteArray crossingStatus; // "T" track, "P" pit
    QByteArray format() const;
};

// $S: section time.
struct SectionMessage
{
    MessageHead head;
    QByteArray number;
    qint64 transponder = 0;
    QByteArray section;
    qint64 timeOfDay = 0; // ticks since midnight at the end of the section
    qint64 sectionTime = 0;
    qint64 lap = 0; // laps the car had completed when it started the section
    QByteArray format() const;
};

// $P: telemetry sample, long layout F (fields 0 to 36). Decimal values are written with ".".
struct TelemetryMessage
{
    QByteArray number;
    qint64 timeOfDayMs = 0;
    double distance = 0; // metres into the lap
    double speed = 0;    // miles per hour
    int rpm = 0;
    int gear = 0;
    double brake = 0;               // percent
    double throttle = 0;            // percent
    double steering = 0;            // signed fraction of full lock, -1..1
    double tyrePressure[4] = {};    // FL, FR, RL, RR, bar
    double tyreTemperature[4] = {}; // FL, FR, RL, RR, degrees Celsius
    double lateralG = 0;
    double longitudinalG = 0;
    double verticalG = 0;
    double fuelUsed = 0; // litres
    QByteArray sensorIds[4];
    QByteArray serverStatus = "0"; // "7": the timing system's own telemetry
    QByteArray tyre;               // letter followed by the set number
    int pushToPassEvents = 0;
    int pushToPassRemain = 0;
    bool pushToPassActive = false;
    double altitude = 0;
    double latitude = 0;
    double longitude = 0;
    QByteArray format() const;
};

// $W: weather with the track temperature sensors.
struct WeatherMessage
{
    MessageHead head;
    qint64 timeOfDay = 0;                     // ticks since midnight
    qint64 ambient = 0;                       // degrees Fahrenheit
    qint64 humidity = 0;                      // hundredths of a percent
    qint64 pressure = 0;                      // hundredths of an inch of mercury
    qint64 windSpeed = 0;                     // miles per hour
    qint64 windDirection = 0;                 // 0 to 255 for the full circle
    QList<QPair<QByteArray, qint64>> sensors; // timeline label, hundredths of a degree Celsius
    qint64 heatIndex = 0;
    qint64 dewPoint = 0;
    QByteArray format() const;
};

// $Y: live rank.
struct LiveRankMessage
{
    MessageHead head;
    QByteArray number;
    qint64 rank = 0;
    qint64 laps = 0;
    qint64 timeBehindLeader = 0;
    qint64 gapOnTrack = 0;
    QByteArray format() const;
};

// $B: driver biometrics; decimal values with ".".
struct BiometricMessage
{
    QByteArray number;
    double heartRate = 0;
    double respiration = 0;
    double oxygen = 0;
    double skinTemperature = 0;
    double values[3] = {};
    QByteArray format() const;
};

// $I: invalid lap.
struct InvalidLapMessage
{
    MessageHead head;
    QByteArray number;
    qint64 transponder = 0;
    qint64 elapsed = 0; // elapsed time of the lap, as in its $C
    QByteArray format() const;
};

// $D: delete lap, mode "I" invalidates and "D" deletes.
struct DeleteLapMessage
{
    MessageHead head;
    qint64 transponder = 0;
    QByteArray number;
    qint64 lap = 0;
    qint64 elapsed = 0;
    QByteArray format() const;
};

// $G: measured pit stop times per lap.
struct PitStopTimeMessage
{
    MessageHead head;
    QByteArray number;
    QList<QPair<qint64, qint64>> stops; // lap, stop time in hundredths of a second
    QByteArray format() const;
};

// Shared by $Q and $O: one car's standing.
struct Standing
{
    qint64 transponder = 0;
    qint64 rank = 0;
    qint64 qualifyingRank = 0;
    qint64 startPosition = 0;
    qint64 bestLapTime = 0;
    qint64 bestLap = 0;
    qint64 lastLapTime = 0;
    qint64 laps = 0;
    qint64 totalTime = 0;
    qint64 qualifyingLaps[5] = {}; // warm-up and laps 1 to 4
    qint64 qualifyingTime = 0;
    qint64 qualifyingStatus = 0; // status code, written in the feed's number base
    QByteArray behindLeader;
    QByteArray behindPrevious;
    bool onTrack = true;
    qint64 pitStops = 0;
    qint64 lastPitLap = 0;
    QByteArray trackStatus;
    QByteArray number;
    QByteArray firstName;
    QByteArray lastName;
    QByteArray className;
    QByteArray equipment;
    QByteArray licence;
    QByteArray team;
    qint64 points = 0;
    bool offTrack = false;
    qint64 qualifyingAttempt = 1;
    qint64 qualifyingId = 1;
    qint64 qualifyingDay = 1;
    QByteArray statusText; // a status sent as text (text-status layouts); empty: the code
    qint64 driverId = 0;
    qint64 pushToPass = 0;
    QByteArray tyre; // tyre type code
    double bestLapSpeed = 0;
    double lastLapSpeed = 0;
    qint64 passes = 0;
    qint64 timesPassed = 0;
};

// $Q: qualifying standing in one of its layouts.
struct QualifyingMessage
{
    enum class Layout {
        Fields53,   // the reference layout
        Fields45,   // attempt, highlight, id and day in fields 41 to 44
        Fields55,   // decimal driver id in 49, attempt to day in 51 to 54
        TextStatus, // the status as text, driver id in 50
    };
    Layout layout = Layout::Fields53;
    MessageHead head;
    Standing standing;
    QByteArray format() const;
};

// $O: overall results in one of its layouts.
struct OverallMessage
{
    enum class Layout {
        Fields42,   // what timing systems and the program's own output send
        Full,       // push to pass, tyre and speeds in 42 to 46, driver id in 50 (51 fields)
        Passes,     // field 48 empty: passes in 45, push to pass in 46, tyre in 47
        Compact,    // field 48 a tyre letter: passes 45, times passed 46, push to pass 47, driver id 49
        TextStatus, // the status as text and the full layout's 42 to 50 one field later
    };
    Layout layout = Layout::Fields42;
    MessageHead head;
    Standing standing;
    QByteArray format() const;
};

} // namespace feedsim
