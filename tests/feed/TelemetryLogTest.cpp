/*
 * Sends long `$P` lines through the dispatcher and checks where a sample ends up: the car's ring
 * in memory, a row of the Telemetry table and the sample list of the lap in progress. SetUp turns
 * logging on with a ring far larger than these tests fill, and tests then change those globals
 * themselves. Lap fields belong to a car, so tests that prepare them add the car with
 * FindCompetitor before the first line.
 */
#include "session/TelemetryLog.h"

#include "TelemetryFeedFixture.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelSettings.h"
#include "session/TelemetryObj.h"

namespace {

class TelemetryLogTest : public TelemetryFeedTest
{
protected:
    void SetUp() override
    {
        TelemetryFeedTest::SetUp();
        LogTelemetry = true;
        gear.MaxTelemSize = 36000;
    }

    void sendDistances(std::initializer_list<int> distances)
    {
        for (int distance : distances)
            process(longLine({{3, QByteArray::number(distance)}}));
    }

    // Samples come back in slot order, which after a wrap is not their order of arrival; a car
    // without a log gives an empty list.
    QList<double> ringDistances(const QString &number)
    {
        QList<double> result;
        if (const ArrayOfTelemetryData *entry = telemetryLogFor(number))
            for (const TTelemetryData &sample : entry->Samples)
                result << sample.Distance;
        return result;
    }
};

TEST_F(TelemetryLogTest, TheRingWrapsAndShortensWhenItsSizeIsLowered)
{
    gear.MaxTelemSize = 3;
    sendDistances({1, 2, 3, 4});
    // The fourth sample finds three slots filled and overwrites slot 0. Count is then 1, the slot
    // the next sample takes.
    EXPECT_EQ(ringDistances(QStringLiteral("7")), (QList<double>{4, 2, 3}));
    EXPECT_EQ(telemetryLogFor(QStringLiteral("7"))->Count, 1);

    gear.MaxTelemSize = 5;
    sendDistances({5, 6, 7});
    // 5 and 6 overwrite the older 2 and 3 in slots 1 and 2, then 7 is appended as a fourth entry.
    EXPECT_EQ(ringDistances(QStringLiteral("7")), (QList<double>{4, 5, 6, 7}));
    EXPECT_EQ(telemetryLogFor(QStringLiteral("7"))->Count, 4);
    gear.MaxTelemSize = 3;
    sendDistances({8});
    // Shortening to 3 drops slot 3 with the 7. Count was 4, past the new end, so 8 goes to slot 0.
    EXPECT_EQ(ringDistances(QStringLiteral("7")), (QList<double>{8, 5, 6}));
    EXPECT_EQ(telemetryLogFor(QStringLiteral("7"))->Count, 1);
}

TEST_F(TelemetryLogTest, RowAndLogFollowTheirSwitchesTheLapSampleItsLap)
{
    struct Case
    {
        bool log, database;
        int crossingLap;
        qint64 rows;
        bool logged, lapSample;
    };
    // A row needs both switches and the ring needs LogTelemetry alone, while the lap sample
    // depends on neither, just on an existing entry for CrossingLap.
    const Case cases[] = {{true, true, 0, 1, true, true},
                          {false, true, 0, 0, false, true},
                          {true, false, 0, 0, true, true},
                          {true, true, 1, 1, true, false}}; // no lap entry 1
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.log << c.database << c.crossingLap);
        DecoderFixture::reset();
        m_db->table(u"Telemetry").empty();
        FindCompetitor(QStringLiteral("7"), -1, true, -1, -1, false);
        car().LapList.setLength(1);
        car().CrossingLap = c.crossingLap;
        LogTelemetry = c.log;
        WriteToDatabase = c.database;
        process(longLine());
        EXPECT_EQ(m_db->table(u"Telemetry").count(), c.rows);
        EXPECT_EQ(telemetryLogFor(QStringLiteral("7")) != nullptr, c.logged);
        EXPECT_EQ(car().LapTelemetry != nullptr, c.lapSample);
    }
    WriteToDatabase = true;
}

TEST_F(TelemetryLogTest, TheRowHoldsTheCarsTelemetryAfterTheMessage)
{
    FindCompetitor(QStringLiteral("7"), -1, true, -1, -1, false);
    // Lap, last line and flag are not fields of the message: the row takes them from the car and
    // the session.
    car().CrossingLap = 3;
    telemetry().LastLine = QStringLiteral("T1");
    session.TrackStatus = QStringLiteral("G");
    process(longLine({{3, "1234.5"}, {4, "180.25"}, {5, "8123.6"}, {32, "1"}}));
    const QList<DbRow> stored = rows(u"Telemetry");
    ASSERT_EQ(stored.size(), 1);
    const DbRow &row = stored[0];
    EXPECT_EQ(row.value(u"Car").toString(), QStringLiteral("7"));
    EXPECT_EQ(row.value(u"Distance").toDouble(), 1234.5);
    EXPECT_EQ(row.value(u"Speed").toDouble(), 180.25);
    EXPECT_EQ(row.value(u"rpm").toInt(), 8124);
    EXPECT_EQ(row.value(u"OT_Status").toInt(), -1);
    EXPECT_EQ(row.value(u"tyretype").toString(), QStringLiteral("P1"));
    EXPECT_EQ(row.value(u"SensorIdRR").toString(), QStringLiteral("4A03"));
    EXPECT_EQ(row.value(u"GPSLongitude").toDouble(), -86.22);
    EXPECT_EQ(row.value(u"Lap").toInt(), 3);
    EXPECT_EQ(row.value(u"LastLine").toString(), QStringLiteral("T1"));
    EXPECT_EQ(row.value(u"Flag").toString(), QStringLiteral("G"));
}

TEST_F(TelemetryLogTest, SamplesStayWithTheirCarAcrossAReSort)
{
    process(longLine({{1, "8"}, {3, "80"}}));
    process(longLine({{1, "7"}, {3, "70"}}));
    // The log must follow the car number: with logs tied to the index, 71 would land behind 80.
    std::swap(LiveCompetitors[0], LiveCompetitors[1]); // sorted by number: 7 now at index 0
    process(longLine({{1, "7"}, {3, "71"}}));
    process(longLine({{1, "8"}, {3, "81"}}));
    EXPECT_EQ(ringDistances(QStringLiteral("7")), (QList<double>{70, 71}));
    EXPECT_EQ(ringDistances(QStringLiteral("8")), (QList<double>{80, 81}));
    EXPECT_EQ(TelemetryLog.size(), 2);
}

} // namespace
