/*
 * Holds the catalogue of the session database's tables: their columns, types and indexes, and the
 * lookups over them. buildSchema() writes the list once, and sessionSchema() hands the same list
 * to every caller. findSessionTable() and findTable() return pointers into a list, and a row then
 * uses a table's columnIndex() to turn names into positions. Those positions follow the order in
 * which the columns are written here, so the order of a table's columns matters to whatever keeps
 * a position.
 */
#include "storage/DbSchema.h"

#include "storage/DbColumns.h"
#include "storage/FieldNames.h"

// SQLite derives a column's affinity from words within the declared type, not from a fixed list of
// types. VARCHAR and TEXT give text, INTEGER and BIGINT give integer, DOUBLE gives real, and
// BOOLEAN gives numeric, which keeps 0 and 1 as integers.
QString DbColumn::sqlType() const
{
    switch (type) {
    case DbColumnType::AutoInc:
        // The type has to be spelled INTEGER for SQLite to make the column another name for the
        // rowid; isRowidOrder() depends on that. AUTOINCREMENT also keeps the keys of deleted rows
        // from being given out again.
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case DbColumnType::String:
        // SQLite does not enforce this length. The text is cut when a row is filled, by
        // toColumnValue() or DbRow::setText().
        return QStringLiteral("VARCHAR(%1)").arg(size);
    case DbColumnType::Integer:
        return QStringLiteral("INTEGER");
    case DbColumnType::LargeInt:
        return QStringLiteral("BIGINT");
    case DbColumnType::Float:
        return QStringLiteral("DOUBLE");
    case DbColumnType::Boolean:
        return QStringLiteral("BOOLEAN");
    case DbColumnType::DateTime:
        // "REAL" in the declared type gives REAL affinity: a date-time read back equals the double written.
        return QStringLiteral("DATETIME REAL");
    case DbColumnType::Memo:
        return QStringLiteral("TEXT");
    }
    return {};
}

int DbTableDef::columnIndex(QAnyStringView column, int from) const
{
    // Callers nearly always spell a name as the catalogue does, and mostly set a row's columns in table
    // order: the exact pass starts at `from` and wraps round, comparing lengths first.
    const int count = int(columns.size());
    // With 5 columns and `from` 3 the pass visits 3, 4, 0, 1, 2. A `from` equal to the count, as
    // after setting the last column, starts again at 0.
    const int start = from > 0 && from < count ? from : 0;
    // visit() settles the name's encoding once, before the loop, so the comparisons work on the
    // text as the caller wrote it.
    const int exact = column.visit([&](auto view) {
        for (int n = 0, i = start; n < count; ++n, i = i + 1 < count ? i + 1 : 0) {
            if (IsSameColumnName(columns.at(i).name, view))
                return i;
        }
        return -1;
    });
    if (exact >= 0)
        return exact;
    // Only a name spelled in another case gets this far, or one the table lacks: "Brake" finds
    // Telemetry's "brake" here. Because the exact pass runs first, an exact spelling wins over one
    // that differs in case.
    for (int i = 0; i < count; ++i) {
        if (QAnyStringView::compare(columns.at(i).name, column, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

const DbIndex *DbTableDef::index(QStringView indexName) const
{
    // The result points into this table's own list, so it is valid only as long as the table
    // definition is. A name that matches no index gives null.
    for (const DbIndex &index : indexes) {
        if (QStringView(index.name).compare(indexName, Qt::CaseInsensitive) == 0)
            return &index;
    }
    return nullptr;
}

bool DbTableDef::isRowidOrder(const DbIndex &index)
{
    // IDX is the rowid under another name, and SQLite already keeps a table in rowid order. This
    // holds for the "Primary" indexes below and equally for the plain "IDX" ones of PitStops,
    // Leaders and Announcements. A descending IDX, or IDX followed by another field, does not
    // count.
    return index.fields.size() == 1 && index.fields.first().column == u"IDX" &&
           !index.fields.first().descending;
}

QStringList splitFieldList(QStringView fields)
{
    QStringList names;
    // The views point into the caller's text; each is copied so that the list can outlive it.
    for (const QStringView name : splitFieldViews(fields))
        names.append(name.toString());
    return names;
}

DbIndex makeIndex(const QString &name, QStringView fields, QStringView descendingFields, bool primary)
{
    DbIndex index{name, {}, primary};
    const QStringList descending = splitFieldList(descendingFields);
    // The order of `fields` is the order of the index. For "Laps,ElapsedTime" with "ElapsedTime"
    // descending, Laps ascends and ElapsedTime descends within equal laps. A descending name that
    // is not among `fields` has no effect.
    for (const QString &field : splitFieldList(fields))
        index.fields.append({field, descending.contains(field, Qt::CaseInsensitive), false});
    return index;
}

QString quoteIdentifier(QStringView identifier)
{
    // A quote inside the name is doubled, so a"b becomes "a""b". The quoting is needed for
    // catalogue names that are SQL keywords, such as the column Group and the index Primary, which
    // would be syntax errors when written bare. It is for identifiers only: in SQL a text value
    // takes single quotes.
    return u'"' + identifier.toString().replace(u'"', QStringLiteral("\"\"")) + u'"';
}

namespace {

using namespace DbColumns;
using T = DbColumnType;

// Each table of the catalogue starts with this column, so IDX is at position 0 throughout. The
// database assigns its value, and toColumnValue() refuses one given by a writer.
DbColumn idx()
{
    return {QStringLiteral("IDX"), T::AutoInc};
}

// Marks the index as the primary one. Tables that list a plain "IDX" index instead have the same
// order without that mark.
DbIndex primary()
{
    return makeIndex(QStringLiteral("Primary"), u"IDX", {}, true);
}
// The third argument names those of the fields that run downwards; it does not add fields to the
// index.
DbIndex plain(const char *name, const char *fields, const char *descending = "")
{
    return makeIndex(QString::fromLatin1(name), QString::fromLatin1(fields), QString::fromLatin1(descending));
}

QList<DbTableDef> buildSchema()
{
    using G = DbTableGroup;
    // Each entry gives the table's name, its group, its columns, its indexes and last the name of
    // one of those indexes, or nothing. Renaming an index therefore means changing that last name
    // too. A table may not have more than MaxTableColumns columns, the size of the slot table in
    // DbRow.
    QList<DbTableDef> tables;

    // The only table here without an index on IDX. Number is text, as in the other tables that
    // have it, so "05" and "5" are different cars and "10" sorts before "9".
    tables.append({QStringLiteral("Competitors"),
                   G::Session,
                   {idx(),
                    str("SessionCode", 5),
                    str("Number", 4),
                    integer("TransponderID"),
                    str("ShortName", 80),
                    integer("StartPosition"),
                    str("Class", 20),
                    integer("ClassNr"),
                    str("HomeTown", 40),
                    str("Nation", 3),
                    str("Sponsor", 80),
                    str("Chassis", 20),
                    str("Engine", 20),
                    str("Tires", 20),
                    integer("Points"),
                    str("Group", 10),
                    integer("PrevBestTime"),
                    str("FullName", 80),
                    str("FirstName", 80),
                    str("LastName", 80),
                    str("TeamName", 80),
                    str("AbreviatedName", 4),
                    integer("QualifyingPosition"),
                    real("FuelEconomy_G"),
                    real("FuelEconomy_Y"),
                    boolean("Bubble")},
                   {plain("Number", "Number")},
                   QStringLiteral("Number")});

    // The widest table, with 59 columns: a row with all of them set still fits the 64 values a
    // DbRow holds without using the heap. RRank puts the most laps at its end and, within equal
    // laps, the shortest elapsed time last, so reading it backwards gives the running order.
    tables.append(
        {QStringLiteral("Session"),
         G::Session,
         {idx(),
          str("SessionCode", 5),
          str("Number", 4),
          integer("TransponderID"),
          str("Class", 20),
          integer("Rank"),
          integer("PrevRank"),
          integer("ClassRank"),
          integer("Laps"),
          largeInt("ElapsedTime"),
          largeInt("TOD"),
          largeInt("LapTime"),
          str("LapStatus", 1),
          largeInt("FastTime"),
          largeInt("FastLap"),
          largeInt("TimeBLeader"),
          integer("LapsBLeader"),
          largeInt("TimeBPrec"),
          integer("LapsBPrec"),
          integer("OverallRank"),
          largeInt("OverallBestTime"),
          str("Status", 20),
          str("TrackStatus", 1),
          integer("PitStops"),
          integer("LastPitLap"),
          integer("StartPosition"),
          integer("LapsLed"),
          str("tire", 20),
          str("prevtire", 20),
          str("Comment", 100),
          boolean("Bubble"),
          integer("GreenFlagStops"),
          integer("PushToPass"),
          str("TireType", 50),
          real("FuelUsed"),
          real("Brake"),
          real("Throttle"),
          integer("LeaderLap"),
          dateTime("TimeStamp"),
          integer("QRank"),
          largeInt("WUTime"),
          largeInt("L1Time"),
          largeInt("L2Time"),
          largeInt("L3Time"),
          largeInt("L4Time"),
          largeInt("QTime"),
          integer("QStatus"),
          integer("QLaps"),
          real("TrackTemp"),
          real("AmbTemp"),
          real("Humidity"),
          real("Pressure"),
          real("WindSpeed"),
          str("WindDirection", 10),
          real("DewPoint"),
          real("HeatIndex"),
          real("WindChill"),
          real("RainToday"),
          real("RainYesterday")},
         {primary(), plain("Rank", "Rank"), plain("CRank", "OverallRank"), plain("Number", "Number"),
          plain("Laps", "Laps"), plain("RRank", "Laps,ElapsedTime", "ElapsedTime")},
         QStringLiteral("Rank")});

    // Many columns share their names with Session, but not their positions or always their types:
    // FastLap is 32-bit here and 64-bit there, and DewPoint comes after WindChill instead of
    // before it. Copy between the two by name, not by position. The Number index also covers Laps,
    // so one car's rows can be read in lap order without a sort.
    tables.append({QStringLiteral("SessionLog"),
                   G::Session,
                   {idx(),
                    str("SessionCode", 5),
                    str("Number", 4),
                    integer("TransponderID"),
                    str("Class", 20),
                    str("Driver", 50),
                    integer("Rank"),
                    integer("ClassRank"),
                    integer("Laps"),
                    largeInt("ElapsedTime"),
                    largeInt("TOD"),
                    largeInt("LapTime"),
                    str("LapStatus", 1),
                    largeInt("FastTime"),
                    integer("FastLap"),
                    largeInt("TimeBLeader"),
                    integer("LapsBLeader"),
                    largeInt("TimeBPrec"),
                    integer("LapsBPrec"),
                    integer("OverallRank"),
                    largeInt("OverallBestTime"),
                    str("Status", 20),
                    str("TrackStatus", 1),
                    integer("PitStops"),
                    integer("LastPitLap"),
                    integer("StartPosition"),
                    integer("LapsLed"),
                    integer("GapOnTrack"),
                    str("PriorCar", 4),
                    integer("MinimumGap"),
                    integer("MinGapOnStraights"),
                    boolean("TowLap"),
                    integer("LeaderLap"),
                    integer("ClassLeaderLap"),
                    dateTime("TimeStamp"),
                    str("tire", 20),
                    str("Comment", 100),
                    real("FuelUsed"),
                    real("LapFuelUsed"),
                    real("Brake"),
                    real("Throttle"),
                    str("TireType", 50),
                    integer("GreenFlagStops"),
                    integer("PushToPass"),
                    integer("DP2P"),
                    str("TireSensors", 100),
                    real("TrackTemp"),
                    real("AmbTemp"),
                    real("Humidity"),
                    real("Pressure"),
                    real("WindSpeed"),
                    str("WindDirection", 10),
                    real("WindChill"),
                    real("DewPoint"),
                    real("HeatIndex"),
                    real("RainToday"),
                    real("RainYesterday")},
                   {primary(), plain("Rank", "Rank"), plain("CRank", "OverallRank"),
                    plain("RRank", "Laps,ElapsedTime", "ElapsedTime"), plain("Number", "Number,Laps")},
                   QStringLiteral("Rank")});

    // TimeLines is the catalogue's one Memo column, declared as TEXT without a length. The start
    // is held twice over, as separate 64-bit StartDate and StartTime and as a single date-time in
    // StartDateTime.
    tables.append({QStringLiteral("SessionInfo"),
                   G::Session,
                   {idx(), str("SessionCode", 5), str("EventName", 80), str("EventShortName", 20),
                    str("RunName", 80), str("Series", 50), str("RunType", 1), integer("RunNr"),
                    largeInt("StartDate"), largeInt("StartTime"), dateTime("StartDateTime"), integer("QLaps"),
                    integer("PitLaps"), str("TrackName", 80), str("Venue", 20), real("TrackLength"),
                    integer("Sections"), integer("TotalLaps"), memo("TimeLines")},
                   {primary()},
                   QStringLiteral("Primary")});

    // ID is an ordinary integer that the writer supplies, unlike IDX; the plain index on it serves
    // lookups by that number.
    tables.append(
        {QStringLiteral("SectionInfo"),
         G::Session,
         {idx(), str("SessionCode", 5), integer("ID"), str("Name", 4), integer("Length"), str("Start", 6),
          str("End", 6), str("Type", 4), real("StartDistance"), real("EndDistance")},
         {primary(), plain("ID", "ID")},
         QStringLiteral("Primary")});

    // ResendLookup separates its fields with semicolons where other indexes use commas, so the
    // splitting of field lists has to know both. An index serves a search only from its first
    // field onwards: this one helps when SessionCode is given, then Number, and so on, but not for
    // a Lap alone.
    tables.append({QStringLiteral("SectionLog"),
                   G::Session,
                   {idx(), str("SessionCode", 5), str("Number", 4), str("Driver", 50),
                    integer("TransponderID"), str("Section", 5), largeInt("ElapsedTime"), largeInt("TOD"),
                    integer("SectionTime"), integer("Lap"), str("TrackStatus", 1), str("Status", 10),
                    integer("GapOnTrack"), str("PriorCar", 4), str("LapStatus", 1), str("TireType", 50),
                    boolean("OT_Status"), integer("Brake"), integer("Throttle"), integer("Rank")},
                   {primary(), plain("Number", "Number"), plain("LastSection", "ElapsedTime", "ElapsedTime"),
                    plain("FastSection", "SectionTime"), plain("Lap", "Lap"), plain("Section", "Section"),
                    plain("ResendLookup", "SessionCode;Number;Section;Lap;SectionTime")},
                   QStringLiteral("Primary")});

    // LastLine and ElapsedTime cover the same column in opposite directions. CrossingLookup has
    // the time last, so that with a car and a time line fixed, its crossings lie together in order
    // of time.
    tables.append({QStringLiteral("LineCrossingLog"),
                   G::Session,
                   {idx(),
                    str("SessionCode", 5),
                    str("Number", 4),
                    integer("TransponderID"),
                    str("TimeLine", 6),
                    str("Source", 1),
                    largeInt("ElapsedTime"),
                    largeInt("TOD"),
                    str("TrackStatus", 1),
                    str("CrossingStatus", 1),
                    str("Driver", 50),
                    integer("Lap"),
                    integer("LeaderLap"),
                    integer("GapOnTrack"),
                    str("PriorCar", 4),
                    dateTime("TimeStamp"),
                    integer("TimeToLine"),
                    integer("OT_Event"),
                    integer("OT_Remain"),
                    integer("QTimeToLine"),
                    real("HeartRate"),
                    real("RespRate"),
                    real("SkinTemp"),
                    real("Speed"),
                    real("Brake"),
                    real("Throttle")},
                   {primary(), plain("Number", "Number"), plain("LastLine", "ElapsedTime", "ElapsedTime"),
                    plain("ElapsedTime", "ElapsedTime"), plain("TimeLine", "TimeLine"),
                    plain("CrossingLookup", "Number;TimeLine;ElapsedTime")},
                   QStringLiteral("Primary")});

    // There is no SessionCode here, so rows cannot be picked by session, and the car is in Car
    // instead of Number. TOD is a real, while the logs above keep theirs as 64-bit integers. Some
    // names are in lower case; a caller who writes "Throttle" still finds "throttle", at the cost
    // of the second pass in columnIndex().
    tables.append({QStringLiteral("Telemetry"),
                   G::Session,
                   {idx(),
                    str("Car", 4),
                    real("TOD"),
                    real("Distance"),
                    real("Speed"),
                    integer("rpm"),
                    integer("gear"),
                    real("brake"),
                    real("throttle"),
                    real("steering"),
                    real("FLP"),
                    real("FLT"),
                    real("FRP"),
                    real("FRT"),
                    real("RLP"),
                    real("RLT"),
                    real("RRP"),
                    real("RRT"),
                    real("LongAcc"),
                    real("LatAcc"),
                    real("VertAcc"),
                    real("FrontP"),
                    real("FuelUsed"),
                    str("SensorIdLF", 10),
                    str("SensorIdLR", 10),
                    str("SensorIdRF", 10),
                    str("SensorIdRR", 10),
                    real("sc1"),
                    integer("serverstatus"),
                    str("tyretype", 4),
                    real("OT_Event"),
                    real("OT_Remain"),
                    integer("OT_Status"),
                    integer("FNF"),
                    integer("Lap"),
                    str("LastLine", 5),
                    str("Flag", 1),
                    real("GPSAltitude"),
                    real("GPSLatitude"),
                    real("GPSLongitude")},
                   {primary(), plain("Car", "Car")},
                   QStringLiteral("Primary")});

    // The Car index is written with blanks after its commas: a blank left on a name would keep it
    // from matching its column. StartTime and EndTime are 32-bit integers, while StartTOD and
    // EndTOD are date-times stored as reals.
    tables.append({QStringLiteral("Stints"),
                   G::Session,
                   {idx(),
                    str("SessionCode", 5),
                    str("Number", 4),
                    str("Class", 20),
                    integer("TransponderID"),
                    str("DriverName", 50),
                    integer("StartTime"),
                    integer("EndTime"),
                    integer("StartLap"),
                    integer("EndLap"),
                    str("Status", 10),
                    dateTime("StartTOD"),
                    dateTime("EndTOD"),
                    integer("StartRank"),
                    integer("EndRank"),
                    integer("ID"),
                    integer("Stop"),
                    str("tire", 20),
                    str("prevtire", 20),
                    str("Comment", 100)},
                   {primary(), plain("Number", "Number"), plain("Lap", "SessionCode,Number,StartLap"),
                    plain("Car", "Number, StartTime, EndTime")},
                   QStringLiteral("Primary")});

    // Belongs to the Persistent group, as Leaders and Announcements do, and like them names no
    // index in its last place. Car and Lap hold the same three fields in different orders: the
    // first suits one car's stops within a session, the second all the stops made on one lap.
    tables.append(
        {QStringLiteral("PitStops"),
         G::Persistent,
         {idx(), str("SessionCode", 5), integer("ID"), str("Number", 4), integer("Lap"),
          str("TrackStatus", 10), integer("InLapTime"), integer("OutLapTime"), integer("PitStopTime"),
          integer("InLapRank"), integer("OutLapRank"), str("Tire", 20), str("Comment", 100), integer("Stop")},
         {plain("IDX", "IDX"), plain("Car", "SessionCode,Number,Lap"), plain("Lap", "SessionCode,Lap,Number"),
          plain("Tire", "SessionCode,Tire,Lap")},
         {}});

    // TrackStatus has room for 10 characters, where the session and crossing tables keep 1, and
    // ElapsedTime is a real instead of a 64-bit integer. A value moved between them is converted
    // to the type of the column it goes into.
    tables.append(
        {QStringLiteral("FlagTimes"),
         G::Session,
         {idx(), str("SessionCode", 5), str("TrackStatus", 10), dateTime("TOD"), real("ElapsedTime"),
          str("Leader", 4), integer("LeaderLap"), integer("GreenTime"), integer("GreenLaps"),
          integer("YellowTime"), integer("YellowLaps"), integer("RedTime"), integer("NumYellows"),
          integer("LeadChanges"), real("AverageSpeed"), real("Duration"), str("Comment", 80)},
         {primary(), plain("Flag", "TrackStatus"), plain("TOD", "TOD")},
         QStringLiteral("TOD")});

    // The one table of the Weather group, and without a SessionCode. Its columns differ from the
    // weather columns of Session: AmbientTemp is AmbTemp there, WindDirection keeps 3 characters
    // instead of 10, and WindSpeed is an integer, so a speed of 4.5 is stored as 4 and one of 5.5
    // as 6.
    tables.append(
        {QStringLiteral("Weather"),
         G::Weather,
         {idx(), str("TrackStatus", 10), dateTime("TOD"), largeInt("ElapsedTime"), real("TrackTemp"),
          real("AmbientTemp"), real("Pressure"), real("Humidity"), real("DewPoint"), real("HeatIndex"),
          integer("WindSpeed"), str("WindDirection", 3), str("Location", 50)},
         {primary(), plain("TOD", "TOD")},
         QStringLiteral("TOD")});

    // ID and ChangeIDX are plain integers set by the writer; only IDX is numbered by the database.
    tables.append({QStringLiteral("Leaders"),
                   G::Persistent,
                   {idx(), str("SessionCode", 5), integer("ID"), str("Car", 4), integer("Lap"),
                    largeInt("ElapsedTime"), integer("ChangeIDX")},
                   {plain("IDX", "IDX")},
                   {}});

    // Text is cut at 200 characters when the row is filled, without an error, so a longer message
    // loses its end.
    tables.append({QStringLiteral("Announcements"),
                   G::Persistent,
                   {idx(), str("SessionCode", 5), integer("MessageID"), str("Action", 1), str("Priority", 1),
                    dateTime("TimeStamp"), str("Text", 200)},
                   {plain("IDX", "IDX")},
                   {}});

    return tables;
}

} // namespace

const QList<DbTableDef> &sessionSchema()
{
    // Built at the first call, and only once even if several threads arrive together. Rows and
    // trails keep pointers to these tables, and a trail compares them to tell whether it still
    // fits, so the list is returned by reference: a copy would have other addresses.
    static const QList<DbTableDef> tables = buildSchema();
    return tables;
}

const DbTableDef *findSessionTable(QStringView name)
{
    return findTable(sessionSchema(), name);
}

const DbTableDef *findTable(const QList<DbTableDef> &catalogue, QStringView name)
{
    for (const DbTableDef &table : catalogue) {
        // The result points into `catalogue`, so the list must outlive it and stay unchanged; a
        // temporary list would leave it dangling. The first match in list order is returned, and
        // null when there is none.
        if (QStringView(table.name).compare(name, Qt::CaseInsensitive) == 0)
            return &table;
    }
    return nullptr;
}
