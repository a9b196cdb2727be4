/*
 * Takes track temperature and weather records from the feed, stores them in the bridge tables and
 * passes their values to the live session. Parsing and bridge writes happen first, then a posted
 * step changes the timelines, the session and the weather table. The two record types treat a
 * failed write differently: a track temperature still reaches the model, while a weather reading
 * is dropped. Without a bridge database the values skip the tables and still go to the session.
 */
#include "bridge/BridgeWeatherRecords.h"

#include "bridge/BridgeDayLog.h"
#include "bridge/BridgeDispatcher.h"
#include "bridge/BridgeState.h"
#include "bridge/BridgeThreadDatabases.h"
#include "bridge/RecordContext.h"
#include "bridge/json/JsonGetters.h"
#include "bridge/json/TJsonObject.h"
#include "common/DateTimeValue.h"
#include "common/NumberText.h"
#include "session/ModelGlobals.h"
#include "session/TrackLookups.h"
#include "session/WeatherLog.h"
#include "storage/DbTable.h"

#include <QSqlQuery>
#include <cmath>
#include <limits>

namespace {

// Marks a temperature that is not known. It has to be tested with isnan, as it compares unequal
// even to itself.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Checks the range in 64 bits before narrowing, so 2147483648 throws and does not wrap to a
// negative id.
qint32 id32(double value)
{
    const qint64 id = TruncOrMinusOne(value);
    if (id < std::numeric_limits<qint32>::min() || id > std::numeric_limits<qint32>::max())
        throw std::runtime_error("an Id beyond 32 bits");
    return qint32(id);
}

// The average of the latest temperature at every loop that has one, in degrees Celsius; NaN when none.
double averageTrackTemperature(RecordContext &context)
{
    DbConnection *bridge = context.databases() ? context.databases()->odranDB() : nullptr;
    if (!bridge)
        return NaN;
    QSqlQuery query(bridge->database());
    // The column holds tenths of a degree, so an average of 253 gives 25.3. Rows at zero or below
    // are left out, and with no rows left AVG yields NULL, which the check below turns into NaN.
    if (!query.exec(QStringLiteral("SELECT AVG(Temperature)/10.0 AS TrackTemp FROM %1 WHERE Temperature>0")
                        .arg(bridge->qualifiedName(u"TrackTemperature"))) ||
        !query.next() || query.value(0).isNull())
        return NaN;
    return query.value(0).toDouble();
}

} // namespace

void BridgeWeatherRecords::install(BridgeDispatcher &dispatcher, std::function<DbTable()> weatherTable)
{
    // The function is kept and called anew in each weather step, so the table is looked up when it
    // is needed and not at installation.
    m_weatherTable = std::move(weatherTable);
    dispatcher.registerDecoder(u"TrackTemperature", [this](RecordContext &c, QStringView json) {
        ProcessTrackTemperature(c, json);
    });
    dispatcher.registerDecoder(u"Weather",
                               [this](RecordContext &c, QStringView json) { ProcessWeather(c, json); });
}

void BridgeWeatherRecords::ProcessTrackTemperature(RecordContext &context, QStringView json)
{
    const JsonPtr root = context.parse(json);
    if (!root->IsObject())
        return;
    const auto &object = static_cast<const TJsonObject &>(*root);
    double number = 0;
    if (!TryGetNumber(object, "Id", number))
        return;
    // Throws out of the method for an id beyond the range, before anything is written or posted.
    const qint32 id = id32(number);
    QString loopName;
    double temperature = NaN;
    double temperatureTime = 0;
    DbConnection *bridge = context.databases() ? context.databases()->odranDB() : nullptr;
    DbRow row = bridge ? bridge->table(u"TrackTemperature").row() : DbRow();
    if (bridge) {
        row.set("Id", id);
        if (TryGetNumber(object, "LoopId", number))
            row.set("LoopId", TruncOrMinusOne(number));
    }
    // The getter stands before the bridge test on purpose: the name is needed by the step even
    // when there is no database to store it in. The same holds for the temperature and its time.
    if (TryGetString(object, "LoopName", loopName) && bridge)
        row.set("LoopName", loopName);
    if (TryGetNumber(object, "Temperature", temperature) && bridge)
        row.set("Temperature", TruncOrMinusOne(temperature));
    if (TryGetNumber(object, "TempFahrenheit", number) && bridge)
        row.set("TempFahrenheit", number);
    if (TryGetDateTime(object, "LastTemperatureTime", temperatureTime) && bridge)
        row.set("LastTemperatureTime", temperatureTime);
    if (bridge) {
        DbTable table = bridge->table(u"TrackTemperature");
        qint64 written = DbTable::Failed;
        if (row.isValid())
            context.timedWrite([&] { written = table.write(u"Id", {id}, row); });
        // A failed write is only logged; the timeline still gets the new temperature.
        if (written == DbTable::Failed)
            context.log().writeEvent(QStringLiteral("*** ERROR Posting TrackTemperature Id=%1: %2")
                                         .arg(id)
                                         .arg(row.isValid() ? QStringLiteral("not written") : row.error()));
    }
    // Queried after the write, so the average already includes this reading.
    const double average = averageTrackTemperature(context);
    context.post([loopName, temperature, temperatureTime, average] {
        // With no timeline of that name the step ends here, and the session average is left alone
        // too.
        const int line = FindTimeLine(loopName);
        if (line < 0 || line >= Track.TimeLines.size())
            return;
        // From tenths to degrees: 253 becomes 25.3.
        if (!std::isnan(temperature))
            Track.TimeLines[line].TrackTemp = temperature / 10;
        if (temperatureTime > 0)
            Track.TimeLines[line].TrackTempTime = temperatureTime;
        // The average is in Celsius and is converted unless the session is metric: 25 becomes 77.
        if (!std::isnan(average))
            LiveSessionInfo.TrackTemp = LiveSessionInfo.Metric ? average : average * 9 / 5 + 32;
    });
}

void BridgeWeatherRecords::ProcessWeather(RecordContext &context, QStringView json)
{
    const JsonPtr root = context.parse(json);
    // Shared by all elements of an array, so a member missing from one element keeps the value of
    // the element before it. If the first has a WindSpeed of 12 and the second none, the second is
    // also applied with 12. The stored bridge row gets only the columns its own element has.
    Reading reading; // one message's values, from zero
    if (root->IsObject()) {
        ProcessOneWeather(context, static_cast<const TJsonObject &>(*root), reading);
        return;
    }
    for (int i = 0; root->IsArray() && i < root->GetElementCount(); ++i)
        if (root->GetAt(i).IsObject())
            ProcessOneWeather(context, static_cast<const TJsonObject &>(root->GetAt(i)), reading);
}

void BridgeWeatherRecords::ProcessOneWeather(RecordContext &context, const TJsonObject &object,
                                             Reading &reading)
{
    double number = 0;
    if (!TryGetNumber(object, "Id", number))
        return;
    // A bad record is dropped alone; the message's other readings go on.
    try {
        // Converted inside the try block, so an id out of range drops this reading and not the
        // rest of the array.
        const qint32 id = id32(number);
        DbConnection *bridge = context.databases() ? context.databases()->odranDB() : nullptr;
        DbTable table = bridge ? bridge->table(u"Weather") : DbTable();
        DbRow row = bridge ? table.row() : DbRow();
        // Does nothing without a bridge, which lets the code below fill the reading and the row in
        // one pass.
        const auto column = [&](const char *name, const QVariant &value) {
            if (bridge)
                row.set(QLatin1StringView(name), value);
        };
        column("Id", id);
        QString location;
        double time = 0;
        if (TryGetDateTime(object, "MessageTime", time)) {
            reading.time = time;
            column("MessageTime", time);
        } else {
            // Unlike the other values, the time is not carried over from the previous element.
            reading.time = 0;
        }
        // Maps each number to its column and, where the session needs it, to a field of the
        // reading. A null pointer means the value is only stored; whole cuts the stored value,
        // while the reading keeps the number as received.
        const struct
        {
            const char *member;
            double Reading::*value;
            bool whole;
        } numbers[] = {{"AmbientTemperature", &Reading::ambient, true},
                       {"AmbientTemperatureHigh", nullptr, true},
                       {"AmbientTemperatureLow", nullptr, true},
                       {"HeatIndex", &Reading::heatIndex, true},
                       {"DewPoint", &Reading::dewPoint, true},
                       {"RelativeHumidity", &Reading::humidity, true},
                       {"BarometricPressure", &Reading::pressure, false},
                       {"BarometricPressureN3", nullptr, false},
                       {"BarometricPressureStatus", nullptr, true},
                       {"WindSpeed", &Reading::windSpeed, true},
                       {"RainToday", &Reading::rainToday, false},
                       {"RainLastHour", nullptr, false}};
        for (const auto &n : numbers) {
            if (!TryGetNumber(object, n.member, number))
                continue;
            column(n.member, n.whole ? QVariant(TruncOrMinusOne(number)) : QVariant(number));
            // Humidity goes into the reading as a fraction: 45 becomes 0.45, while the column
            // keeps 45.
            if (n.value)
                reading.*n.value = n.value == &Reading::humidity ? number / 100 : number;
        }
        QString text;
        if (TryGetString(object, "WindDirection", text)) {
            reading.windDirection = text;
            column("WindDirection", text);
        }
        if (TryGetString(object, "Location", location))
            column("Location", location);
        if (bridge) {
            // These exceptions end in the catch below, ahead of the post, so a reading that could
            // not be stored never reaches the session.
            if (!row.isValid())
                throw std::runtime_error(row.error().toStdString());
            qint64 written = DbTable::Failed;
            context.timedWrite([&] { written = table.write(u"Id", {id}, row); });
            if (written == DbTable::Failed)
                throw std::runtime_error("not written");
        }
        BridgeState &state = context.state();
        const quint32 serial = state.burstSerial(BridgeBurst::Weather);
        // Only the pit cart station feeds the session, and only if its reading is not older than
        // the last one used; an equal time still counts.
        const bool newest = reading.time >= state.LastWeatherMessageTime.load() &&
                            location.compare(u"Pit Cart", Qt::CaseInsensitive) == 0;
        // Updated here and not in the step, so the next element of the same message is already
        // compared with this time.
        if (newest)
            state.LastWeatherMessageTime = reading.time;
        const BridgeModelSnapshot &model = context.model();
        // Times are in days, so the difference is scaled to milliseconds and then to ticks: a
        // quarter of a day at 10 ticks per ms gives 216000000. If either time is missing, the
        // result is 0.
        const qint64 elapsed =
            reading.time > 0 && model.StartDateTime > 0
                ? qint64(std::trunc((reading.time - model.StartDateTime) * MsPerDay * model.TicksPerMs))
                : 0;
        // The reading is copied because the next array element overwrites it. The state is
        // captured by reference and must outlive the step.
        context.post([this, &state, serial, reading, location, newest, elapsed] {
            // Done first, so that the early return further down cannot skip it.
            state.addApplied(BridgeBurst::Weather, serial);
            TSessionInfo &session = LiveSessionInfo;
            if (newest) {
                session.HeatIndex = reading.heatIndex;
                session.DewPoint = reading.dewPoint;
                session.Humidity = reading.humidity;
                session.Pressure = reading.pressure;
                session.WindSpeed = reading.windSpeed;
                session.WindDirection = reading.windDirection;
                session.RainToday = reading.rainToday;
                session.AmbTemp = reading.ambient;
                WriteWeatherLog(session, false);
            }
            // Each reading gets a row here, whatever its station or age; only the session update
            // above is limited to the newest.
            DbTable weather = m_weatherTable ? m_weatherTable() : DbTable();
            if (!weather.isValid() || !weather.exists())
                return;
            double tod = reading.time;
            // Without a message time, the session's time of day is used, or else its ticks turned
            // into days: 432000000 ticks at 10 per ms give 0.5. The lower bound of 1 keeps the
            // divisor from being zero.
            if (!(tod > 0))
                tod = session.TimeOfDay > 0 ? session.TimeOfDay
                                            : double(session.TimeOfDayTicks) /
                                                  (1000.0 * std::max(1, session.TicksPerMs) * 86400.0);
            DbRow row = weather.row();
            row.set("TrackStatus", session.TrackStatus)
                .set("TOD", tod)
                .set("ElapsedTime", elapsed)
                .set("TrackTemp", session.TrackTemp)
                .set("AmbientTemp", reading.ambient)
                .set("Pressure", reading.pressure)
                .set("Humidity", reading.humidity)
                .set("WindSpeed", reading.windSpeed)
                .set("WindDirection", reading.windDirection)
                .set("DewPoint", reading.dewPoint)
                .set("HeatIndex", reading.heatIndex)
                .set("Location", location);
            if (row.isValid())
                weather.insert(row);
        });
    } catch (const std::exception &) {
        // The row is not written and nothing of the reading reaches the session.
    }
}

// Returns the loops in order of Id. A closed connection and a failed query both give an empty
// list, so the caller cannot tell them from a table without rows.
QList<ZekloLines::TrackTemperature> LoopTrackTemperatures(DbConnection &display)
{
    QList<ZekloLines::TrackTemperature> temperatures;
    if (!display.isOpen())
        return temperatures;
    QSqlQuery query(display.database());
    if (!query.exec(QStringLiteral("SELECT LoopName, TempFahrenheit FROM %1 ORDER BY Id")
                        .arg(display.qualifiedName(u"TrackTemperature"))))
        return temperatures;
    while (query.next())
        temperatures.append({query.value(0).toString(), query.value(1).toDouble()});
    return temperatures;
}
