/*
 * Follows telemetry from the helper's socket to its last stop: the Telemetry and TelemetryLog
 * tables, the cars in LiveCompetitors, and the $P lines a connected client reads from the
 * ZekloServer. The helper's day log supplies the expected values, so the test first waits until
 * the lines logged as sent have been received and worked off. Only then can it compare speeds car
 * by car and match the number of samples with the number of items sent.
 */
#include "BridgeTestSupport.h"
#include "bridge/BridgeCommands.h"
#include "bridge/BridgeDatabase.h"
#include "bridge/BridgeTelemetryRecords.h"
#include "bridge/BridgeThreadDatabases.h"
#include "bridge/UpdateTelemetry.h"
#include "bridgesim/BridgeHelperServer.h"
#include "common/DateTimeValue.h"
#include "input/ZekloServer.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "storage/DbCursor.h"
#include "storage/DbTable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bridgesim;

namespace {

// The items of the sent records of one type, by car number, in order.
QHash<QString, QList<QJsonObject>> itemsByCar(const QList<Record> &records, const QString &type)
{
    // Items without a type match are skipped, and appending keeps the sending order within each
    // car, which the comparison with the log rows relies on.
    QHash<QString, QList<QJsonObject>> items;
    for (const Record &record : records)
        if (record.type == type)
            for (const QJsonValue item :
                 QJsonDocument::fromJson(record.json.toUtf8()).object()[u"Items"].toArray())
                items[item[u"Number"].toString()].append(item.toObject());
    return items;
}

QList<double> logSpeeds(DbConnection &bridge, const QString &number)
{
    // Reading by IDX returns the rows in the order they were inserted, so the list can be compared
    // with the sent speeds element by element.
    QList<double> speeds;
    DbCursor rows = bridge.table(u"TelemetryLog").cursor().where(u"Number", number);
    rows.setIndexFieldNames(u"IDX");
    for (rows.open(); !rows.eof(); rows.next())
        speeds.append(rows.value(u"Speed").toDouble());
    return speeds;
}

} // namespace

TEST(BridgeTelemetryEndToEnd, TheStandInsTelemetryReachesTheTablesTheCarsAndThePLines)
{
    // The car registry is global; starting from an empty one means that the cars found later were
    // added by this test's samples.
    ClearCompetitors();
    QTemporaryDir dir;
    const QString helperLog = dir.filePath(QStringLiteral("telemetry.log"));
    BridgeSimOptions options;
    options.telemetry = true;
    // Both ports are 0, so the system picks free ones and parallel runs do not collide.
    options.port = 0;
    options.telemetryPort = 0;
    options.race.cars = 3;
    options.race.laps = 20;
    options.race.seed = 5;
    options.race.telemetryRate = 2;
    options.race.telemetryCars = 2;
    options.speed = 200;
    options.dayLog = helperLog;
    BridgeHelperServer helper(options);
    ASSERT_TRUE(helper.listen());

    BridgeDatabase bridge(dir.filePath(QStringLiteral("Databases")), QDate(2026, 5, 4));
    ASSERT_TRUE(bridge.CreateBridgeTables());
    BridgeThreadDatabases thread1(1, bridge, nullptr);
    BridgeThreadDatabases thread2(2, bridge, nullptr);
    ZekloServer zeklo;
    zeklo.options.telemetry = true;
    ASSERT_TRUE(zeklo.server().toggle(true, QStringLiteral("127.0.0.1"), QStringLiteral("0")));
    // This socket must be connected before the first sample arrives, as the count of $P lines at
    // the end expects one for each sample.
    QTcpSocket zekloClient;
    zekloClient.connectToHost(QStringLiteral("127.0.0.1"), zeklo.server().serverPort());
    ASSERT_TRUE(zekloClient.waitForConnected(5000));

    BridgeClient client;
    client.openDayLog(dir.path());
    client.setModelSource({});
    BridgeOptions bridgeOptions;
    bridgeOptions.logTelemetry = true;
    // Needed because the registry is empty: without it UpdateTelemetry returns -1 for an unknown
    // car and no $P line would go out.
    bridgeOptions.addMissingCars = true;
    bridgeOptions.telemetryBridgeOn = true;
    client.setOptions(bridgeOptions);
    client.setThreadDatabases(&thread1, &thread2);
    BridgeTelemetryRecords records;
    int samples = 0;
    // Runs once per decoded sample. The sample is merged into the car first, and the $P line is
    // then made from the car's merged data, not from the sample itself.
    records.install(client.dispatcher(), [&](const QString &number, const BridgeTelemetrySample &sample) {
        ++samples;
        if (const qint32 car =
                UpdateTelemetry(number, sample, client.options().addMissingCars, NowDateTimeValue());
            car >= 0)
            zeklo.onTelemetry(LiveCompetitors[car]);
    });
    client.messageThread(1).startThread();
    client.connectBridge(BridgeId::Telemetry, QStringLiteral("127.0.0.1"), helper.port());
    ASSERT_TRUE(waitUntil([&] { return client.isConnected(BridgeId::Telemetry); }));
    for (const QString &command :
         {BridgeCommands::serverUser(u"pitwall"), BridgeCommands::serverPassword(u"hunter2"),
          BridgeCommands::serverConnect()})
        client.SendOdranMessage(command);
    // More than 40 samples give the comparisons something to work on before the helper is told to
    // stop.
    ASSERT_TRUE(waitUntil([&] { return samples > 40; }, 180000));
    client.SendOdranMessage(BridgeCommands::serverDisconnect());
    QStringList sent;
    // Waits for the whole path to run dry: the helper has confirmed the disconnect, as many lines
    // were taken as its log holds, no text is left in the buffer, the dispatcher has no work, and
    // no step waits for the main thread. The log is read again on each try because the helper may
    // still be adding to it. Leaving out a condition could let the totals below be compared too
    // early.
    ASSERT_TRUE(waitUntil(
        [&] {
            sent = sentLines(helperLog);
            return client.reception().OdranStatusValue2() == u"Disconnected" &&
                   client.reception().incount.load() == sent.size() && client.bufferedTextLength() == 0 &&
                   !client.dispatcher().hasWork(1, client.options()) &&
                   client.mainThreadCalls().pendingSteps() == 0;
        },
        180000))
        << client.reception().incount.load() << " lines taken of " << sent.size() << " sent";
    client.messageThread(1).stopThread();
    ASSERT_TRUE(client.messageThread(1).waitServing(500));

    const QList<Record> sentRecords = recordsOf(sent);
    const QHash<QString, QList<QJsonObject>> base =
        itemsByCar(sentRecords, QStringLiteral("BaseTelemetryList"));
    const QHash<QString, QList<QJsonObject>> location =
        itemsByCar(sentRecords, QStringLiteral("LocationTelemetryList"));
    ASSERT_FALSE(base.isEmpty());
    int sampleCount = 0;
    // Goes by the cars that sent base records; a car's location items are then looked up under the
    // same number.
    for (auto it = base.begin(); it != base.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        QList<double> speeds;
        for (const QJsonObject &item : it.value())
            speeds.append(item[u"Speed"].toDouble());
        // Exact equality of doubles is intended: both lists stem from the same JSON numbers. The
        // log has one row per base item, and location items add none.
        EXPECT_EQ(logSpeeds(bridge.displayOdranDB(), it.key()), speeds);
        DbTable current = bridge.displayOdranDB().table(u"Telemetry");
        const DbRow row = current.read(current.locate(u"Number", {it.key()}));
        EXPECT_EQ(row.value(u"Speed").toDouble(), speeds.last());
        // The single current row combines both kinds: Speed is from the last base item, GPSSpeed
        // from the last location item.
        EXPECT_EQ(row.value(u"GPSSpeed").toDouble(),
                  location.value(it.key()).last()[u"GPS"][u"Speed"].toDouble());
        const qint32 car = FindCompetitor(it.key());
        ASSERT_GE(car, 0);
        EXPECT_EQ(LiveCompetitors[car].Telemetry.Speed, speeds.last());
        EXPECT_EQ(LiveCompetitors[car].Telemetry.MaxSpeed, *std::max_element(speeds.begin(), speeds.end()));
        // Base and location items each lead to one callback, so a car with 30 of the first and 20
        // of the second adds 50.
        sampleCount += it.value().size() + location.value(it.key()).size();
    }
    EXPECT_EQ(samples, sampleCount);

    // The bytes are collected across reads because a $P marker can be split between two of them
    // and would then be missed in both.
    QByteArray received;
    ASSERT_TRUE(waitUntil([&] {
        received += zekloClient.readAll();
        return received.count("$P\xa6") >= sampleCount;
    }));
    // The wait ends at the expected count or above it, so this check is what catches surplus
    // lines.
    EXPECT_EQ(received.count("$P\xa6"), sampleCount) << "one $P line per sample";
    ClearCompetitors();
}
