/*
 * Checks the CSV export of laps, from the header and a single line up to whole files on disk. The
 * fixture builds a small track, session and car; two tests compare returned text, and the third
 * puts the car into the live globals and reads back what was written. Track, the live globals and
 * the number separators are shared state, which is why set-up and tear-down both reset them.
 */
#include "mainwindow/results/LapCsv.h"

#include "platform/FormatSettings.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TSectionData section(const char *name, const char *type, double length = 0)
{
    TSectionData data;
    data.Name = QString::fromLatin1(name);
    data.Type = QString::fromLatin1(type);
    data.Length = length;
    return data;
}

// A road course with a lap section, two timed sections, a speed trap and a pit section; car 7 with three
// laps of 90 s (lap 2 without a time), in ticks of 1 ms.
class LapCsvTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to be read before the two setters below; TearDown puts this copy back, also after
        // LapLines has switched to a comma.
        m_separators = FormatSettings::current();
        FormatSettings::setDecimalSeparator(u'.');
        FormatSettings::setTimeSeparator(u':');
        ResetModelGlobals();
        LiveSectionsDigits = 4;
        Track.TrackLength = 2.5;
        Track.Oval = false;
        // The order matters: a lap's Sections use the same indexes as this list, so Sections[1] is
        // S1 and Sections[3] is TRAP. LAP at index 0 gets no section column in the header.
        for (const TSectionData &data : {section("LAP", "L"), section("S1", "S"), section("S2", "S"),
                                         section("TRAP", "T", 0.1), section("PIT", "SP")})
            Track.SectionList.append(data);
        session.TicksPerMs = 1;
        session.Decimals = 4;
        session.RunType = QStringLiteral("R");
        session.StartTime = 36000000; // 10:00:00
        car.Number = QStringLiteral("7");
        car.LastName = QStringLiteral("Berg, \"Bo\"");
        car.Laps = 3;
        car.LapList.setLength(5);
        for (int lap = 1; lap <= 3; ++lap) {
            TLapTimes &record = car.LapList[lap];
            record.LapTime = lap == 2 ? 0 : 90000;
            record.ElapsedTime = lap * 90000;
            record.TrackStatus = QStringLiteral("G");
            record.TireType = QStringLiteral("P");
            record.PushToPass = 100 - lap * 10;
            record.TrackTemp = 95;
            record.Humidity = 0.42;
            record.Pressure = 29.92;
            record.WindDirection = QStringLiteral("NW");
        }
        car.LapList[1].Sections.setLength(5);
        car.LapList[1].Sections[1].SectionTime = 30000;
        car.LapList[1].Sections[2].SectionTime = 3600000; // exactly an hour: no time
        car.LapList[1].Sections[3].SectionTime = 1200;    // 0.1 mile in 1.2 s: 300 mph
    }
    void TearDown() override
    {
        ResetModelGlobals();
        FormatSettings::set(m_separators);
    }

    TSessionInfo session;
    TCompetitorInfo car;
    FormatSettings::Separators m_separators;
};

TEST_F(LapCsvTest, HeaderByTrackAndSession)
{
    EXPECT_EQ(LapCsvHeader(Track, session, false),
              u"\"Car\",\"Driver Name\",\"Lap\",\"LapTime\",\"MPH\",\"S1\",\"S2\",\"TRAP\",\"PIT\",\"Status\","
              u"\"TOD\",\"TIRE\",\"OT Remain\",\"OT Used\",\"TrackTemp\",\"AmbTemp\",\"Humidity\",\"AtmPressure\","
              u"\"WindSpeed\",\"WindDirection\"");
    // Run type P drops the two OT columns. It is still set for the oval below, which loses TIRE as
    // well and so has TOD next to TrackTemp.
    session.RunType = QStringLiteral("P");
    EXPECT_TRUE(LapCsvHeader(Track, session, false).contains(u",\"TOD\",\"TIRE\",\"TrackTemp\""));
    Track.Oval = true;
    EXPECT_TRUE(LapCsvHeader(Track, session, false).contains(u",\"TOD\",\"TrackTemp\""));
    // Basic: no section with a "P" in its type.
    EXPECT_TRUE(LapCsvHeader(Track, session, true).contains(u"\"TRAP\",\"Status\""));
}

TEST_F(LapCsvTest, LapLines)
{
    // 2.5 miles in 90 s are 100 mph, the time of day is the 10:00:00 start plus 90 s, and humidity
    // 0.42 is written as 42. Quotes inside the name are doubled, and a green lap leaves its status
    // empty.
    EXPECT_EQ(CSVLine(car, 1, Track, session, false),
              u"\"7\",\"Berg, \"\"Bo\"\"\",1,90.0000,100.000,30.0000,0.0000,300.000,0.0000,,10:01:30.0000,P,90,"
              u"0,95,0,42,29.92,0,NW");
    // A lap without a time; a yellow pit lap with its push-to-pass used.
    car.LapList[2].TrackStatus = QStringLiteral("Y");
    car.LapList[2].LapStatus = QStringLiteral("IN PIT");
    const QString line = CSVLine(car, 2, Track, session, false);
    EXPECT_TRUE(line.startsWith(u"\"7\",\"Berg, \"\"Bo\"\"\",2,0.0000,\"n/a\",0.0000,0.0000,0.0000,0.0000,\"YP\","));
    // Push-to-pass went from 90 on lap 1 to 80 here, so 10 were used.
    EXPECT_TRUE(line.contains(u",P,80,10,")) << qPrintable(line);
    // Lap 2 started with no section entries: CSVLine extends the list to the track's length, so
    // the call changes the car it is given.
    EXPECT_EQ(car.LapList[2].Sections.size(), Track.SectionList.size());

    // A comma locale still writes full stops; metric speeds and weather.
    FormatSettings::setDecimalSeparator(u',');
    session.Metric = true;
    car.LapList[3].WindDirection = QStringLiteral("N,NW");
    // 100 mph become 160.934 km/h, 95 °F become 35 °C, the unset air temperature of 0 °F becomes
    // -18 °C and 29.92 inches of mercury become 101.32 kPa. The wind direction is quoted this time
    // because it contains a comma.
    const QString metric = CSVLine(car, 3, Track, session, true);
    EXPECT_TRUE(metric.startsWith(u"\"7\",\"Berg, \"\"Bo\"\"\",3,90.0000,160.934,")) << qPrintable(metric);
    EXPECT_TRUE(metric.endsWith(u",35,-18,42,101.32,0,\"N,NW\"")) << qPrintable(metric);
}

TEST_F(LapCsvTest, FullAndLiveFiles)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    session.EventName = QStringLiteral("Grand Prix");
    session.RunName = QStringLiteral("Race 1");
    EXPECT_EQ(LapCsvFileName(folder, session, QDate(2026, 12, 13), false), folder + u"Grand Prix-Race 1_R_2026-12-13.csv");
    EXPECT_EQ(LapCsvFileName(folder, session, QDate(2026, 12, 13), true),
              folder + u"Grand Prix-Race 1_R_2026-12-13_live.csv");

    // SaveLapCsv takes neither car nor session, so both must be in the live globals before the
    // call.
    LiveSessionInfo = session;
    LiveCompetitors.append(car);
    const QString full = folder + u"full.csv";
    QString error;
    ASSERT_TRUE(SaveLapCsv(full, false, &error)) << qPrintable(error);
    QFile file(full);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF\"Car\""));
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3); // the header, laps 1 and 3: lap 2 has no time
    EXPECT_TRUE(lines[1].startsWith(u"\"7\",\"Berg, \"\"Bo\"\"\",1,"));
    EXPECT_TRUE(lines[2].startsWith(u"\"7\",\"Berg, \"\"Bo\"\"\",3,"));

    const QString live = folder + u"live.csv";
    ASSERT_TRUE(AppendLapCsv(live, LiveCompetitors[0], 1, false, &error));
    // The second append adds no second header. Unlike the full export, it writes lap 2 although
    // that has no time, which makes three lines in all.
    ASSERT_TRUE(AppendLapCsv(live, LiveCompetitors[0], 2, false, &error));
    QFile liveFile(live);
    ASSERT_TRUE(liveFile.open(QIODevice::ReadOnly));
    const QStringList liveLines =
        QString::fromUtf8(liveFile.readAll().mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(liveLines.size(), 3);
    EXPECT_EQ(liveLines[0], LapCsvHeader(Track, LiveSessionInfo, false));

    EXPECT_FALSE(SaveLapCsv(folder + u"missing/full.csv", false, &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
