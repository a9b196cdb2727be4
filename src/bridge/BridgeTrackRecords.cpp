/*
 * Stores each circuit record from the JSON feed as a row of its bridge table and, for some record
 * types, carries the result into the shared Track model. The constant member tables say which JSON
 * keys go to which columns, and storeRecord does the conversion and the write for every record
 * type. The Process methods touch the model only after the row is stored, and only inside steps
 * handed to the context. Order matters between records: loop distances wrap by the lap length a
 * Track record sets, and a Section finds its ends among the Loop rows already stored.
 */
#include "bridge/BridgeTrackRecords.h"

#include "bridge/BridgeDayLog.h"
#include "bridge/BridgeDispatcher.h"
#include "bridge/BridgeThreadDatabases.h"
#include "bridge/RecordContext.h"
#include "bridge/json/TJsonObject.h"
#include "common/NumberText.h"
#include "common/Units.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/TrackLookups.h"
#include "storage/DbTable.h"

#include <limits>
#include <optional>

namespace {

// Selects how a JSON value is converted for its column. Whole32 still stores a 64-bit number but
// refuses one that would not fit in 32 bits.
enum class Kind { Whole, Whole32, Real, Text, Flag, Json };

// One row of a record's mapping. Adding a column to a record type means adding an entry to its
// table, as storeRecord has no code for single members.
struct Member
{
    const char *key;
    Kind kind;
    const char *column = nullptr; // the key's name unless given
};

// TimeZoneOffset names its column because the two spellings differ in one capital letter.
constexpr Member TrackMembers[] = {
    {"Id", Kind::Whole},         {"Name", Kind::Text},
    {"ShortName", Kind::Text},   {"TrackType", Kind::Whole},
    {"TrackLength", Kind::Real}, {"TimeZoneOffset", Kind::Whole, "TimeZoneOffSet"}};
// The TrackID column is not listed because the record does not carry it; ProcessLoop sets it
// through the extra callback.
constexpr Member LoopMembers[] = {{"Id", Kind::Whole},
                                  {"Name", Kind::Text},
                                  {"Description", Kind::Text},
                                  {"OrbitsTimelineId", Kind::Whole},
                                  {"Order", Kind::Whole},
                                  {"TwoWayId", Kind::Whole},
                                  {"DistanceFromSF", Kind::Real},
                                  {"IsOnline", Kind::Flag},
                                  {"IsInPit", Kind::Flag},
                                  {"IsLapCounter", Kind::Flag},
                                  {"IsFirstAfterPits", Kind::Flag},
                                  {"IsBlendLine", Kind::Flag},
                                  {"IsPitCounter", Kind::Flag},
                                  {"IsPitIn", Kind::Flag},
                                  {"IsPitOut", Kind::Flag},
                                  {"IsPublic", Kind::Flag}};
constexpr Member SegmentMembers[] = {{"Id", Kind::Whole},          {"TrackId", Kind::Whole},
                                     {"Name", Kind::Text},         {"Description", Kind::Text},
                                     {"EntryLoopId", Kind::Whole}, {"ExitLoopId", Kind::Whole},
                                     {"Length", Kind::Real}};
// Id and TrackSolutionId together form the key. They must stay in this order, since storeRecord
// collects key values in table order and the caller names the key as "Id;TrackSolutionId".
constexpr Member SectionMembers[] = {{"Id", Kind::Whole32},        {"TrackSolutionId", Kind::Whole32},
                                     {"Name", Kind::Text},         {"Description", Kind::Text},
                                     {"EntryLoopId", Kind::Whole}, {"ExitLoopId", Kind::Whole},
                                     {"Length", Kind::Real},       {"Order", Kind::Whole},
                                     {"LapSection", Kind::Flag},   {"UseSpeed", Kind::Flag},
                                     {"Public", Kind::Flag}};
constexpr Member SequenceMembers[] = {{"Id", Kind::Whole},     {"TrackSolutionId", Kind::Whole},
                                      {"Name", Kind::Text},    {"Description", Kind::Text},
                                      {"Weight", Kind::Whole}, {"SegmentOrder", Kind::Json}};
// The key is text here, where the other records have a numeric Id.
constexpr Member TrackIndexMembers[] = {{"Id", Kind::Text},
                                        {"LoopId", Kind::Whole},
                                        {"Name", Kind::Text},
                                        {"TimelineName", Kind::Text},
                                        {"OrderId", Kind::Whole}};
constexpr Member TrackSolutionMembers[] = {
    {"Id", Kind::Whole},    {"TrackId", Kind::Whole}, {"Name", Kind::Text},      {"Description", Kind::Text},
    {"Length", Kind::Real}, {"Active", Kind::Flag},   {"LapCounter", Kind::Json}};

// A member's value as its column stores it; throws for a value of another kind or out of range.
QVariant memberValue(const TJson &value, Kind kind)
{
    switch (kind) {
    case Kind::Whole:
        return TruncOrMinusOne(value.AsNumber());
    case Kind::Whole32: {
        // The range is tested on the 64-bit number, before anything narrows it: 2147483647 passes
        // and 2147483648 throws.
        const qint64 number = TruncOrMinusOne(value.AsNumber());
        if (number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
            throw std::runtime_error("a whole number beyond 32 bits");
        return number;
    }
    case Kind::Real:
        return value.AsNumber();
    case Kind::Text:
        return value.AsString();
    case Kind::Flag:
        return value.AsBoolean();
    case Kind::Json:
        return value.ToString(true, false, 2);
    }
    return {};
}

// Writes the record's members into its table's row found by the key; none (the record dropped) when the
// record has no "Id", misses a key member or a value fails. `extra` sets columns that do not come from
// the record.
template <size_t N>
std::optional<DbRow> storeRecord(RecordContext &context, const TJsonObject &object, QStringView table,
                                 const Member (&members)[N], QStringView keyFields,
                                 const std::function<void(DbRow &)> &extra = {})
{
    // A record without an Id is dropped without a log entry, unlike one whose value fails to
    // convert.
    if (!object.GetMember("Id"))
        return std::nullopt;
    // Either pointer can be null, and then the record is dropped before any row is built.
    BridgeThreadDatabases *databases = context.databases();
    DbConnection *bridge = databases ? databases->odranDB() : nullptr;
    if (!bridge)
        return std::nullopt;
    DbTable rows = bridge->table(table);
    DbRow row = rows.row();
    QVariantList key;
    // "Id;TrackSolutionId" becomes two names. They are compared with column names, not JSON keys,
    // which matters for a member that has its own column name.
    const QStringList keyNames = keyFields.toString().split(u';');
    try {
        for (const Member &member : members) {
            const QLatin1StringView column(member.column ? member.column : member.key);
            // A missing member is no error: its column is simply not set in this row. Only a
            // missing key member drops the record, by the size check after the loop.
            const TJson *value = object.GetMember(member.key);
            if (!value)
                continue;
            const QVariant stored = memberValue(*value, member.kind);
            row.set(column, stored);
            if (keyNames.contains(column))
                key.append(stored);
        }
    } catch (const std::exception &error) {
        // The write comes after the loop, so one bad member drops the whole record and leaves the
        // table as it was.
        context.log().writeEvent(
            QStringLiteral("*** ERROR %1 record dropped: %2").arg(table, QString::fromUtf8(error.what())));
        return std::nullopt;
    }
    // Each key member found adds one value. A Section without TrackSolutionId has one value for
    // two names and stops here.
    if (key.size() != keyNames.size())
        return std::nullopt;
    // Runs before the validity check below, so a row that the callback makes invalid is logged and
    // not written.
    if (extra)
        extra(row);
    // Starting from Failed sends an invalid row, for which no write is tried, into the same error
    // branch as a failed write.
    qint64 written = DbTable::Failed;
    if (row.isValid())
        context.timedWrite([&] { written = rows.write(keyFields, key, row); });
    if (written == DbTable::Failed) {
        context.log().writeEvent(
            QStringLiteral("*** ERROR %1 record dropped: %2")
                .arg(table, row.isValid() ? QStringLiteral("not written") : row.error()));
        return std::nullopt;
    }
    // Callers get the row read back from the table, so what they pass to the model is what was
    // stored and not the raw JSON.
    return rows.read(written);
}

// A negative distance lies before the start/finish line and is turned into a distance from it by
// adding one lap: on a 4000 m lap, -300 m becomes 3700 m. It reads the shared Track model, so it
// is called only inside the steps, and it needs the lap length to be set by then.
double distanceMetres(double milesFromSF)
{
    const double metres = milesFromSF * MetresPerMile;
    return metres < 0 ? metres + Track.TrackLengthMetres : metres;
}

// Wraps a Process method as a dispatcher callback. The callback keeps the bare pointer, so the
// records object must outlive the dispatcher's use of it.
template <typename Process> BridgeDecoder decoder(BridgeTrackRecords *records, Process process)
{
    return
        [records, process](RecordContext &context, QStringView json) { (records->*process)(context, json); };
}

// The pointer returned belongs to root. Callers keep the JsonPtr in a local variable for as long
// as they use the object.
const TJsonObject *asObject(const JsonPtr &root)
{
    return root->IsObject() ? static_cast<const TJsonObject *>(root.get()) : nullptr;
}

} // namespace

void BridgeTrackRecords::install(BridgeDispatcher &dispatcher, std::function<void()> defineTrack)
{
    // Set before the decoders are registered, so that no TrackSolution record can arrive while the
    // callback is still missing.
    m_defineTrack = std::move(defineTrack);
    dispatcher.registerDecoder(u"Track", decoder(this, &BridgeTrackRecords::ProcessTrack));
    dispatcher.registerDecoder(u"Loop", decoder(this, &BridgeTrackRecords::ProcessLoop));
    dispatcher.registerDecoder(u"Segment", decoder(this, &BridgeTrackRecords::ProcessSegment));
    dispatcher.registerDecoder(u"Section", decoder(this, &BridgeTrackRecords::ProcessSection));
    dispatcher.registerDecoder(u"Sequence", decoder(this, &BridgeTrackRecords::ProcessSequence));
    dispatcher.registerDecoder(u"TrackIndex", decoder(this, &BridgeTrackRecords::ProcessTrackIndex));
    dispatcher.registerDecoder(u"TrackSolution", decoder(this, &BridgeTrackRecords::ProcessTrackSolution));
}

qint64 BridgeTrackRecords::trackId(RecordContext &context) const
{
    // The value is loaded once, so the test and the result agree even if a Track record changes it
    // meanwhile. Zero counts as a real id; a negative one, like the initial -1, falls back to the
    // model.
    const qint64 id = m_trackId.load();
    return id >= 0 ? id : context.model().TrackID;
}

void BridgeTrackRecords::ProcessTrack(RecordContext &context, QStringView json)
{
    const JsonPtr root = context.parse(json);
    const TJsonObject *object = asObject(root);
    // If the row could not be stored, the model and the remembered track id stay as they are.
    if (!object || !storeRecord(context, *object, u"Track", TrackMembers, u"Id"))
        return;
    // The step works on the record's own members; a 32-bit value beyond its range skips it.
    struct Header
    {
        // An empty optional means the record lacked the member, and the step then leaves that
        // field of the model alone.
        std::optional<qint32> id, timeOffset;
        std::optional<QString> name, venue;
        std::optional<bool> oval;
        std::optional<double> length;
    } header;
    // Throws out of ProcessTrack when the value does not fit. The table takes these members as
    // 64-bit numbers, so an Id of 3000000000 is already stored by then, while m_trackId and the
    // model stay unchanged.
    const auto whole32 = [](const TJson &value) {
        return qint32(memberValue(value, Kind::Whole32).toLongLong());
    };
    if (const TJson *v = object->GetMember("Id"))
        header.id = whole32(*v);
    if (const TJson *v = object->GetMember("Name"))
        header.name = v->AsString();
    if (const TJson *v = object->GetMember("ShortName"))
        header.venue = v->AsString();
    // Track type 0 is an oval; any other number clears the flag.
    if (const TJson *v = object->GetMember("TrackType"))
        header.oval = TruncOrMinusOne(v->AsNumber()) == 0;
    if (const TJson *v = object->GetMember("TrackLength"))
        header.length = v->AsNumber();
    if (const TJson *v = object->GetMember("TimeZoneOffset"))
        header.timeOffset = whole32(*v);
    // Set before the step, so Loop, Section and Sequence records decoded from here on carry the
    // new id.
    if (header.id)
        m_trackId = *header.id;
    context.call([header] {
        if (header.id)
            Track.TrackIndex = *header.id;
        if (header.name)
            Track.TrackName = *header.name;
        if (header.venue)
            Track.Venue = *header.venue;
        if (header.oval)
            Track.Oval = *header.oval;
        if (header.length)
            Track.TrackLength = *header.length;
        // Recomputed even when the record had no length, so the metres always follow the miles the
        // model holds. distanceMetres depends on this value.
        Track.TrackLengthMetres = Track.TrackLength * MetresPerMile;
    });
}

void BridgeTrackRecords::ProcessLoop(RecordContext &context, QStringView json)
{
    const JsonPtr root = context.parse(json);
    const TJsonObject *object = asObject(root);
    if (!object)
        return;
    // Read on this side and captured as a plain number, so the callback needs neither the context
    // nor this object.
    const qint64 track = trackId(context);
    const std::optional<DbRow> row = storeRecord(context, *object, u"Loop", LoopMembers, u"Id",
                                                 [track](DbRow &r) { r.set("TrackID", track); });
    // A loop without a name keeps its row but gets no timeline, because the name is what the
    // timeline is looked up by.
    if (!row || row->value(u"Name").toString().isEmpty())
        return;
    const QString name = row->value(u"Name").toString();
    const double miles = row->value(u"DistanceFromSF").toDouble();
    const bool inPit = row->value(u"IsInPit").toBool();
    const bool online = row->value(u"IsOnline").toBool();
    const bool pitIn = row->value(u"IsPitIn").toBool();
    // Everything is captured by value because the step may run after this method has returned.
    context.post([name, miles, inPit, online, pitIn] {
        const int i = FindTimeLine(name, true);
        TTimeLine &line = Track.TimeLines[i];
        line.Name = name;
        line.LapDistance = distanceMetres(miles);
        // A pit loop keeps the track line it was given.
        if (!inPit)
            line.TrackLine = name;
        line.Pit = inPit;
        line.Active = online;
        // Only a set flag changes the pit-in timeline; a loop without it leaves the name already
        // there.
        if (pitIn)
            PitInTimeline = name;
    });
}

void BridgeTrackRecords::ProcessSegment(RecordContext &context, QStringView json)
{
    // Segments are only stored; nothing in the model changes here.
    const JsonPtr root = context.parse(json);
    if (const TJsonObject *object = asObject(root))
        storeRecord(context, *object, u"Segment", SegmentMembers, u"Id");
}

void BridgeTrackRecords::ProcessSection(RecordContext &context, QStringView json)
{
    const JsonPtr root = context.parse(json);
    const TJsonObject *object = asObject(root);
    if (!object)
        return;
    const qint64 track = trackId(context);
    const std::optional<DbRow> row =
        storeRecord(context, *object, u"Section", SectionMembers, u"Id;TrackSolutionId",
                    [track](DbRow &r) { r.set("TrackID", track); });
    if (!row || row->value(u"Name").toString().isEmpty())
        return;

    // Holds copies of the loop's columns, so the step on the model needs no database access.
    struct Loop
    {
        QString name;
        double miles = 0;
        bool inPit = false;
    };
    // The pointers need no check here: storeRecord returns a row only when both the databases and
    // the bridge connection exist.
    DbTable loops = context.databases()->odranDB()->table(u"Loop");
    const auto loopOf = [&](const char *column) -> std::optional<Loop> {
        const QVariant id = row->value(QLatin1StringView(column));
        // The exception leaves ProcessSection before the step. The Section row is stored by then,
        // but the model and the SectionInfo row are not touched.
        if (id.isNull())
            throw std::runtime_error("a section without its loop ids");
        const qint64 idx = loops.locate(u"Id", {id.toLongLong()});
        // An unknown loop is not an error. The section is still updated, but keeps whatever that
        // end held before.
        if (idx <= 0)
            return std::nullopt;
        const DbRow loop = loops.read(idx);
        return Loop{loop.value(u"Name").toString(), loop.value(u"DistanceFromSF").toDouble(),
                    loop.value(u"IsInPit").toBool()};
    };
    const std::optional<Loop> entry = loopOf("EntryLoopId");
    const std::optional<Loop> exit = loopOf("ExitLoopId");
    const QString name = row->value(u"Name").toString();
    const QVariant description = row->value(u"Description");
    const double length = row->value(u"Length").toDouble();
    const bool lapSection = row->value(u"LapSection").toBool();
    const bool useSpeed = row->value(u"UseSpeed").toBool();

    // Carries values out of the step for the SectionInfo write. The index stays -1 if the step did
    // not run.
    struct Written
    {
        int index = -1;
        double length = 0;
        QString start, end, sessionCode;
    } written;
    // Captures locals by reference and fills written, so this has to be a call that finishes
    // before the method goes on, not a post.
    context.call([&] {
        // Sections are matched by name. An unknown name appends an empty section, and its index
        // goes into the ID column below.
        int k = FindSection(name);
        if (k < 0) {
            Track.SectionList.append(TSectionData{});
            k = int(Track.SectionList.size() - 1);
        }
        TSectionData &section = Track.SectionList[k];
        section.Name = name;
        // The description only fills an empty alias; one that is already set is kept.
        if (!description.isNull() && section.Alias.isEmpty())
            section.Alias = description.toString();
        section.Length = length;
        // Removing the letter before adding it keeps it single, even when both ends are in the
        // pits or the record comes again: "PT" becomes "TP", not "PTP".
        const auto pitLetter = [&section] { section.Type = section.Type.remove(u'P') + u'P'; };
        if (entry) {
            section.Start = entry->name;
            section.StartDistance = distanceMetres(entry->miles);
            if (entry->inPit)
                pitLetter();
        }
        if (exit) {
            section.End = exit->name;
            section.LapDistance = distanceMetres(exit->miles);
            if (exit->inPit)
                pitLetter();
        }
        // This replaces the whole type, including a pit letter just added, so it must come before
        // the speed letter. A lap section with an end in the pits and UseSpeed goes from "P" to
        // "S" to "ST".
        if (lapSection)
            section.Type = QStringLiteral("S");
        if (useSpeed)
            section.Type = section.Type.remove(u'T') + u'T';
        // Taken after all changes, so start and end include names kept from earlier when a loop
        // was not found.
        written = {k, section.Length, section.Start, section.End, LiveSessionInfo.SessionCode};
    });
    if (written.index < 0)
        return;
    // The SessionInfo row goes through this thread's own session connection, after the step.
    DbTable sections = context.databases()->clientTable(OdranClientTable::SectionInfo);
    if (!sections.isValid())
        return;
    DbRow info = sections.row();
    // ID is the position in SectionList, not the record's Id. Length is converted from miles to
    // inches: 0.5 miles gives 31680.
    info.set("Name", name)
        .set("SessionCode", written.sessionCode)
        .set("ID", written.index)
        .set("Length", written.length * InchesPerMile)
        .set("Start", written.start)
        .set("End", written.end);
    if (info.isValid())
        context.timedWrite([&] { sections.write(u"Name", {name}, info); });
}

void BridgeTrackRecords::ProcessSequence(RecordContext &context, QStringView json)
{
    const JsonPtr root = context.parse(json);
    const TJsonObject *object = asObject(root);
    if (!object)
        return;
    // The same track id rule as for loops and sections. The result of storeRecord is not needed,
    // because no step on the model follows.
    const qint64 track = trackId(context);
    storeRecord(context, *object, u"Sequence", SequenceMembers, u"Id",
                [track](DbRow &r) { r.set("TrackID", track); });
}

void BridgeTrackRecords::ProcessTrackIndex(RecordContext &context, QStringView json)
{
    const JsonPtr root = context.parse(json);
    if (const TJsonObject *object = asObject(root))
        storeRecord(context, *object, u"TrackIndex", TrackIndexMembers, u"Id");
}

void BridgeTrackRecords::ProcessTrackSolution(RecordContext &context, QStringView json)
{
    const JsonPtr root = context.parse(json);
    const TJsonObject *object = asObject(root);
    if (!object)
        return;
    const std::optional<DbRow> row =
        storeRecord(context, *object, u"TrackSolution", TrackSolutionMembers, u"Id");
    // An inactive solution is stored but does not rebuild the track. The flag comes from the
    // stored row, so a rebuild never follows a failed write.
    if (!row || !row->value(u"Active").toBool() || !m_defineTrack)
        return;
    context.call([this] {
        // Caught inside the step, so a failing build cannot throw into whatever runs it; the
        // TrackSolution row stays stored.
        try {
            m_defineTrack();
        } catch (...) {
            // The next "TrackInfo Complete." builds the track again.
        }
    });
}
