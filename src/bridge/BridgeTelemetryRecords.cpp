/*
 * Decodes telemetry records, stores them and passes each sample on. install registers one decoder
 * per telemetry type; ProcessTelemetry finds the items in a record and processItem handles them
 * one at a time. LogTelemetry merges an item into its car's accumulator, writes the car's current
 * row from the sample alone and, at intervals, a log row from the accumulator. Only then is the
 * sample posted to the handler, so a failed write also keeps it from the handler.
 */
#include "bridge/BridgeTelemetryRecords.h"

#include "bridge/BridgeDispatcher.h"
#include "bridge/BridgeRecordTypes.h"
#include "bridge/BridgeThreadDatabases.h"
#include "bridge/RecordContext.h"
#include "bridge/json/TJsonArray.h"
#include "bridge/json/TJsonObject.h"
#include "common/DateTimeValue.h"
#include "platform/Clock.h"
#include "storage/DbTable.h"

namespace {

using Sample = BridgeTelemetrySample;

// Ties a column name to the sample member that fills it. Merging, current rows and log rows all go
// through this one table, so a channel added there is merged and logged without further code.
struct Channel
{
    const char *column;
    double Sample::*value;
};

// Every channel with a column of its own in both telemetry tables.
constexpr Channel Channels[] = {
    {"Speed", &Sample::Speed},
    {"RPM", &Sample::RPM},
    {"Gear", &Sample::Gear},
    {"Brake", &Sample::Brake},
    {"Throttle", &Sample::Throttle},
    {"Steering", &Sample::Steering},
    {"LapDistance", &Sample::LapDistance},
    {"AccelLongitudal", &Sample::AccelLongitudinal},
    {"AccelLateral", &Sample::AccelLateral},
    {"AccelVertical", &Sample::AccelVertical},
    {"GPSLongitude", &Sample::GPSLongitude},
    {"GPSLatitude", &Sample::GPSLatitude},
    {"GPSAltitude", &Sample::GPSAltitude},
    {"GPSSpeed", &Sample::GPSSpeed},
    {"GPSSatellites", &Sample::GPSSatellites},
    {"FuelUsed", &Sample::FuelUsed},
    {"PressureLF", &Sample::PressureLF},
    {"PressureLR", &Sample::PressureLR},
    {"PressureRF", &Sample::PressureRF},
    {"PressureRR", &Sample::PressureRR},
    {"TemperatureLF", &Sample::TemperatureLF},
    {"TemperatureLR", &Sample::TemperatureLR},
    {"TemperatureRF", &Sample::TemperatureRF},
    {"TemperatureRR", &Sample::TemperatureRR},
    {"Heading", &Sample::Heading},
    {"LapFraction", &Sample::LapFraction},
    {"HybridRemain", &Sample::HybridRemain},
    {"FireBottlePressure", &Sample::FireBottlePressure},
    {"OverTakeEvent", &Sample::OverTakeEvent},
    {"OverTakeRemain", &Sample::OverTakeRemain},
};

// The channels a sample of each kind writes into the car's current row.
constexpr const char *BaseColumns[] = {"Speed",    "RPM",      "Gear",        "Brake",
                                       "Throttle", "Steering", "HybridRemain"};
// These names are looked up by text and must be spelled as in the channel table, "AccelLongitudal"
// included. Longitude, latitude and altitude are not listed, so they reach the log row only.
constexpr const char *LocationColumns[] = {"AccelLongitudal", "AccelLateral", "AccelVertical", "GPSSpeed",
                                           "GPSSatellites",   "Heading",      "LapFraction"};
constexpr const char *ExtendedColumns[] = {"FuelUsed", "FireBottlePressure", "OverTakeEvent",
                                           "OverTakeRemain"};
constexpr const char *TelevisionColumns[] = {"LapDistance"};

// Any other letter, "U" among them, gives 3. An empty text would too, so callers test for that
// first.
int TireTypeIndex(const QString &letter)
{
    if (letter == u"P")
        return 0;
    if (letter == u"A")
        return 1;
    if (letter == u"W")
        return 2;
    return 3;
}

// The name must be in the table: running past the loop is undefined behaviour. A name added to one
// of the column lists therefore needs its entry in the channel table first.
const Channel &channel(const char *column)
{
    for (const Channel &c : Channels)
        if (qstrcmp(c.column, column) == 0)
            return c;
    Q_UNREACHABLE();
}

// Sets a channel's column when the sample has a value there; the channels that bring a switch along set it.
void setChannel(DbRow &row, const Sample &s, const Channel &c)
{
    // NaN means the sample said nothing about this channel, and the column is then not set on the
    // row at all.
    const double value = s.*c.value;
    if (!hasValue(value))
        return;
    row.set(QLatin1StringView(c.column), value);
    // The channel is recognised by its member pointer. Its switches are written only along with a
    // value, because a bool has no "absent" state and a default false would look like a real
    // reading.
    if (c.value == &Sample::HybridRemain)
        row.set("DeployActive", QVariant(s.DeployActive)).set("RegenActive", QVariant(s.RegenActive));
    else if (c.value == &Sample::FireBottlePressure)
        row.set("FireBottleSwitch", QVariant(s.FireBottleSwitch));
}

// Joins the day and the milliseconds into one date-time value: 21600000 ms adds 0.25 to today's
// midnight. A time of 0 stands for none and leaves the column unset.
void setTimeOfDay(DbRow &row, double timeOfDay, double today)
{
    if (timeOfDay != 0)
        row.set("TimeOfDay", today + timeOfDay / MsPerDay);
}

// Lays a sample over what is known of the car. Absent values (NaN, a time of 0, -1, an empty text)
// never erase earlier ones: a Base sample with a speed and no fuel figure updates the speed and
// keeps the fuel from the last Extended sample.
void merge(Sample &into, const Sample &s, TelemetryKind kind)
{
    for (const Channel &c : Channels)
        if (hasValue(s.*c.value))
            into.*c.value = s.*c.value;
    if (s.TimeOfDay != 0)
        into.TimeOfDay = s.TimeOfDay;
    if (s.MessageTimeOfDay != 0)
        into.MessageTimeOfDay = s.MessageTimeOfDay;
    if (s.LapNumber != -1)
        into.LapNumber = s.LapNumber;
    if (s.LastTimeline != -1)
        into.LastTimeline = s.LastTimeline;
    for (QString Sample::*text : {&Sample::TireType, &Sample::SensorIdLF, &Sample::SensorIdLR,
                                  &Sample::SensorIdRF, &Sample::SensorIdRR})
        if (!(s.*text).isEmpty())
            into.*text = s.*text;
    // The switches follow their channel, as they do when a column is set: without a hybrid value
    // their false is only the default.
    if (hasValue(s.HybridRemain)) {
        into.DeployActive = s.DeployActive;
        into.RegenActive = s.RegenActive;
    }
    if (hasValue(s.FireBottlePressure))
        into.FireBottleSwitch = s.FireBottleSwitch;
    // These two flags have no channel to vouch for them, so the kind decides. Without this test
    // every Base or Location sample would reset them to false.
    if (kind == TelemetryKind::Extended) {
        into.OverTakeEnabled = s.OverTakeEnabled;
        into.OverTakeStatus = s.OverTakeStatus;
    }
}

// The array is taken by reference so that its length is deduced and the lists need no count or end
// mark.
template <size_t N> void setColumns(DbRow &row, const Sample &s, const char *const (&columns)[N])
{
    for (const char *column : columns)
        setChannel(row, s, channel(column));
}

// Sets only the columns that belong to the sample's kind, so a Location sample does not touch the
// speed or fuel a different kind wrote. The tire type is the exception, since any kind may bring
// it.
void setCurrentColumns(DbRow &row, const Sample &s, TelemetryKind kind)
{
    switch (kind) {
    case TelemetryKind::Base:
        setColumns(row, s, BaseColumns);
        break;
    case TelemetryKind::Location:
        setColumns(row, s, LocationColumns);
        if (s.LastTimeline != -1)
            row.set("LastTimeline", s.LastTimeline);
        break;
    case TelemetryKind::Extended:
        if (s.LapNumber != -1)
            row.set("LapNumber", s.LapNumber);
        setColumns(row, s, ExtendedColumns);
        // Written for each Extended sample, whether or not it has an overtake value.
        row.set("OverTakeEnabled", QVariant(s.OverTakeEnabled))
            .set("OverTakeStatus", QVariant(s.OverTakeStatus));
        break;
    case TelemetryKind::Television:
        setColumns(row, s, TelevisionColumns);
        break;
    case TelemetryKind::Tpms:
        break;
    }
    if (!s.TireType.isEmpty())
        row.set("TireType", TireTypeIndex(s.TireType));
}

// A log row: everything the accumulator knows of the car.
void setLogColumns(DbRow &row, const Sample &a)
{
    for (const Channel &c : Channels)
        setChannel(row, a, c);
    if (a.LastTimeline != -1)
        row.set("LastTimeline", a.LastTimeline);
    if (a.LapNumber != -1)
        row.set("LapNumber", a.LapNumber);
    if (!a.TireType.isEmpty())
        row.set("TireType", TireTypeIndex(a.TireType));
    for (auto [column, text] : {std::pair{"SensorIdLF", &Sample::SensorIdLF},
                                {"SensorIdLR", &Sample::SensorIdLR},
                                {"SensorIdRF", &Sample::SensorIdRF},
                                {"SensorIdRR", &Sample::SensorIdRR}})
        if (!(a.*text).isEmpty())
            row.set(QLatin1StringView(column), a.*text);
    row.set("OverTakeEnabled", QVariant(a.OverTakeEnabled)).set("OverTakeStatus", QVariant(a.OverTakeStatus));
}

} // namespace

// Walks the known record types and registers those that telemetryKind recognises, so single and
// list forms share one decoder. The kind is copied into the decoder, but this object is captured
// by pointer and must live as long as the dispatcher may call it.
void BridgeTelemetryRecords::install(BridgeDispatcher &dispatcher, Handler onTelemetry)
{
    m_onTelemetry = std::move(onTelemetry);
    for (const BridgeRecordType &type : bridgeRecordTypes()) {
        const QString name(type.name);
        if (const std::optional<TelemetryKind> kind = telemetryKind(name))
            dispatcher.registerDecoder(name, [this, kind = *kind](RecordContext &context, QStringView json) {
                ProcessTelemetry(context, json, kind);
            });
    }
}

// A record comes in two shapes. An object with a string "Id" is itself the item; otherwise the
// items are the elements of its first array member. Elements that are not objects are skipped.
void BridgeTelemetryRecords::ProcessTelemetry(RecordContext &context, QStringView json, TelemetryKind kind)
{
    if (!context.options().processTelemetry)
        return;
    const JsonPtr root = context.parse(json);
    if (!root->IsObject())
        return;
    const auto &object = static_cast<const TJsonObject &>(*root);
    const TJson *id = object.GetMember("Id");
    if (id && id->IsString()) {
        processItem(context, object, kind);
        return;
    }
    for (int member = 0; member < object.MemberCount(); ++member) {
        const TJson &list = object.GetMemberValue(member);
        if (!list.IsArray())
            continue;
        for (int i = 0; i < list.GetElementCount(); ++i)
            if (list.GetAt(i).IsObject())
                processItem(context, static_cast<const TJsonObject &>(list.GetAt(i)), kind);
        // Leaves after the first array, even an empty one; later members are not looked at.
        return;
    }
}

// Runs one item from decoding through the database to the handler. With telemetry logging off, the
// write is skipped, the accumulator stays as it is, and the sample is still posted.
void BridgeTelemetryRecords::processItem(RecordContext &context, const TJsonObject &item, TelemetryKind kind)
{
    // A bad item (an integer beyond 32 bits, a negative car number, a failed write) is dropped alone.
    try {
        const std::optional<BridgeTelemetryItem> decoded = ProcessTelemetryItem(item, kind);
        if (!decoded)
            return;
        if (context.options().logTelemetry) {
            const double today = this->today(context.clock());
            bool kept = true;
            // The lambda works on local variables by reference and its result is read right below,
            // so this relies on timedWrite having run it before returning.
            context.timedWrite([&] {
                kept = LogTelemetry(context.databases(), decoded->seriesId, decoded->number, kind,
                                    decoded->sample, context.model().WriteToDatabase, today);
            });
            if (!kept)
                return;
        }
        // The step runs later, when the JSON item and the decoded result may be gone, so handler,
        // number and sample are captured by value.
        if (m_onTelemetry)
            context.post([handler = m_onTelemetry, number = decoded->number, sample = decoded->sample] {
                // The surrounding try no longer covers this code once it runs as a posted step, so
                // it needs its own.
                try {
                    handler(number, sample);
                } catch (...) {
                    // The next sample brings the car's values again.
                }
            });
    } catch (...) {
    }
}

// Gives local midnight as a date-time value. The conversion is repeated only when the clock's
// second has changed, so a burst of items within one second shares a result and a new day is still
// picked up within a second.
double BridgeTelemetryRecords::today(const Clock &clock)
{
    const QDateTime now = clock.now();
    const qint64 second = now.toSecsSinceEpoch();
    if (second != m_todaySecond) {
        m_todaySecond = second;
        m_today = ToDateTimeValue(QDateTime(now.toLocalTime().date(), QTime(0, 0)));
    }
    return m_today;
}

bool BridgeTelemetryRecords::LogTelemetry(BridgeThreadDatabases *databases, qint32 seriesId,
                                          const QString &number, TelemetryKind kind,
                                          const BridgeTelemetrySample &sample, bool writeToDatabase,
                                          double today)
{
    // Rejects "-5" before the accumulator lookup, which would otherwise create an entry for it. A
    // number that is not an integer, such as "12A", is accepted as text.
    bool numeric = false;
    if (number.toInt(&numeric) < 0 && numeric)
        return false;
    Accumulator &car = m_accumulators[number];
    merge(car.values, sample, kind);

    // Without a database the merge above still counts and the item is kept, so the handler gets
    // its sample.
    if (!databases || !databases->odranDB())
        return true;
    DbConnection &bridge = *databases->odranDB();
    if (databases->writerOn(BridgeWriter::Telemetry)) {
        DbTable current = bridge.table(u"Telemetry");
        DbRow row = current.row(m_currentTrail);
        row.set("SeriesID", seriesId).set("Number", number);
        setTimeOfDay(row, sample.TimeOfDay, today);
        setCurrentColumns(row, sample, kind);
        // The row index of the car's previous write is passed in along with the key, and the
        // returned one is remembered for the next. A failure throws before that assignment, so the
        // remembered index stays as it was.
        const qint64 idx = current.write(u"SeriesID;Number", {seriesId, number}, row, car.currentRow);
        if (idx == DbTable::Failed)
            throw std::runtime_error("telemetry row not written");
        car.currentRow = idx;
    }
    // The counter stands last in the condition, so it advances only for Base samples while both
    // switches allow logging. With an interval of 10, for example, the tenth, twentieth and
    // thirtieth such samples of a car are logged.
    if (writeToDatabase && kind == TelemetryKind::Base && databases->writerOn(BridgeWriter::TelemetryLog) &&
        ++car.logCount % FTelemLogInterval == 0) {
        DbTable log = bridge.table(u"TelemetryLog");
        DbRow row = log.row(m_logTrail);
        row.set("SeriesID", seriesId).set("Number", number);
        // Time and columns come from the accumulator, so the row also holds what samples of the
        // other kinds brought since the start.
        setTimeOfDay(row, car.values.TimeOfDay, today);
        setLogColumns(row, car.values);
        if (log.insert(row) == DbTable::Failed)
            throw std::runtime_error("telemetry log row not written");
    }
    return true;
}
