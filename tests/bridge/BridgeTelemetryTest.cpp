/*
 * Tests the stages of telemetry handling one at a time, without sockets or running threads.
 * Decoding turns a record line into samples, Written passes samples to LogTelemetry and reads the
 * tables back, and further tests merge samples into a car and format a car as a $P line. The
 * stages share one idea: a channel that a sample lacks is marked as having no value, and what was
 * known before is then kept instead of being overwritten.
 */
#include "BridgeTestSupport.h"
#include "bridge/BridgeDatabase.h"
#include "bridge/BridgeTelemetryRecords.h"
#include "bridge/BridgeThreadDatabases.h"
#include "bridge/UpdateTelemetry.h"
#include "input/ZekloLines.h"
#include "session/ModelGlobals.h"
#include "storage/DbCursor.h"
#include "storage/DbTable.h"

#include <QLocale>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using Sample = BridgeTelemetrySample;

// A client whose message threads stay stopped: the test runs the dispatcher's step and then the main
// thread's queued steps, collecting every sample handed over.
struct Decoding
{
    Decoding()
    {
        client.setModelSource({});
        records.install(client.dispatcher(), [this](const QString &number, const Sample &sample) {
            samples.append({number, sample});
        });
    }
    // The order matters: the line has to be in the input before the dispatcher's step takes it,
    // and samples are filled only once the queued steps of the main thread have been served.
    void run(const QString &type, const QString &json)
    {
        client.instream2.append(recordLine(type, json));
        client.dispatcher().ProcessOdranBridgeMessage(1);
        client.mainThreadCalls().serveFor(0);
    }

    BridgeClient client;
    BridgeTelemetryRecords records;
    QList<std::pair<QString, Sample>> samples;
};

// The text in extra follows the Number field directly, so it must be empty or begin with a comma.
// It comes out as one item of car 5 unless another number is given.
QString item(const QString &extra, const QString &number = QStringLiteral("5"))
{
    return QStringLiteral("{\"Id\":\"t1\",\"SeriesId\":1,\"Number\":\"%1\"%2}").arg(number, extra);
}

// A day's bridge database with message thread 1's connection on it.
struct Written
{
    Written()
    {
        EXPECT_TRUE(bridge.CreateBridgeTables());
        // Opens this thread's own connection, which LogTelemetry writes through; it can come only
        // after the tables have been created.
        own.refresh();
    }
    // Returns LogTelemetry's result, which is true for a sample that was accepted even if
    // writeToDatabase kept it out of the tables.
    bool log(const QString &number, TelemetryKind kind, const Sample &sample, bool writeToDatabase = true)
    {
        return records.LogTelemetry(&own, 1, number, kind, sample, writeToDatabase, Today);
    }
    // The column of each log row of the car, in order ("-" for NULL).
    QStringList logColumn(const QString &number, const char *column)
    {
        // NULL is turned into a dash so that a missing value stays apart from a stored 0 or an
        // empty text.
        QStringList values;
        DbCursor rows = bridge.displayOdranDB().table(u"TelemetryLog").cursor().where(u"Number", number);
        rows.setIndexFieldNames(u"IDX");
        for (rows.open(); !rows.eof(); rows.next()) {
            const QVariant value = rows.value(QString::fromLatin1(column));
            values.append(value.isNull() ? QStringLiteral("-") : value.toString());
        }
        return values;
    }
    // A row is found by series and car number together. Without one the result is an invalid
    // QVariant, which would read as 0, so a test for 0 could not tell the two apart.
    QVariant current(const QString &number, const char *column)
    {
        DbTable table = bridge.displayOdranDB().table(u"Telemetry");
        const qint64 idx = table.locate(u"SeriesID;Number", {1, number});
        return idx > 0 ? table.read(idx).value(QString::fromLatin1(column)) : QVariant();
    }

    static constexpr double Today = 46000.0;
    // Members are built in the order they are declared: the bridge database needs the folder, and
    // the thread's connections need the bridge database.
    QTemporaryDir dir;
    BridgeDatabase bridge{dir.path(), QDate(2026, 5, 4)};
    BridgeThreadDatabases own{1, bridge, nullptr};
    BridgeTelemetryRecords records;
};

// Without a gear argument Gear stays marked as having no value, which is different from gear 0.
Sample base(double speed, double gear = Sample::NoValue)
{
    Sample s;
    s.Speed = speed;
    s.Gear = gear;
    s.Source = QStringLiteral("Odran");
    return s;
}

} // namespace

TEST(BridgeTelemetry, DecodesEachItemOfARecordAsItsKindReadsIt)
{
    // A case gives a record, the number of samples expected from it and, where there is something
    // to check, a condition on the last sample. The condition stays empty where the count alone
    // decides.
    struct Case
    {
        const char *name;
        const char *type;
        QString json;
        int samples;
        std::function<bool(const Sample &)> holds;
    };
    // True for a channel without a value; comparing with 0 would not do, since 0 is a valid
    // reading.
    const auto no = [](double channel) { return !hasValue(channel); };
    // Some of the numbers: 10 US gallons at 3.7854118 litres each are 37.854118 litres.
    // 14:05:09.250 is 14 * 3600 + 5 * 60 + 9 = 50709 s, or 50709250 ms, and the offset of -05:00
    // is not applied, though it must be there for the time to count. The zero longitude also
    // discards the latitude and speed sent with it. 5e10 lies above the largest 32-bit value,
    // 2147483647, and costs the whole item, not just the field.
    const Case cases[] = {
        {"one object with a string Id is one item", "BaseTelemetry", item(",\"Speed\":201.5"), 1,
         [](const Sample &s) { return s.Speed == 201.5 && s.Source == u"Odran"; }},
        {"a list's objects are items, its number is not",
         "BaseTelemetryList",
         QStringLiteral("{\"Count\":3,\"Items\":[%1,%1,7,%1]}").arg(item({})),
         3,
         {}},
        {"a SeriesId given as a string is ignored",
         "BaseTelemetry",
         QStringLiteral("{\"Id\":\"t1\",\"SeriesId\":\"1\",\"Number\":\"5\"}"),
         0,
         {}},
        {"Base without Gear leaves Gear without a value", "BaseTelemetry", item(",\"Speed\":1"), 1,
         [no](const Sample &s) { return no(s.Gear); }},
        {"a GPS longitude of 0 sets no position", "LocationTelemetry",
         item(",\"GPS\":{\"Longitude\":0,\"Latitude\":50.1,\"Speed\":30}"), 1,
         [no](const Sample &s) { return no(s.GPSLongitude) && no(s.GPSLatitude) && no(s.GPSSpeed); }},
        {"FuelUsed is read in US gallons", "ExtendedTelemetry", item(",\"FuelUsed\":10"), 1,
         [](const Sample &s) { return std::abs(s.FuelUsed - 37.854118) < 1e-9; }},
        {"TimeOfDay keeps the clock as written", "TPMS",
         item(",\"TimeOfDay\":\"2024-05-03T14:05:09.250-05:00\""), 1,
         [](const Sample &s) { return s.TimeOfDay == 50709250 && s.MessageTimeOfDay == 50709250; }},
        {"TimeOfDay without a zone is none", "TPMS", item(",\"TimeOfDay\":\"2024-05-03T14:05:09.250\""), 1,
         [](const Sample &s) { return s.TimeOfDay == 0; }},
        {"TireType 1 is A", "TPMSList", QStringLiteral("{\"L\":[%1]}").arg(item(",\"TireType\":1")), 1,
         [](const Sample &s) { return s.TireType == u"A"; }},
        {"TireType 7 is U", "TelevisionTelemetry", item(",\"TireType\":7,\"LapDistance\":12"), 1,
         [](const Sample &s) { return s.TireType == u"U" && s.LapDistance == 12; }},
        {"an integer beyond 32 bits drops the item", "ExtendedTelemetry", item(",\"LapNumber\":5e10"), 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new client for each case, so samples of an earlier case cannot add to the count.
        Decoding d;
        d.run(QString::fromLatin1(c.type), c.json);
        ASSERT_EQ(d.samples.size(), c.samples);
        // Calling an empty std::function throws, and last() needs at least one sample; the cases
        // that expect none leave the condition empty.
        if (c.holds) {
            EXPECT_TRUE(c.holds(d.samples.last().second));
        }
    }
}

TEST(BridgeTelemetry, TheCurrentRowKeepsWhatASampleLacksAndStoresTheTyreIndex)
{
    Written w;
    ASSERT_TRUE(w.log(QStringLiteral("5"), TelemetryKind::Base, base(200, 4)));
    // This sample has a tyre type and nothing else, so Speed 200 and Gear 4 from the first one
    // must survive it.
    Sample tyres;
    tyres.TireType = QStringLiteral("A");
    ASSERT_TRUE(w.log(QStringLiteral("5"), TelemetryKind::Tpms, tyres));
    // A base sample without Gear: Speed goes to 180 while Gear stays 4.
    ASSERT_TRUE(w.log(QStringLiteral("5"), TelemetryKind::Base, base(180)));
    EXPECT_EQ(w.current(QStringLiteral("5"), "Speed").toDouble(), 180);
    EXPECT_EQ(w.current(QStringLiteral("5"), "Gear").toInt(), 4);
    // The table holds an index in place of the letter: A is stored as 1 and, below, U as 3.
    EXPECT_EQ(w.current(QStringLiteral("5"), "TireType").toInt(), 1);
    tyres.TireType = QStringLiteral("U");
    ASSERT_TRUE(w.log(QStringLiteral("5"), TelemetryKind::Tpms, tyres));
    EXPECT_EQ(w.current(QStringLiteral("5"), "TireType").toInt(), 3);
    // Four samples of one car update the same row.
    EXPECT_EQ(w.bridge.displayOdranDB().table(u"Telemetry").count(), 1);
}

TEST(BridgeTelemetry, LogRowsAreBaseSamplesWithEverythingKnownOfTheirOwnCar)
{
    // TelemetryLog gets a row for a base sample only, but that row carries what other kinds have
    // reported for the car. The first row of car 5 has no longitude yet; the location sample adds
    // no row, and its -86.2 appears in the next base row, the one with speed 110.
    Written w;
    Sample location;
    location.GPSLongitude = -86.2;
    ASSERT_TRUE(w.log(QStringLiteral("5"), TelemetryKind::Base, base(100)));
    ASSERT_TRUE(w.log(QStringLiteral("5"), TelemetryKind::Location, location));
    // 261 is 256 + 5, so a history kept by the low byte of the number would give this car the
    // longitude of car 5.
    ASSERT_TRUE(w.log(QStringLiteral("261"), TelemetryKind::Base, base(150)));
    ASSERT_TRUE(w.log(QStringLiteral("5"), TelemetryKind::Base, base(110)));
    // Accepted but not written, so 120 is absent from the speeds below.
    ASSERT_TRUE(w.log(QStringLiteral("5"), TelemetryKind::Base, base(120), false));
    EXPECT_EQ(w.logColumn(QStringLiteral("5"), "Speed"), QStringList({"100", "110"}));
    EXPECT_EQ(w.logColumn(QStringLiteral("5"), "GPSLongitude"), QStringList({"-", "-86.2"}));
    EXPECT_EQ(w.logColumn(QStringLiteral("261"), "GPSLongitude"), QStringList({"-"}))
        << "cars 5 and 261 keep separate histories";
    EXPECT_FALSE(w.log(QStringLiteral("-3"), TelemetryKind::Base, base(90)))
        << "a negative car number is dropped";
}

TEST(BridgeTelemetry, UpdateTelemetryMergesIntoTheCarAndAddsOnlyWhenAsked)
{
    ClearCompetitors();
    // An unknown car with adding switched off gives -1 and is not entered; the same sample with
    // adding switched on gives its index.
    EXPECT_EQ(UpdateTelemetry(QStringLiteral("9"), base(200, 3), false, 1.0), -1);
    const qint32 car = UpdateTelemetry(QStringLiteral("9"), base(200, 3), true, 1.0);
    ASSERT_GE(car, 0);
    // The car exists by now, so it is found and updated although adding is off.
    ASSERT_EQ(UpdateTelemetry(QStringLiteral("9"), base(180), false, 2.0), car);
    const TTelemetryData &t = LiveCompetitors[car].Telemetry;
    EXPECT_EQ(t.Speed, 180);
    // The highest speed so far stays when a slower sample follows, and FirstSampleAt below keeps
    // the time of the first sample, 1.0, not 2.0.
    EXPECT_EQ(t.MaxSpeed, 200);
    EXPECT_EQ(t.Gear, 3) << "a sample without Gear keeps the car's";
    EXPECT_EQ(t.SampleCount, 2);
    EXPECT_EQ(t.FirstSampleAt, 1.0);
    EXPECT_EQ(t.ServerStatus, 7);
    EXPECT_EQ(t.Source, QStringLiteral("Odran"));
    ClearCompetitors();
}

TEST(BridgeTelemetry, ThePLineIsTheSameUnderAnyLocale)
{
    // Holds the default locale from before the test so that it can be put back at the end.
    const QLocale previous;
    // German writes a decimal comma, so a formatter that followed the default locale would give
    // 201,25 where the line needs 201.25.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TCompetitorInfo car;
    car.Number = QStringLiteral("12A");
    car.TireType = QStringLiteral("P");
    TTelemetryData &t = car.Telemetry;
    // 50709250 ms since midnight, which the line shows as 14:05:09.250.
    t.SampleTimeOfDay = 50709250;
    t.Speed = 201.25;
    t.RPM = 11800;
    t.Gear = 6;
    t.FuelUsed = 37.854118;
    t.ServerStatus = 7;
    t.OT_Remain = 150;
    t.OT_Status = true;
    t.GPSLongitude = -86.2345;
    t.HybridRemain = 55.5;
    t.DeployActive = true;
    // The literal is cut after the separators for a reason: a hex escape takes in as many hex
    // digits as follow, so \xa6 written directly before 12A would be read as one overlong escape.
    // Fields left at their defaults show up as 0 or as nothing between two separators, and both
    // forms are part of the expected line. The true flags OT_Status and DeployActive become 1.
    const QByteArray expected = "$P\xa6"
                                "12A\xa6"
                                "14:05:09.250\xa6"
                                "0\xa6"
                                "201.25\xa6"
                                "11800\xa6"
                                "6\xa6"
                                "0\xa6"
                                "0\xa6"
                                "0\xa6\xa6\xa6\xa6\xa6\xa6\xa6\xa6\xa6"
                                "0\xa6"
                                "0\xa6"
                                "0\xa6"
                                "0\xa6"
                                "37.854118\xa6\xa6\xa6\xa6\xa6\xa6"
                                "7\xa6"
                                "P\xa6"
                                "0\xa6"
                                "150\xa6"
                                "1\xa6\xa6"
                                "0\xa6"
                                "0\xa6"
                                "-86.2345\xa6\xa6\xa6\xa6\xa6\xa6\xa6\xa6\xa6\xa6\xa6"
                                "\xa6\xa6\xa6\xa6\xa6\xa6\xa6"
                                "55.5\xa6"
                                "0\xa6"
                                "1\xa6"
                                "0\xa6"
                                "0\r\n";
    // Shown with "|" for the separator, so a difference reads at a glance.
    EXPECT_EQ(ZekloLines::telemetry(car).replace('\xa6', '|').toStdString(),
              QByteArray(expected).replace('\xa6', '|').toStdString());
    // Reached even when the comparison fails, because EXPECT goes on where ASSERT would return and
    // leave the German locale to later tests.
    QLocale::setDefault(previous);
}
