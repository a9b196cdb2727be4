/*
 * Defines the tables, columns and indexes in which the bridge keeps its records. One builder puts
 * the tables together, a shared helper giving each the same leading row id and "Id" order, and a
 * single accessor hands out the finished list, built once and constant from then on. Other code
 * addresses tables and columns by these names as plain strings, so a renamed column compiles
 * without complaint and fails only when the program runs.
 */
#include "bridge/BridgeSchema.h"

#include "storage/DbColumns.h"

namespace {

using namespace DbColumns;
using T = DbColumnType;

// Several fields are given in one text, separated by commas and without blanks, as in
// "RunId,CarNo,LapCount".
DbIndex plain(const char *name, const char *fields)
{
    return makeIndex(QString::fromLatin1(name), QString::fromLatin1(fields));
}

// Every bridge table leads with the storage layer's IDX rowid and walks in its "Id" order.
DbTableDef bridgeTable(const char *name, const QList<DbColumn> &columns, const QList<DbIndex> &indexes)
{
    // The last value asks for the "Id" order, so each table below has to supply both an "Id"
    // column and an index of that name.
    DbTableDef table{QString::fromLatin1(name), DbTableGroup::Persistent, {}, indexes, QStringLiteral("Id")};
    // Appended before the table's own columns, which therefore start at position 1, not 0. The
    // record's "Id" is a separate value: IDX numbers the row, "Id" comes from the record.
    table.columns.append({QStringLiteral("IDX"), T::AutoInc});
    table.columns.append(columns);
    return table;
}

QList<DbTableDef> buildBridgeSchema()
{
    // Each entry gives the table name, its columns and its indexes. A column without an index can
    // still be searched, but at the cost of a scan.
    QList<DbTableDef> tables;
    // CarNo is a text of 10 in each table that has it, so "07" and "7" are different cars. The
    // indexes cover the car number and the main transponder; the backup transponder has none.
    tables.append(bridgeTable(
        "Competitor",
        {integer("Id"), largeInt("RunId"), integer("DriverId"), integer("EntrantID"), integer("SeriesID"),
         str("Class", 50), integer("Transponder"), integer("TransponderBackup"), str("CarNo", 10),
         boolean("IsActive"), boolean("IsMainTransponderOwner"), boolean("IsBackupTransponderOwner")},
        {plain("Id", "Id"), plain("CarNo", "CarNo"), plain("Transponder", "Transponder")}));
    // First and last name are separate columns, so a full name has to be put together by the
    // reader. Only a lookup by Id has an index.
    tables.append(bridgeTable(
        "Driver",
        {largeInt("Id"), str("FirstName", 50), str("LastName", 50), str("Hometown", 50), str("License", 20)},
        {plain("Id", "Id")}));
    // Laps are counted separately for the start/finish line and the pit entry, as integers, while
    // Miles is a real. The CarNo index spans all runs, so one car's rows for a single run still
    // have to be filtered by RunId.
    tables.append(
        bridgeTable("EngineMileage",
                    {integer("Id"), integer("StartFinishLaps"), integer("PitInLaps"), integer("EntrantId"),
                     integer("EngineId"), largeInt("RunId"), str("CarNo", 10), real("Miles")},
                    {plain("Id", "Id"), plain("CarNo", "CarNo")}));
    // Besides its Id, an entrant can be found by team or by car number. Neither needs to be unique
    // here: one TeamId can stand in several rows.
    tables.append(bridgeTable("Entrant",
                              {largeInt("Id"), integer("TeamId"), integer("SeriesId"), str("Class", 20),
                               str("Name", 50), str("CarNo", 10), str("Engine", 20), str("Chassis", 20),
                               str("Tire", 20)},
                              {plain("Id", "Id"), plain("TeamId", "TeamId"), plain("CarNo", "CarNo")}));
    // ProcessEVENT fills these columns and leaves out those its record lacks, so TrackId, SeriesId
    // and the dates may be null. SeriesId is looked up as Series.Id, and a TrackId above 0 as
    // Track.Id. The dates are date-time values whose whole part is the day.
    tables.append(bridgeTable("Event",
                              {largeInt("Id"), integer("TrackId"), integer("SeriesId"), str("Name", 50),
                               dateTime("BeginDate"), dateTime("EndDate"), integer("Round")},
                              {plain("Id", "Id"), plain("BeginDate", "BeginDate")}));
    // The Id is a text here, so a lookup must bind a string, and the walk in Id order is by
    // characters: "10" comes before "9". The flag's times are date-time columns, unlike the large
    // integers that hold a run's start.
    tables.append(bridgeTable("Flag",
                              {str("Id", 50), dateTime("FlagStartTime"), dateTime("FlagEndTime"),
                               integer("FlagState"), integer("TrackState"), largeInt("RunId")},
                              {plain("Id", "Id")}));
    // RunCarLap leads with the run, then the car, then the lap, so it serves a search for a whole
    // run, for one car in a run, or for one lap of that car. It does not help a search by CarNo
    // alone, whose column is not the leading one. ElapsedTime is a text, so it cannot be added up
    // or compared as a number without conversion.
    tables.append(bridgeTable("Lap",
                              {integer("Id"),
                               largeInt("RunId"),
                               integer("ResultId"),
                               str("CarNo", 10),
                               str("ElapsedTime", 50),
                               largeInt("EntryTime"),
                               largeInt("LapTime"),
                               real("LapSpeed"),
                               integer("LapCount"),
                               integer("LeaderLap"),
                               boolean("Pit"),
                               integer("FlagState"),
                               integer("TrackState"),
                               boolean("Manual"),
                               boolean("TowLap"),
                               str("LapState", 1),
                               integer("OverTakeRemaining"),
                               integer("TireType"),
                               largeInt("DiffTime"),
                               largeInt("DiffLaps"),
                               largeInt("GapTime"),
                               largeInt("GapLaps"),
                               largeInt("StintLap"),
                               integer("LapRank"),
                               integer("LapStatus")},
                              {plain("Id", "Id"), plain("RunCarLap", "RunId,CarNo,LapCount")}));
    // Only Id has an index, so picking the crossings of one run or car reads through the table.
    // LapCount, LeaderLap and the states are kept with each crossing, which makes a row readable
    // without its Lap row.
    tables.append(bridgeTable("LineCrossing",
                              {integer("Id"), integer("RunId"), str("CarNo", 10), integer("ResultId"),
                               integer("LoopId"), str("ElapsedTime", 50), largeInt("LineCrossingTimeTicks"),
                               integer("LineCrossingType"), integer("TrackState"), boolean("IsInPit"),
                               integer("TireType"), boolean("Resend"), integer("OverTakeRemaining"),
                               largeInt("LiveGapAhead"), largeInt("LiveGapBehind"), integer("LapCount"),
                               integer("LeaderLap"), integer("FlagState")},
                              {plain("Id", "Id")}));
    // PitStopTime is a large integer and PitLaneTime a plain one, so a value moved from the first
    // to the second needs a range check. Again only Id has an index.
    tables.append(bridgeTable("PitStop",
                              {integer("Id"), largeInt("RunId"), str("CarNo", 10), largeInt("PitStopTime"),
                               integer("PitLaneTime"), integer("Lap")},
                              {plain("Id", "Id")}));
    // One row holds a car's standing in a run, and the RunId index gathers the rows of a run. The
    // best, second best and overall best lap each take four columns: time, speed, lap number and
    // the run id of that lap; a change to one of them should keep its four together. The memo
    // columns have no declared length, unlike the str columns, whose limit is given beside the
    // name.
    tables.append(bridgeTable("Results",
                              {largeInt("Id"),
                               largeInt("RunId"),
                               largeInt("Transponder"),
                               str("CarNo", 10),
                               largeInt("DriverId"),
                               str("Equipment", 10),
                               str("Team", 50),
                               largeInt("TeamId"),
                               largeInt("EntrantId"),
                               integer("StartPosition"),
                               integer("LiveRank"),
                               integer("Rank"),
                               integer("Laps"),
                               integer("LapsLed"),
                               integer("DiffTime"),
                               integer("DiffLaps"),
                               integer("GapTime"),
                               integer("GapLaps"),
                               largeInt("LiveGapAhead"),
                               largeInt("LiveGapBehind"),
                               largeInt("BestLapTime"),
                               real("BestLapSpeed"),
                               integer("BestLap"),
                               integer("BestLapRunId"),
                               largeInt("SecondBestLapTime"),
                               real("SecondBestLapSpeed"),
                               integer("SecondBestLap"),
                               integer("SecondBestLapRunId"),
                               largeInt("OverallBestLapTime"),
                               real("OverallBestLapSpeed"),
                               integer("OverallBestLap"),
                               integer("OverallBestLapRunId"),
                               largeInt("LastLapTime"),
                               real("LastLapSpeed"),
                               real("AverageSpeed"),
                               largeInt("TotalTime"),
                               integer("Marker"),
                               str("Status", 10),
                               str("Comment", 50),
                               boolean("OffTrack"),
                               integer("TotalPitStops"),
                               integer("LastPitLap"),
                               integer("LapsSincePit"),
                               integer("DriverPoints"),
                               integer("EntrantPoints"),
                               integer("EnginePoints"),
                               integer("PitStopPerformance"),
                               memo("OvalQualifyingTimes"),
                               memo("OvalQualifyingSpeeds"),
                               largeInt("OvalQualifyingTotalTime"),
                               real("OvalQualifyingSpeed"),
                               integer("OvalQualifyingStatus"),
                               memo("OvalDHQualifying"),
                               largeInt("NonTowTime"),
                               real("NonTowSpeed"),
                               integer("NonTowLap"),
                               integer("NonTowRank"),
                               integer("RacePassesTotal"),
                               integer("RacePassesPassed"),
                               integer("OvertakeRemaining"),
                               integer("TireType"),
                               integer("Brambo500QualifyingAttempt"),
                               boolean("Brambo500QualifyingOnBubble"),
                               integer("Brambo500QualifyingQualId"),
                               integer("Brambo500QualifyingPeriod")},
                              {plain("Id", "Id"), plain("RunId", "RunId")}));
    // ElapsedStartTime and TimeToGo are counts of 100-nanosecond units, which ChooseRun converts;
    // a 32-bit column would overflow after about 214 seconds. GreenTime, YellowTime and RedTime
    // are real columns read directly as seconds, so the two kinds must not be mixed. Preamble
    // serves as the session code. A null flag or track state is meaningful: it leaves the
    // session's status unchanged, while 0 is a state of its own.
    tables.append(bridgeTable(
        "Run",
        {integer("Id"),
         str("Name", 50),
         str("Preamble", 5),
         integer("RunType"),
         largeInt("StartTime"),
         largeInt("ElapsedStartTime"),
         integer("FinishAtLap"),
         largeInt("TimeToGo"),
         largeInt("MinLapTime"),
         boolean("Active"),
         largeInt("EventId"),
         integer("TrackSolutionId"),
         integer("CurrentFlagState"),
         integer("CurrentTrackState"),
         real("GreenTime"),
         real("YellowTime"),
         real("RedTime"),
         integer("GreenLaps"),
         integer("YellowLaps"),
         integer("RedLaps")},
        {plain("Id", "Id"), plain("StartTime", "StartTime"), plain("ElapsedStartTime", "ElapsedStartTime")}));
    // The index named Id spans Id and SectionId, so rows that share an Id are told apart by their
    // section: Id 7 with sections 1 and 2 lie next to each other. A lookup meant for one section
    // has to give both values.
    tables.append(
        bridgeTable("SectionTime",
                    {integer("Id"), integer("SectionId"), largeInt("RunId"), integer("ResultId"),
                     str("ElapsedTime", 20), largeInt("EntryTime"), largeInt("ExitTime"), largeInt("Time"),
                     real("SectionSpeed"), integer("LapCount"), integer("LeaderLap"), integer("FlagState"),
                     integer("TrackState"), integer("TireType"), boolean("Resend"), str("CarNo", 10)},
                    {plain("Id", "Id,SectionId")}));
    // Holds the name for a team id; Entrant and Results carry a TeamId column.
    tables.append(bridgeTable("Team", {largeInt("Id"), str("Name", 50)}, {plain("Id", "Id")}));
    // Two separate statuses are kept for a car and a lap, one for the tire type and one for the
    // change. There is no index on run, car or lap.
    tables.append(bridgeTable("TireTypeStatus",
                              {integer("Id"), largeInt("RunId"), str("CarNo", 10), integer("LapNo"),
                               integer("TireTypeStatus"), integer("TireChangeStatus")},
                              {plain("Id", "Id")}));
    // "Order" is a reserved word in SQL, here and in Section, so a statement written by hand must
    // quote it. The role of a loop is spread over independent flags, and nothing in the table
    // keeps two of them from being set at once.
    tables.append(
        bridgeTable("Loop",
                    {integer("Id"), str("Name", 10), str("Description", 50), integer("OrbitsTimelineId"),
                     integer("Order"), integer("TwoWayId"), real("DistanceFromSF"), boolean("IsOnline"),
                     boolean("IsInPit"), boolean("IsLapCounter"), boolean("IsFirstAfterPits"),
                     boolean("IsBlendLine"), boolean("IsPitCounter"), boolean("IsPitIn"), boolean("IsPitOut"),
                     boolean("IsPublic"), integer("TrackID")},
                    {plain("Id", "Id")}));
    // A section is bounded by an entry and an exit loop, given by id. It carries a track solution
    // id as well as a track id, so the sections of one track may belong to different solutions and
    // a search should say which is meant.
    tables.append(
        bridgeTable("Section",
                    {integer("Id"), integer("TrackSolutionId"), str("Name", 10), str("Description", 50),
                     integer("EntryLoopId"), integer("ExitLoopId"), real("Length"), integer("Order"),
                     boolean("LapSection"), boolean("UseSpeed"), boolean("Public"), integer("TrackID")},
                    {plain("Id", "Id")}));
    // Bounded by two loops like a section, but tied to a track directly, without a solution id.
    // The column is spelled TrackId here and TrackID in Loop, Section and Sequence, which matters
    // to code that compares names exactly.
    tables.append(bridgeTable("Segment",
                              {integer("Id"), integer("TrackId"), str("Name", 10), str("Description", 50),
                               integer("EntryLoopId"), integer("ExitLoopId"), real("Length")},
                              {plain("Id", "Id")}));
    // SegmentOrder is a memo, so its length is not limited by the schema and its content has to be
    // parsed by the reader; the table does not check that the segments named there exist.
    tables.append(
        bridgeTable("Sequence",
                    {integer("Id"), integer("TrackSolutionId"), str("Name", 10), str("Description", 50),
                     integer("Weight"), memo("SegmentOrder"), integer("TrackID")},
                    {plain("Id", "Id")}));
    // One column list serves both telemetry tables, so a column added or changed here applies to
    // both and rows can be copied between them column by column. The Id is a text, as in Flag.
    // Tire pressures, temperatures and sensor ids each have four columns with the same suffixes
    // LF, LR, RF and RR, and the car number is called Number instead of CarNo.
    const QList<DbColumn> telemetry = {str("Id", 50),
                                       integer("SeriesID"),
                                       str("Number", 10),
                                       dateTime("TimeOfDay"),
                                       real("Speed"),
                                       integer("RPM"),
                                       integer("Gear"),
                                       real("Brake"),
                                       real("Throttle"),
                                       real("Steering"),
                                       real("HybridRemain"),
                                       boolean("DeployActive"),
                                       boolean("RegenActive"),
                                       real("LapDistance"),
                                       real("AccelLongitudal"),
                                       real("AccelLateral"),
                                       real("AccelVertical"),
                                       real("GPSLongitude"),
                                       real("GPSLatitude"),
                                       real("GPSAltitude"),
                                       real("GPSSpeed"),
                                       integer("GPSSatellites"),
                                       integer("LastTimeline"),
                                       str("SensorIdLF", 50),
                                       str("SensorIdLR", 50),
                                       str("SensorIdRF", 50),
                                       str("SensorIdRR", 50),
                                       real("PressureLF"),
                                       real("PressureLR"),
                                       real("PressureRF"),
                                       real("PressureRR"),
                                       real("TemperatureLF"),
                                       real("TemperatureLR"),
                                       real("TemperatureRF"),
                                       real("TemperatureRR"),
                                       integer("TireType"),
                                       integer("LapNumber"),
                                       real("FuelUsed"),
                                       boolean("PLC"),
                                       boolean("OverTakeEnabled"),
                                       integer("OverTakeEvent"),
                                       integer("OverTakeRemain"),
                                       boolean("OverTakeStatus"),
                                       real("Heading"),
                                       real("LapFraction"),
                                       real("FireBottlePressure"),
                                       boolean("FireBottleSwitch")};
    tables.append(bridgeTable("Telemetry", telemetry, {plain("Id", "Id")}));
    tables.append(bridgeTable("TelemetryLog", telemetry, {plain("Id", "Id")}));
    // ProcessSeries finds a row by its Id and sets just the members the record carries.
    // ProcessEVENT reads Name from here for an event's series.
    tables.append(bridgeTable("Series",
                              {integer("Id"), str("Preamble", 10), str("Name", 50), boolean("Active")},
                              {plain("Id", "Id")}));
    // TrackLength is taken over as miles and converted to metres when the track is applied to the
    // session. ShortName becomes the session's venue. The number of rows matters too: a table with
    // a single track supplies that track when an event names none.
    tables.append(bridgeTable("Track",
                              {integer("Id"), str("Name", 50), str("ShortName", 10), integer("TrackType"),
                               real("TrackLength"), integer("TimeZoneOffSet")},
                              {plain("Id", "Id")}));
    // A walk goes by Id as in the other tables; reading the entries by OrderId needs the second
    // index.
    tables.append(bridgeTable(
        "TrackIndex",
        {integer("Id"), integer("LoopId"), str("Name", 10), str("TimelineName", 10), integer("OrderId")},
        {plain("Id", "Id"), plain("OrderId", "OrderId")}));
    // TrackId leads from a run's solution to its track when the event has none. FindActiveRunTrack
    // also falls back on the first row, provided the table holds no more than two, so extra rows
    // here switch that guess off.
    tables.append(bridgeTable("TrackSolution",
                              {integer("Id"), integer("TrackId"), str("Name", 20), str("Description", 20),
                               real("Length"), boolean("Active"), memo("LapCounter")},
                              {plain("Id", "Id"), plain("TrackId", "TrackId")}));
    // The loop's name is stored beside its id, so a reading can be shown without the Loop table,
    // but a renamed loop leaves older rows with the old name. Temperature is an integer and
    // TempFahrenheit a real.
    tables.append(bridgeTable("TrackTemperature",
                              {integer("Id"), integer("LoopId"), str("LoopName", 10), integer("Temperature"),
                               real("TempFahrenheit"), dateTime("LastTemperatureTime")},
                              {plain("Id", "Id")}));
    // Temperatures and wind speed are integer columns, so fractions have no place there, while
    // pressure and rain are reals. WindDirection is a short text, not an angle.
    tables.append(bridgeTable(
        "Weather",
        {integer("Id"), dateTime("MessageTime"), integer("AmbientTemperature"),
         integer("AmbientTemperatureHigh"), integer("AmbientTemperatureLow"), integer("HeatIndex"),
         integer("DewPoint"), integer("RelativeHumidity"), real("BarometricPressure"),
         real("BarometricPressureN3"), integer("BarometricPressureStatus"), integer("WindSpeed"),
         str("WindDirection", 5), real("RainToday"), real("RainLastHour"), str("Location", 50)},
        {plain("Id", "Id")}));
    // A pass names two cars, CarNo and CarNoPassed, both as texts like the other car numbers. Only
    // Id is indexed, so counting the passes of a run or a car means reading through the table.
    tables.append(bridgeTable("RacePass",
                              {integer("Id"), largeInt("RunId"), largeInt("LineCrossingId"), str("CarNo", 10),
                               str("CarNoPassed", 10), integer("LoopId"), integer("Lap"),
                               boolean("ForPosition"), integer("Position")},
                              {plain("Id", "Id")}));
    return tables;
}

} // namespace

const QList<DbTableDef> &bridgeSchema()
{
    // Built on the first call and kept until the program ends, so the reference stays valid for
    // callers that hold it. Initialization of a local static is thread-safe in C++, and the list
    // is constant afterwards, so message threads and the main thread can read it without a lock.
    static const QList<DbTableDef> tables = buildBridgeSchema();
    return tables;
}
