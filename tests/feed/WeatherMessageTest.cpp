#include "SessionFeedFixture.h"
#include "common/DateTimeValue.h"
#include "session/ModelSettings.h"
#include "session/WeatherLog.h"

#include <QFile>

namespace {

class WeatherMessage : public SessionFeedTest
{
protected:
    void SetUp() override
    {
        SessionFeedTest::SetUp();
        session.TrackStatus = QStringLiteral("G");
        Track.TimeLines.setLength(1);
        Track.TimeLines[0].Name = QStringLiteral("SF");
    }

    static int weatherLogLines()
    {
        QFile file(ProgramWeatherLog().fileName());
        return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
    }
};

TEST_F(WeatherMessage, WindDirectionByItsSixteenth)
{
    const struct
    {
        const char *line;
        const char *direction;
    } cases[] =
        {
            {"$W|N|1|R1|0|||||0|0", "N"},     {"$W|N|1|R1|0|||||F|0", "N"},
            {"$W|N|1|R1|0|||||10|0", "NNE"},  {"$W|N|1|R1|0|||||FF|0", "NNW"},
            {"$W|N|1|R1|0|||||100|0", "NNW"}, // 256 is no direction: the last one stays
        };
    for (const auto &c : cases) {
        EXPECT_EQ(process(feed(c.line)).kind(), FeedResult::Kind::WeatherChanged) << c.line;
        EXPECT_EQ(session.WindDirection, c.direction) << c.line;
    }
}

TEST_F(WeatherMessage, ReadingsAndTheirRow)
{
    session.TicksPerMs = 1;
    session.TimeOfDayTicks = 12 * 3600 * 1000; // no heartbeat date yet: the row's TOD comes from the ticks
    session.ElapsedSeconds = 95;
    const int linesBefore = weatherLogLines();
    // 71 degrees, humidity 77.16 % (1E24), 29.92 inHg, wind 7 SSW, sensors 25.00 and 27.00 C read at
    // 12:30:00, heat index 77, dew point 50.
    EXPECT_EQ(process(feed("$W|N|1|R1|2AEA540|47|1E24|BB0|7|98|2|SF|9C4|T3|A8C|4D|32")).code(), 6);
    EXPECT_DOUBLE_EQ(session.AmbTemp, 71);
    EXPECT_DOUBLE_EQ(session.Humidity, 0.7716);
    EXPECT_DOUBLE_EQ(session.Pressure, 29.92);
    EXPECT_DOUBLE_EQ(session.WindSpeed, 7);
    EXPECT_EQ(session.WindDirection, "SSW");
    EXPECT_DOUBLE_EQ(session.HeatIndex, 77);
    EXPECT_DOUBLE_EQ(session.DewPoint, 50);
    EXPECT_DOUBLE_EQ(session.TrackTemp, 78.8);
    ASSERT_EQ(Track.TimeLines.size(), 2); // T3 was no timeline yet
    EXPECT_EQ(Track.TimeLines[1].Name, "T3");
    EXPECT_DOUBLE_EQ(Track.TimeLines[1].TrackTemp, 27.0);
    EXPECT_NEAR(Track.TimeLines[0].TrackTempTime, TodayDateTimeValue() + 12.5 / 24, 1e-9);
    EXPECT_EQ(weatherLogLines(), linesBefore + (linesBefore == 0 ? 2 : 1));

    const QList<DbRow> weather = rows(u"Weather");
    ASSERT_EQ(weather.size(), 1);
    const DbRow &row = weather[0];
    EXPECT_EQ(row.value(u"TrackStatus"), "G");
    EXPECT_DOUBLE_EQ(row.value(u"TOD").toDouble(), 0.5);
    EXPECT_EQ(row.value(u"ElapsedTime").toInt(), 95);
    EXPECT_DOUBLE_EQ(row.value(u"TrackTemp").toDouble(), 78.8);
    EXPECT_DOUBLE_EQ(row.value(u"Humidity").toDouble(), 0.7716);
    EXPECT_EQ(row.value(u"WindDirection"), "SSW");
    EXPECT_DOUBLE_EQ(row.value(u"DewPoint").toDouble(), 50);

    session.Metric = true;
    process(feed("$W|N|2|R1|2AEA540|||||98|2|SF|9C4|T3|A8C"));
    EXPECT_DOUBLE_EQ(session.TrackTemp, 26.0);
    EXPECT_DOUBLE_EQ(session.AmbTemp, 71); // empty fields keep their values

    process(feed("$W|N|3|R1|2AEA540|||||98|0"));
    EXPECT_DOUBLE_EQ(session.TrackTemp, 26.0);
    EXPECT_EQ(Track.TimeLines[1].TrackTemp, 0);
    EXPECT_EQ(Track.TimeLines[1].TrackTempTime, 0);
}

TEST_F(WeatherMessage, BrokenFields)
{
    session.AmbTemp = 60;
    // An unreadable reading time is noted and the temperature kept; an unreadable ambient value is ignored.
    process(feed("$W|N|1|R1|x|zz||||0|1|SF|9C4"));
    EXPECT_EQ(crossingStatusText, "Error processing Timestamp");
    EXPECT_DOUBLE_EQ(Track.TimeLines[0].TrackTemp, 25.0);
    EXPECT_EQ(Track.TimeLines[0].TrackTempTime, 0);
    EXPECT_DOUBLE_EQ(session.AmbTemp, 60);
    const qsizetype rowsBefore = rows(u"Weather").size();

    // An unreadable direction or sensor temperature ends the message before its row.
    EXPECT_EQ(process(feed("$W|N|2|R1|0|||||zz|0")).kind(), FeedResult::Kind::EndPass);
    EXPECT_EQ(process(feed("$W|N|3|R1|0|||||0|1|SF|zz")).kind(), FeedResult::Kind::EndPass);
    EXPECT_EQ(rows(u"Weather").size(), rowsBefore);

    // A sensor count beyond the fields sent reads only the pairs there are.
    EXPECT_EQ(process(feed("$W|N|4|R1|0|||||0|999999|SF|A8C")).kind(), FeedResult::Kind::WeatherChanged);
    EXPECT_DOUBLE_EQ(Track.TimeLines[0].TrackTemp, 27.0);
}

} // namespace
