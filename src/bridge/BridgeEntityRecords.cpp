/*
 * Stores the entity records in the bridge tables and builds the cars' competitor values from the
 * stored rows. install registers one decoder per record type; a decoder parses the JSON, finds or
 * starts the row by its id, sets the members present and posts the row. Competitor and Entrant
 * records go further: they join the Competitor, Driver and Entrant rows into a TCompetitorInfo and
 * post it to the handler, for which UpdateCompetitor is meant. The records may come in any order,
 * as an entrant arriving after its competitors sends them again through BackfillCompetitors.
 */
#include "bridge/BridgeEntityRecords.h"

#include "bridge/BridgeDispatcher.h"
#include "bridge/BridgeRowAccess.h"
#include "bridge/RecordContext.h"
#include "bridge/RecordValues.h"
#include "bridge/json/JsonGetters.h"
#include "bridge/json/TJsonObject.h"
#include "common/NumberText.h"
#include "session/Classes.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "storage/DbConnection.h"
#include "storage/DbCursor.h"
#include "storage/DbTable.h"

#include <initializer_list>

namespace {

// The pointer belongs to root, so the caller keeps its JsonPtr for as long as it reads members.
// JSON that is not an object gives null, and the decoders then store nothing.
const TJsonObject *objectOf(const JsonPtr &root)
{
    return root->IsObject() ? static_cast<const TJsonObject *>(root.get()) : nullptr;
}

QString text(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

// Replaces `value` by the member when the object has it.
void member(const TJsonObject &o, QAnyStringView name, QString &value)
{
    TryGetString(o, name, value);
}
void member(const TJsonObject &o, QAnyStringView name, qint32 &value)
{
    // The present value is passed as the fallback, so an absent member gives it back unchanged.
    value = int32Member(o, name, value);
}
void member(const TJsonObject &o, QAnyStringView name, bool &value)
{
    TryGetBoolean(o, name, value);
}

// The driver row's names, home town and rookie flag; all empty when the driver is not known (yet).
void fillDriver(DbConnection &bridge, qint64 driverId, TCompetitorInfo &competitor)
{
    DbTable drivers = bridge.table(u"Driver");
    // A result of 0 or less means no such row. Driver records may come after the competitors that
    // name them.
    const qint64 idx = drivers.locate(u"Id", {driverId});
    if (idx <= 0)
        return;
    const DbRow driver = drivers.read(idx);
    competitor.FirstName = text(driver.value("FirstName"));
    competitor.LastName = text(driver.value("LastName"));
    competitor.HomeTown = text(driver.value("Hometown"));
    // The flag comes from the License text and needs exactly "Rookie"; another spelling, or an
    // empty column, gives false.
    competitor.Rookie = driver.value("License").toString() == u"Rookie";
}

// An entrant row without a team id counts as team 0, which leaves the car's entrant values alone.
void fillEntrant(const DbRow &entrant, TCompetitorInfo &competitor)
{
    // A null column reads as 0 here, and UpdateCompetitor copies the entrant values for a team id
    // above 0.
    competitor.TeamId = entrant.value("TeamId").toInt();
    competitor.Class = text(entrant.value("Class"));
    competitor.TeamName = text(entrant.value("Name"));
    competitor.Engine = text(entrant.value("Engine"));
    competitor.Chassis = text(entrant.value("Chassis"));
    competitor.Tires = text(entrant.value("Tire"));
}

// The part a Competitor row gives by itself. Number is what UpdateCompetitor looks the car up by;
// the driver and entrant values are added by fillDriver and fillEntrant.
TCompetitorInfo competitorOf(const QString &carNo, qint32 transponder)
{
    TCompetitorInfo competitor;
    competitor.Number = carNo;
    competitor.CarNumber = carNo;
    competitor.TransponderID = transponder;
    return competitor;
}

// A record of an "Id" and a few named members, kept in `table` by that id: the numbers truncated, the
// texts as given, an absent member left as the row held it.
void storeIdRecord(RecordContext &context, QStringView json, QStringView table,
                   std::initializer_list<const char *> numbers, std::initializer_list<const char *> texts)
{
    // Parsing stands outside the try below, so an exception from it reaches the dispatcher, which
    // logs the record as dropped; one from reading the members or writing the row ends silently
    // here.
    const JsonPtr root = context.parse(json);
    const TJsonObject *o = objectOf(root);
    DbConnection *bridge = bridgeConnection(context);
    if (!o || !bridge)
        return;
    // A record whose members do not read, or whose write fails, is dropped without a message.
    try {
        const TJson *id = o->GetMember("Id");
        if (!id)
            return;
        // An id of 12.7 is stored under 12. A record without an id has no key to be kept by and is
        // left out.
        const qint64 key = TruncOrMinusOne(id->AsNumber());
        BridgeRow row(*bridge, table, u"Id", {key});
        row.row().set("Id", key);
        // The same name serves as JSON member and as column, so a name in these lists has to match
        // both.
        for (const char *column : numbers)
            if (const TJson *value = o->GetMember(column))
                row.row().set(column, TruncOrMinusOne(value->AsNumber()));
        for (const char *column : texts)
            if (const TJson *value = o->GetMember(column))
                row.row().set(column, value->AsString());
        // Reached when the listed members present have been read; an exception on the way leaves
        // this post undone, so no half-read record is written.
        row.post();
    } catch (...) {
    }
}

} // namespace

void BridgeEntityRecords::install(BridgeDispatcher &dispatcher, Handler onCompetitor)
{
    // Set before the decoders are registered, so a decoder that runs finds the handler in place.
    m_onCompetitor = std::move(onCompetitor);
    const auto add = [&](QStringView type,
                         void (BridgeEntityRecords::*decoder)(RecordContext &, QStringView)) {
        // The decoder holds a plain pointer to this object, which therefore has to live as long as
        // the dispatcher may call it. The result of registerDecoder is not looked at: a type name
        // missing from bridgeRecordTypes() would go unnoticed.
        dispatcher.registerDecoder(type, [this, decoder](RecordContext &context, QStringView json) {
            (this->*decoder)(context, json);
        });
    };
    add(u"Competitor", &BridgeEntityRecords::ProcessCOMPETITOR);
    add(u"Driver", &BridgeEntityRecords::ProcessDriver);
    add(u"EngineMileage", &BridgeEntityRecords::ProcessEngineMileage);
    add(u"Entrant", &BridgeEntityRecords::ProcessENTRANT);
    add(u"Team", &BridgeEntityRecords::ProcessTeam);
    add(u"TireTypeStatus", &BridgeEntityRecords::ProcessTireTypeStatus);
}

void BridgeEntityRecords::post(RecordContext &context, const TCompetitorInfo &competitor)
{
    // The handler and the competitor are copied into the posted step, which may run after the
    // decoder has returned. Without a handler the rows are still stored and nothing is posted.
    if (m_onCompetitor)
        context.post([handler = m_onCompetitor, competitor] {
            try {
                handler(competitor);
            } catch (...) {
                // The next competitor record of the car brings its values again.
            }
        });
}

void BridgeEntityRecords::ProcessCOMPETITOR(RecordContext &context, QStringView json)
{
    const JsonPtr root = context.parse(json);
    const TJsonObject *o = objectOf(root);
    if (!o)
        return;
    // A bad competitor record (a number beyond 32 bits, a failed write) is dropped without a message.
    try {
        // An absent Id or RunId becomes -1 and drops the record; 0 is accepted. Both form the key,
        // so one competitor id in runs 7 and 8 has two rows.
        const qint32 id = int32Member(*o, "Id", -1);
        const qint32 runId = int32Member(*o, "RunId", -1);
        if (id < 0 || runId < 0)
            return;
        DbConnection *bridge = bridgeConnection(context);
        if (!bridge)
            return;
        // Declared outside the write because it is posted after it: if the write throws, the post
        // is skipped and the car does not get values that were not stored.
        TCompetitorInfo competitor;
        context.timedWrite([&] {
            BridgeRow row(*bridge, u"Competitor", u"Id;RunId", {id, runId});
            // The stored values are read first and the record's members laid over them, so a
            // record may be partial. With transponder 5001 in the row, a record carrying just
            // IsActive writes 5001 back and also hands it to the car.
            QString carNo = text(row.stored("CarNo"));
            QString cls = text(row.stored("Class"));
            qint32 driverId = row.stored("DriverId").toInt();
            qint32 entrantId = row.stored("EntrantID").toInt();
            qint32 seriesId = row.stored("SeriesID").toInt();
            qint32 transponder = row.stored("Transponder").toInt();
            qint32 backup = row.stored("TransponderBackup").toInt();
            bool active = row.stored("IsActive").toBool();
            bool mainOwner = row.stored("IsMainTransponderOwner").toBool();
            bool backupOwner = row.stored("IsBackupTransponderOwner").toBool();
            member(*o, "CarNo", carNo);
            member(*o, "DriverId", driverId);
            // The members are spelled EntrantId and SeriesId, the columns EntrantID and SeriesID,
            // so neither name can stand for the other.
            member(*o, "EntrantId", entrantId);
            member(*o, "SeriesId", seriesId);
            // The record's class goes into the Competitor row; the car's class is taken from the
            // entrant row in fillEntrant.
            member(*o, "Class", cls);
            member(*o, "Transponder", transponder);
            // The helper spells the backup transponder's member this way; "TransponderBackup" is not read.
            member(*o, "TranponderBackup", backup);
            member(*o, "IsActive", active);
            member(*o, "IsMainTransponderOwner", mainOwner);
            member(*o, "IsBackupTransponderOwner", backupOwner);

            // Built after the members are merged, so a new car number, driver or transponder in
            // this record counts at once.
            competitor = competitorOf(carNo, transponder);
            fillDriver(*bridge, driverId, competitor);
            DbTable entrants = bridge->table(u"Entrant");
            // Without an entrant row yet, the competitor goes out with its number and driver
            // values; ProcessENTRANT sends it again when the entrant arrives.
            const qint64 entrant = entrants.locate(u"Id", {entrantId});
            if (entrant > 0)
                fillEntrant(entrants.read(entrant), competitor);

            row.row()
                .set("Id", id)
                .set("RunId", runId)
                .set("CarNo", carNo)
                .set("DriverId", driverId)
                .set("EntrantID", entrantId)
                .set("SeriesID", seriesId)
                .set("Class", cls)
                .set("Transponder", transponder)
                .set("TransponderBackup", backup)
                .set("IsActive", QVariant(active))
                .set("IsMainTransponderOwner", QVariant(mainOwner))
                .set("IsBackupTransponderOwner", QVariant(backupOwner));
            row.post();
        });
        post(context, competitor);
    } catch (...) {
    }
}

// Updates the Driver row and posts nothing to the main thread. fillDriver picks the names up when
// a competitor or entrant record next builds a car with this driver.
void BridgeEntityRecords::ProcessDriver(RecordContext &context, QStringView json)
{
    const JsonPtr root = context.parse(json);
    const TJsonObject *o = objectOf(root);
    DbConnection *bridge = bridgeConnection(context);
    if (!o || !bridge)
        return;
    try {
        const qint32 id = int32Member(*o, "Id", -1);
        if (id < 0)
            return;
        BridgeRow row(*bridge, u"Driver", u"Id", {id});
        row.row().set("Id", id);
        for (const char *column : {"FirstName", "LastName", "Hometown", "License"}) {
            QString value;
            // An absent member is not set, so the column keeps what the row held.
            if (TryGetString(*o, column, value))
                row.row().set(column, value);
        }
        row.post();
    } catch (...) {
        // A changed driver reaches the model with the next record naming it.
    }
}

void BridgeEntityRecords::ProcessEngineMileage(RecordContext &context, QStringView json)
{
    const JsonPtr root = context.parse(json);
    const TJsonObject *o = objectOf(root);
    DbConnection *bridge = bridgeConnection(context);
    if (!o || !bridge)
        return;
    // The id may come as a number or as text: 42.9 and "42" both give 42, while a text that is not
    // a number gives -1 and drops the record. There is no try here, so an exception goes to the
    // dispatcher and is logged there.
    qint64 id = -1;
    double number = 0;
    QString idText;
    if (TryGetNumber(*o, "Id", number))
        id = Int32Of(double(TruncOrMinusOne(number)));
    else if (TryGetString(*o, "Id", idText))
        id = ReadInt32(idText).value_or(-1);
    if (id == -1)
        return;
    BridgeRow row(*bridge, u"EngineMileage", u"Id", {id});
    row.row().set("Id", id);
    for (const char *column : {"StartFinishLaps", "PitInLaps", "EntrantId", "EngineId", "RunId", "Miles"})
        setWholeNumber(row.row(), *o, column, column);
    QString carNo;
    if (TryGetString(*o, "CarNo", carNo))
        row.row().set("CarNo", carNo);
    row.post();
}

void BridgeEntityRecords::ProcessENTRANT(RecordContext &context, QStringView json)
{
    const JsonPtr root = context.parse(json);
    const TJsonObject *o = objectOf(root);
    DbConnection *bridge = bridgeConnection(context);
    if (!o || !bridge)
        return;
    // The one value refused is -1, which also stands for an absent id. Exceptions are left to the
    // dispatcher, as in ProcessEngineMileage.
    const qint64 id = int64Member(*o, "Id", -1);
    if (id == -1)
        return;
    BridgeRow row(*bridge, u"Entrant", u"Id", {id});
    row.row().set("Id", id);
    for (const char *column : {"TeamId", "SeriesId"})
        setWholeNumber(row.row(), *o, column, column);
    QString value;
    // These four keep the row's value when the member is absent, unlike Chassis and Tire below.
    for (const char *column : {"Class", "Name", "CarNo", "Engine"})
        if (TryGetString(*o, column, value))
            row.row().set(column, value);
    // Both defaults are written over whatever the row held.
    row.row().set("Chassis", TryGetString(*o, "Chassis", value) ? value : QStringLiteral("Dallara"));
    // A row holding another tire therefore goes back to "Firestone" when a later record leaves the
    // member out.
    row.row().set("Tire", TryGetString(*o, "Tire", value) ? value : QStringLiteral("Firestone"));
    row.post();
    // Has to follow the post above, because BackfillCompetitors reads the entrant back from the
    // table and would otherwise hand out the values from before this record.
    BackfillCompetitors(context, *bridge, id);
}

// Rebuilds a competitor for each Competitor row that names the entrant and posts it, without
// writing to the tables.
void BridgeEntityRecords::BackfillCompetitors(RecordContext &context, DbConnection &bridge, qint64 entrantId)
{
    DbTable entrants = bridge.table(u"Entrant");
    const DbRow entrant = entrants.read(entrants.locate(u"Id", {entrantId}));
    // The rows are not limited to one run. If car 12 has rows in runs 7 and 8, it is posted twice,
    // and in UpdateCompetitor the second overwrites the first.
    DbCursor rows = bridge.table(u"Competitor").cursor().where(u"EntrantID", entrantId);
    // Fixes the order of the posts, which decides whose values a car with several rows ends up
    // with.
    rows.setIndexFieldNames(u"IDX");
    for (rows.open(); !rows.eof(); rows.next()) {
        TCompetitorInfo competitor =
            competitorOf(text(rows.value(u"CarNo")), rows.value(u"Transponder").toInt());
        fillDriver(bridge, rows.value(u"DriverId").toLongLong(), competitor);
        if (!entrant.isNull())
            fillEntrant(entrant, competitor);
        post(context, competitor);
    }
}

// Keeps the team's name by id. The cars do not take their TeamName from here: fillEntrant uses the
// entrant's Name.
void BridgeEntityRecords::ProcessTeam(RecordContext &context, QStringView json)
{
    storeIdRecord(context, json, u"Team", {}, {"Name"});
}

void BridgeEntityRecords::ProcessTireTypeStatus(RecordContext &context, QStringView json)
{
    // The first list is stored as truncated numbers, the second as text. CarNo belongs in the
    // second because a car number such as "06" would lose its zero as a number.
    storeIdRecord(context, json, u"TireTypeStatus", {"RunId", "LapNo", "TireTypeStatus", "TireChangeStatus"},
                  {"CarNo"});
}

qint32 UpdateCompetitor(const TCompetitorInfo &competitor)
{
    // The last argument lets the search add a car that is not there yet. The range check below
    // covers the case that no usable index comes back.
    const qint32 index = FindCompetitor(competitor.Number, -1, true);
    if (index < 0 || index >= LiveCompetitors.size())
        return -1;
    // Taken after FindCompetitor, since adding a car may move the list's elements and leave an
    // earlier reference dangling.
    TCompetitorInfo &car = LiveCompetitors[index];
    car.Number = competitor.Number;
    car.CarNumber = competitor.CarNumber;
    car.TransponderID = competitor.TransponderID;
    // The driver values are copied without a test, so a competitor built before its driver row
    // existed empties the car's names until a later one brings them.
    car.FirstName = competitor.FirstName;
    car.LastName = competitor.LastName;
    car.HomeTown = competitor.HomeTown;
    car.Rookie = competitor.Rookie;
    // Team id 0 means no entrant row was found or it had no team; the car then keeps its team,
    // class, engine, chassis and tires.
    if (competitor.TeamId > 0) {
        car.TeamId = competitor.TeamId;
        car.Class = competitor.Class;
        // The class index and the class list follow the name, as an entry line of the feed makes them.
        car.ClassNr = FindClass(car.Class, true);
        car.TeamName = competitor.TeamName;
        car.Engine = competitor.Engine;
        car.Chassis = competitor.Chassis;
        car.Tires = competitor.Tires;
    }
    // Trimming removes the joining blank when a part is missing: first name "A" with no last name
    // gives "A", and two empty names give an empty text.
    car.Driver = QString(competitor.FirstName + u' ' + competitor.LastName).trimmed();
    return index;
}
