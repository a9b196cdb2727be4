/*
 * Follows track temperature and weather records from their JSON line to the live session and the
 * database tables. WeatherDecoding puts a track with two timelines and the weather handlers on top
 * of RecordDecoding, whose run() finishes the main-thread steps before it returns, so results can
 * be read at once. They land in the globals Track and LiveSessionInfo, which is why the
 * constructor resets both. Within a test the records build on each other, so their order matters.
 */
#include "bridge/BridgeWeatherRecords.h"

#include "RecordDecoding.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "storage/DbCursor.h"

namespace {

// The base constructor has opened the databases before this one installs the handlers. SF and T1
// are the only timelines, so another loop name finds none.
struct WeatherDecoding : RecordDecoding
{
    WeatherDecoding()
    {
        Track = TTrackData{};
        Track.TimeLines = {TTimeLine{}, TTimeLine{}};
        Track.TimeLines[0].Name = QStringLiteral("SF");
        Track.TimeLines[1].Name = QStringLiteral("T1");
        ResetSessionInfo();
        LiveSessionInfo.Metric = false;
        LogPath = dir.filePath(QStringLiteral("Logfiles/")); // the weather log
        client.state().LastWeatherMessageTime = 0;
        records.install(client.dispatcher(), [this] { return session.table(u"Weather"); });
    }
    // Temperatures travel in tenths of a degree Celsius: 275 means 27.5.
    void temperature(int id, const char *loop, int tenths)
    {
        run(QStringLiteral("TrackTemperature"),
            QStringLiteral(R"({"Id":%1,"LoopName":"%2","Temperature":%3})").arg(id).arg(loop).arg(tenths));
    }
    QList<DbRow> weatherRows()
    {
        QList<DbRow> rows;
        DbCursor cursor = session.table(u"Weather").cursor();
        cursor.setIndexFieldNames(u"IDX");
        for (cursor.open(); !cursor.eof(); cursor.next())
            rows.append(cursor.row());
        return rows;
    }
    BridgeWeatherRecords records;
};

TEST(BridgeWeatherRecords, LoopTemperaturesReachTheirTimelinesAndTheSessionAverage)
{
    WeatherDecoding d;
    LiveSessionInfo.TrackTemp = 5;
    d.temperature(1, "NOWHERE", 300);
    EXPECT_EQ(LiveSessionInfo.TrackTemp, 5) << "an unknown loop changes nothing";
    // The row is stored although no timeline takes it, and its 30.0 degrees count in the average
    // below.
    EXPECT_EQ(d.table("TrackTemperature").count(), 1);

    d.temperature(2, "SF", 275);
    EXPECT_DOUBLE_EQ(Track.TimeLines[0].TrackTemp, 27.5);
    // The mean of the two rows is 28.75 Celsius, which gives 83.75 Fahrenheit.
    EXPECT_DOUBLE_EQ(LiveSessionInfo.TrackTemp, (30.0 + 27.5) / 2 * 9 / 5 + 32) << "Fahrenheit, metric off";
    d.temperature(1, "NOWHERE", 0);
    d.temperature(3, "T1", -10);
    // Row 1 is now 0 and row 3 is -1.0, so SF's 27.5 is left alone: 27.5 * 9 / 5 + 32 = 81.5.
    EXPECT_DOUBLE_EQ(LiveSessionInfo.TrackTemp, 81.5) << "rows at 0 or below left out";
    LiveSessionInfo.Metric = true;
    d.temperature(3, "T1", 275);
    EXPECT_DOUBLE_EQ(LiveSessionInfo.TrackTemp, 27.5);

    const QList<ZekloLines::TrackTemperature> lines = LoopTrackTemperatures(d.bridge.displayOdranDB());
    // Five records leave three rows, because a record with a known Id replaces its row.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1].loopName, u"SF");
}

TEST(BridgeWeatherRecords, OnlyTheNewestPitCartReadingBecomesTheSessionsWeather)
{
    WeatherDecoding d;
    LiveSessionInfo.TimeOfDay = 46000.5;
    // The second reading spells the station in lower case and carries the same time as the first;
    // it still counts as the pit cart.
    d.run(QStringLiteral("Weather"),
          QStringLiteral(R"([{"Id":1,"Location":"Pit Cart","DewPoint":12,)"
                         R"("RelativeHumidity":65,"MessageTime":"2026-05-04T10:00:00Z"},)"
                         R"({"Id":2,"Location":"pit cart","AmbientTemperature":20,)"
                         R"("MessageTime":"2026-05-04T10:00:00Z"}])"));
    // The session holds humidity as a fraction, while the table keeps the 65 percent of the
    // record.
    EXPECT_DOUBLE_EQ(LiveSessionInfo.Humidity, 0.65);
    EXPECT_EQ(d.column("Weather", 1, "RelativeHumidity").toInt(), 65);
    EXPECT_DOUBLE_EQ(LiveSessionInfo.DewPoint, 12) << "carried to the second reading of the message";
    EXPECT_DOUBLE_EQ(LiveSessionInfo.AmbTemp, 20) << "the same time is applied again";

    d.run(
        QStringLiteral("Weather"),
        QStringLiteral(
            R"({"Id":3,"Location":"Pit Cart","AmbientTemperature":10,"MessageTime":"2026-05-04T09:00:00Z"})"));
    d.run(QStringLiteral("Weather"),
          QStringLiteral(R"({"Id":4,"Location":"Turn 3","AmbientTemperature":30})"));
    EXPECT_DOUBLE_EQ(LiveSessionInfo.AmbTemp, 20) << "an older reading and another station: rows only";
    EXPECT_EQ(d.table("Weather").count(), 4);
    const QList<DbRow> rows = d.weatherRows();
    ASSERT_EQ(rows.size(), 4) << "every reading";
    EXPECT_DOUBLE_EQ(rows[3].value(u"TOD").toDouble(), 46000.5) << "no MessageTime: the heartbeat's";
    EXPECT_EQ(rows[3].value(u"Location").toString(), u"Turn 3");

    d.run(QStringLiteral("Weather"),
          QStringLiteral(R"({"Id":5,"Location":"Pit Cart","MessageTime":"2026-05-04T11:00:00Z"})"));
    EXPECT_DOUBLE_EQ(LiveSessionInfo.DewPoint, 0) << "a new message starts from zero";
}

} // namespace
