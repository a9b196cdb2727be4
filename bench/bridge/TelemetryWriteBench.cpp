/*
 * Compares the cost of writing telemetry records through a bridge's dispatcher with the cost of
 * writing the same rows through prepared SQLite statements. One fixed list of car samples feeds
 * both sides: it is rendered once as record text for the bridge and bound directly as values for
 * the baseline. The baseline is timed a single time, cached, and handed to the shared measuring
 * helper with the record count. A change to the sample values, the record text or the baseline's
 * SQL has to be matched in the others, or the two sides stop doing the same work.
 */
#include "bridge/BridgeClient.h"
#include "bridge/BridgeDatabase.h"
#include "bridge/BridgeSchema.h"
#include "bridge/BridgeTelemetryRecords.h"
#include "bridge/BridgeThreadDatabases.h"
#include "bridge/RecordWriting.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr int Cars = 60;
constexpr int SamplesPerCar = 100; // a Base and a Location record each
// Counted in record lines, two per sample, so one baseline transaction spans 1000 samples.
constexpr int BatchLines = 2000;

// One sample of a car as the helper sends it, and the values the baseline writes for it.
struct Sample
{
    QString number;
    // Milliseconds since midnight: the record text shows them as a clock time, the baseline stores
    // them as a fraction of a day.
    double timeOfDay;
    double speed, rpm, gear, brake, throttle, steering;
    double longitude, latitude, altitude, gpsSpeed, lapFraction;
};

// Filled on the first call and never changed afterwards, which lets the baseline keep pointers to
// the elements.
const std::vector<Sample> &samples()
{
    static const std::vector<Sample> all = [] {
        std::vector<Sample> list;
        // Time is the outer loop, so the 60 cars take turns and a car's next sample comes 60
        // entries later and 100 ms on. The 6000 samples therefore make the writers change rows at
        // every sample.
        for (int i = 0; i < SamplesPerCar; ++i)
            for (int car = 1; car <= Cars; ++car)
                list.push_back({QString::number(car), 50000000.0 + i * 100, 200.0 + car + i % 7, 11000.0 + i,
                                double(1 + i % 6), 0.25 * (i % 4), 1.0 - 0.25 * (i % 4), -0.5 + 0.01 * i,
                                -86.2 + 0.0001 * i, 39.79 + 0.0001 * car, 220.5, 210.0 + i % 5,
                                0.01 * (i % 100)});
        return list;
    }();
    return all;
}

// The records of every sample, CR LF ended, as the telemetry bridge sends them.
const QString &recordText()
{
    static const QString text = [] {
        QString all;
        for (const Sample &s : samples()) {
            // 50000000 ms gives 13:53:20.000, and the last step, i = 99, gives 13:53:29.900.
            const QString time = QTime::fromMSecsSinceStartOfDay(int(s.timeOfDay)).toString(u"hh:mm:ss.zzz");
            // The two-string arg fills %1 and %2 in one pass, then each further arg takes the
            // lowest marker left, so the calls must follow the order of the numbers.
            all += QStringLiteral(
                       "+GaskornSchema.Types.BaseTelemetryList:{\"Items\":[{\"Id\":\"B\",\"SeriesId\":1,"
                       "\"Number\":\"%1\",\"TimeOfDay\":\"2026-05-04T%2-05:00\",\"Speed\":%3,\"RPM\":%4,"
                       "\"Gear\":%5,\"Brake\":%6,\"Throttle\":%7,\"Steering\":%8,\"TireType\":0}]}\r\n")
                       .arg(s.number, time)
                       .arg(s.speed)
                       .arg(s.rpm)
                       .arg(s.gear)
                       .arg(s.brake)
                       .arg(s.throttle)
                       .arg(s.steering);
            all += QStringLiteral(
                       "+GaskornSchema.Types.LocationTelemetryList:{\"Items\":[{\"Id\":\"L\",\"SeriesId\":1,"
                       "\"Number\":\"%1\",\"TimeOfDay\":\"2026-05-04T%2-05:00\",\"GPS\":{\"Longitude\":%3,"
                       "\"Latitude\":%4,\"Altitude\":%5,\"Speed\":%6,\"Satellites\":14},"
                       "\"LapFraction\":%7,\"TireType\":0}]}\r\n")
                       .arg(s.number, time)
                       .arg(s.longitude)
                       .arg(s.latitude)
                       .arg(s.altitude)
                       .arg(s.gpsSpeed)
                       .arg(s.lapFraction);
        }
        return all;
    }();
    return text;
}

// The same rows written with plain prepared statements on a fresh bridge database: each car's current
// row found by its remembered rowid, one log row per Base sample, a transaction per 2000 lines.
double baselineSeconds()
{
    static const double seconds = [] {
        BaselineDatabase baseline;
        sqlite3 *db = baseline.db();
        sqlite3_stmt *insertCurrent =
            baseline.prepare("INSERT INTO \"Telemetry\" (\"SeriesID\",\"Number\") VALUES (?,?)");
        sqlite3_stmt *updateBase = baseline.prepare(
            "UPDATE \"Telemetry\" SET \"TimeOfDay\"=?,\"Speed\"=?,\"RPM\"=?,\"Gear\"=?,\"Brake\"=?,"
            "\"Throttle\"=?,\"Steering\"=?,\"TireType\"=? WHERE \"IDX\"=?");
        sqlite3_stmt *updateLocation =
            baseline.prepare("UPDATE \"Telemetry\" SET \"TimeOfDay\"=?,\"GPSSpeed\"=?,\"GPSSatellites\"=?,"
                             "\"LapFraction\"=?,\"TireType\"=? WHERE \"IDX\"=?");
        sqlite3_stmt *insertLog = baseline.prepare(
            "INSERT INTO \"TelemetryLog\" (\"SeriesID\",\"Number\",\"TimeOfDay\",\"Speed\",\"RPM\","
            "\"Gear\",\"Brake\",\"Throttle\",\"Steering\",\"GPSLongitude\",\"GPSLatitude\","
            "\"GPSAltitude\",\"GPSSpeed\",\"GPSSatellites\",\"LapFraction\",\"TireType\","
            "\"OverTakeEnabled\",\"OverTakeStatus\") VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        const auto run = BaselineDatabase::run;
        QHash<QString, sqlite3_int64> rows;
        QHash<QString, const Sample *> lastLocation;
        // Opening the database and preparing the statements are done by now and stay out of the
        // figure; the last COMMIT is inside it.
        const double start = ThreadSeconds();
        int lines = 0;
        baseline.exec("BEGIN");
        for (const Sample &s : samples()) {
            const QByteArray number = s.number.toUtf8();
            // A car not met before gets a default entry of 0, which stands for "no row yet". The
            // reference stores the new rowid straight into the hash, so nothing may be added to
            // rows while it is in use.
            sqlite3_int64 &row = rows[s.number];
            if (row == 0) {
                sqlite3_bind_int(insertCurrent, 1, 1);
                sqlite3_bind_text(insertCurrent, 2, number.constData(), int(number.size()), SQLITE_STATIC);
                run(insertCurrent);
                row = sqlite3_last_insert_rowid(db);
            }
            // The first sample gives 46146 + 50000000 / 86400000, about 46146.5787.
            const double day = 46146.0 + s.timeOfDay / 86400000.0;
            int i = 0;
            // Fills parameters 1 to 7 in the order of the SET list; the tire type and the rowid
            // follow as 8 and 9.
            for (double value : {day, s.speed, s.rpm, s.gear, s.brake, s.throttle, s.steering})
                sqlite3_bind_double(updateBase, ++i, value);
            sqlite3_bind_int(updateBase, 8, 0);
            sqlite3_bind_int64(updateBase, 9, row);
            run(updateBase);
            // The log row shows the car's previous location, as the accumulator does.
            i = 0;
            sqlite3_bind_int(insertLog, ++i, 1);
            sqlite3_bind_text(insertLog, ++i, number.constData(), int(number.size()), SQLITE_STATIC);
            // A car's first sample has no earlier location and falls back on its own.
            const Sample &p = *lastLocation.value(s.number, &s);
            // These 13 values take parameters 3 to 15, and the three zeros after them 16 to 18,
            // which completes the 18 columns.
            for (double value : {day, s.speed, s.rpm, s.gear, s.brake, s.throttle, s.steering, p.longitude,
                                 p.latitude, p.altitude, p.gpsSpeed, 14.0, p.lapFraction})
                sqlite3_bind_double(insertLog, ++i, value);
            for (int flag = 0; flag < 3; ++flag)
                sqlite3_bind_int(insertLog, ++i, 0);
            run(insertLog);
            i = 0;
            for (double value : {day, s.gpsSpeed, 14.0, s.lapFraction})
                sqlite3_bind_double(updateLocation, ++i, value);
            sqlite3_bind_int(updateLocation, 5, 0);
            sqlite3_bind_int64(updateLocation, 6, row);
            run(updateLocation);
            // Stored only after the log row is written, or that row would show the new location
            // instead of the previous one.
            lastLocation[s.number] = &s;
            lines += 2;
            // With 12000 lines this commits six times, the last time after the final sample, so
            // the COMMIT below the loop then closes an empty transaction. It is still needed when
            // the line count is no multiple of the batch.
            if (lines % BatchLines == 0)
                baseline.exec("COMMIT; BEGIN");
        }
        baseline.exec("COMMIT");
        return ThreadSeconds() - start;
    }();
    return seconds;
}

// Telemetry records decoded by the message thread's dispatcher and written to a fresh bridge database
// through the thread's own connection, a transaction per batch.
void BM_TelemetryRecordsWritten(benchmark::State &state)
{
    // The telemetry records, logged, on the thread's connection.
    struct TelemetryBridge : RecordBridge
    {
        // The connection is handed over before the record handlers are installed, and the text is
        // appended last, so the full input is waiting when the dispatcher is called.
        TelemetryBridge()
        {
            BridgeOptions options;
            options.logTelemetry = true;
            client.setOptions(options);
            client.setThreadDatabases(own.get(), nullptr);
            records.install(client.dispatcher(), {});
            own->refresh();
            client.instream2.append(recordText());
        }
        // As a member of the derived struct it is destroyed before the base's client, in whose
        // dispatcher it was installed.
        BridgeTelemetryRecords records;
    };
    // The arguments are evaluated first, so the baseline has finished before the helper can make a
    // bridge. The 6000 samples count as 12000 records.
    MeasureRecordWrites(
        state, baselineSeconds(), 2.0 * double(samples().size()),
        [] { return std::make_unique<TelemetryBridge>(); },
        [](RecordBridge &bridge) { bridge.client.dispatcher().ProcessOdranBridgeMessage(1); });
}

} // namespace

BENCHMARK(BM_TelemetryRecordsWritten)->Unit(benchmark::kMillisecond)->Iterations(3);
