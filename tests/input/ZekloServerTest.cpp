#include "input/ZekloServer.h"

#include "SessionTransferFixture.h"
#include "feed/TTimeGear.h"
#include "feedsim/FeedSimulator.h"
#include "platform/FormatSettings.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/TrackLookups.h"

#include <QTcpSocket>
#include <gtest/gtest.h>

using namespace ZekloLines;

namespace {

QList<QByteArray> fieldsOf(const QByteArray &line)
{
    EXPECT_TRUE(line.endsWith("\r\n")) << line.constData();
    return line.chopped(2).split('\xa6');
}

QList<QByteArray> linesOf(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    for (const QByteArray &line : bytes.split('\n'))
        if (!line.isEmpty())
            lines.append(line + '\n');
    return lines;
}

QByteArray letterOf(const QByteArray &line)
{
    return line.left(2);
}

class ZekloServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetModelGlobals();
        LiveSessionInfo.SessionCode = QStringLiteral("R1");
        LiveSessionInfo.TicksPerMs = 1;
        LiveSessionInfo.EventName = QStringLiteral("Spring Event");
        LiveSessionInfo.RunName = QStringLiteral("Race");
        LiveSessionInfo.RunType = QStringLiteral("R");
        LiveSessionInfo.TrackStatus = QStringLiteral("G");
        LiveSessionInfo.ElapsedSeconds = 1.5;
        LiveSessionInfo.WindDirection = QStringLiteral("NNW");
        Track.TrackName = QStringLiteral("Lime Rock");
        Track.Venue = QStringLiteral("R");
        Track.TrackLength = 1.5;
        Track.SectionList.setLength(2);
        Track.SectionList[0] =
            section(QStringLiteral("S1"), QStringLiteral("SF"), QStringLiteral("T1"), 0.75);
        Track.SectionList[1] =
            section(QStringLiteral("S2"), QStringLiteral("T1"), QStringLiteral("SF"), 0.75);
        Track.TimeLines.setLength(2);
        Track.TimeLines[0].Name = QStringLiteral("SF");
        Track.TimeLines[1].Name = QStringLiteral("T1");
        Track.TimeLines[1].LapDistance = 1609.344;

        TCompetitorInfo car;
        car.Number = QStringLiteral("7");
        car.TransponderID = 7007;
        car.ResultId = 26;
        car.Laps = 5;
        car.Driver = QStringLiteral("Zoë Brand");
        car.StartPosition = -1;
        car.ElapsedTime = 500000;
        car.LapList.setLength(6);
        for (int lap = 0; lap < 6; ++lap) {
            TLapTimes &l = car.LapList[lap];
            l.Lap = lap;
            l.LapTime = 100000;
            l.ElapsedTime = qint64(lap) * 100000;
            l.Sections.setLength(1);
            l.Sections[0].Section = QStringLiteral("S1");
            l.Sections[0].Lap = lap;
            l.Sections[0].SectionTime = lap > 0 ? 50000 : 0;
            l.Crossings.setLength(1);
            l.Crossings[0].Number = car.Number;
            l.Crossings[0].TimeLine = QStringLiteral("T1");
            l.Crossings[0].TOD = 36000000 + l.ElapsedTime;
        }
        TCompetitorInfo noLaps;
        noLaps.Number = QStringLiteral("12");
        noLaps.TransponderID = 1212;
        noLaps.TextList = {QStringLiteral("Team A"), QStringLiteral("Chevrolet")};
        LiveCompetitors = {car, noLaps};
    }
    void TearDown() override
    {
        ResetModelGlobals();
        FormatSettings::resetToSystem();
    }

    static TSectionData section(const QString &name, const QString &start, const QString &end, double miles)
    {
        TSectionData s;
        s.Name = name;
        s.Start = start;
        s.End = end;
        s.Length = miles;
        return s;
    }

    // The lines a new client receives, banner included.
    QList<QByteArray> newClientLines()
    {
        RecordingClient client(zeklo.server().serverPort());
        EXPECT_TRUE(waitUntil([&] { return client.received.endsWith("Zembrit Zeklo Server\r\n"); }));
        return linesOf(client.received);
    }

    void listen()
    {
        ASSERT_TRUE(zeklo.server().toggle(true, QStringLiteral("127.0.0.1"), QStringLiteral("0")));
    }

    ZekloServer zeklo;
};

} // namespace

TEST_F(ZekloServerTest, NumbersAndFieldsAsTheFeedWritesThem)
{
    EXPECT_EQ(hex(0), "0");
    EXPECT_EQ(hex(26), "1A");
    EXPECT_EQ(hex(-1), "FFFFFFFF");
    EXPECT_EQ(hex64(-1), "FFFFFFFFFFFFFFFF");
    const struct
    {
        const char *direction;
        int sector;
    } winds[] = {{"N", 8}, {"NNW", 248}, {"E", 72}, {"nnw", 0}, {"", 0}, {"North", 0}};
    for (const auto &w : winds)
        EXPECT_EQ(windSector(QString::fromLatin1(w.direction)), w.sector) << w.direction;

    const TCompetitorInfo &car = LiveCompetitors[0];
    const QList<QByteArray> lap = fieldsOf(completedLap(car, LiveSessionInfo));
    ASSERT_EQ(lap.size(), 27);
    EXPECT_EQ(lap[2], "1A0005");
    EXPECT_EQ(lap[23], "FFFFFFFF");     // a start position of -1 in the 32 bits the decoder reads
    EXPECT_EQ(lap[25], "Zo\xeb Brand"); // Windows-1252, as the feed

    const QList<QByteArray> entryFields = fieldsOf(entry(car, LiveSessionInfo));
    EXPECT_EQ(entryFields.size(), 10);
    EXPECT_EQ(entryFields[8], "0");
    EXPECT_EQ(entryFields[9], "");
    const QList<QByteArray> withData = fieldsOf(entry(LiveCompetitors[1], LiveSessionInfo));
    EXPECT_EQ(withData.mid(8), (QList<QByteArray>{"1", "Team A", "Chevrolet"}));
    EXPECT_TRUE(entry(TCompetitorInfo{}, LiveSessionInfo).isEmpty());

    LiveSessionInfo.WindDirection = QStringLiteral("Variable");
    EXPECT_EQ(fieldsOf(weather(LiveSessionInfo, {}))[9], "0");
    const QList<QByteArray> temps = fieldsOf(weather(LiveSessionInfo, {{QStringLiteral("L1"), 98.76}}));
    EXPECT_EQ(temps.mid(10), (QList<QByteArray>{"1", "L1", "3DB", "0", "0"}));

    // Decimals carry "." whatever the computer's separator.
    FormatSettings::setDecimalSeparator(u',');
    EXPECT_EQ(fieldsOf(track(Track, LiveSessionInfo))[6], "1.500");
    EXPECT_EQ(fieldsOf(trackTimelines(Track, LiveSessionInfo)).mid(6),
              (QList<QByteArray>{"1.5", "2", "SF*", "T", "0", "T1", "T", "63360"}));
    EXPECT_EQ(fieldsOf(track(Track, LiveSessionInfo)).mid(7, 5),
              (QList<QByteArray>{"2", "S1", "47520", "SF", "T1"}));
}

// A section's lap field is the number of laps the car had completed: its lap minus one, never below 0,
// whatever the server's switches. The decoder files it in its lap while its session clock runs (a client
// given heartbeats), a lap early before (issue 171).
TEST_F(ZekloServerTest, Issue171_ASectionsLapFieldIsTheLapsTheCarHadCompleted)
{
    const struct
    {
        int lap;
        const char *field;
        bool clockRuns;
        int lapRead;
    } cases[] = {{0, "0", false, 0}, {1, "0", true, 1}, {5, "4", true, 5}, {5, "4", false, 4}};
    const TSectionData s1 = Track.SectionList[0];
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "lap " << c.lap << (c.clockRuns ? ", clock running" : ""));
        TSectionTimes time;
        time.Section = QStringLiteral("S1");
        time.Lap = c.lap;
        time.SectionTime = 50000;
        time.ElapsedTime = 150000;
        const QByteArray line = ZekloLines::section(QStringLiteral("7"), 7007, time, LiveSessionInfo);
        ASSERT_EQ(fieldsOf(line).value(9), c.field);

        ResetModelGlobals();
        WriteToDatabase = false;
        Track.SectionList.setLength(1);
        Track.SectionList[0] = s1;
        Track.Sections = 1;
        LiveSessionInfo.ElapsedSeconds = c.clockRuns ? 1.5 : 0.0;
        TTimeGear gear;
        gear.OptionBoxes.buildDefaults();
        for (QByteArray buffer : {version(), line}) {
            const FeedResult result = gear.ProcessMessage(buffer);
            EXPECT_TRUE(result.error().isEmpty()) << result.error().toStdString();
        }
        ASSERT_EQ(LiveCompetitors.size(), 1);
        const TCompetitorInfo &car = LiveCompetitors[0];
        ASSERT_TRUE(car.LapList.isValidIndex(c.lapRead));
        ASSERT_FALSE(car.LapList[c.lapRead].Sections.isEmpty());
        EXPECT_EQ(car.LapList[c.lapRead].Sections[0].SectionTime, 50000);
        WriteToDatabase = true;
        LiveSessionInfo.SessionCode = QStringLiteral("R1");
    }
}

// A series heartbeat carries the session's elapsed time in whole seconds, the unit its readers take: the
// program's own decoder reads it back as it was, not a thousand or ten thousand times it (issue 171).
TEST_F(ZekloServerTest, Issue171_ASeriesHeartbeatGivesItsReaderTheElapsedTime)
{
    for (int ticksPerMs : {1, 10}) {
        SCOPED_TRACE(testing::Message() << ticksPerMs << " ticks per millisecond");
        LiveSessionInfo.TicksPerMs = ticksPerMs;
        LiveSessionInfo.ElapsedSeconds = 1234.75;
        LiveSessionInfo.TimeOfDay = 46166.5; // the session's clock: the short layout's field 15
        const QByteArray line = seriesHeartbeat(3, LiveSessionInfo, Track);
        ASSERT_EQ(fieldsOf(line).value(16), "4D2");

        ResetModelGlobals();
        LiveSessionInfo.TicksPerMs = ticksPerMs;
        TTimeGear gear;
        gear.OptionBoxes.buildDefaults();
        for (QByteArray buffer : {version(), line}) {
            const FeedResult result = gear.ProcessMessage(buffer);
            EXPECT_TRUE(result.error().isEmpty()) << result.error().toStdString();
        }
        EXPECT_EQ(LiveSessionInfo.ElapsedSeconds, 1234.0);
        EXPECT_EQ(LiveSessionInfo.TrackStatus, u"G");
        LiveSessionInfo.SessionCode = QStringLiteral("R1");
        LiveSessionInfo.TrackStatus = QStringLiteral("G");
    }
}

TEST_F(ZekloServerTest, NewClientGetsTheStateInOrderWithTheBannerLast)
{
    zeklo.options.entry = true;
    listen();
    QList<QByteArray> letters;
    for (const QByteArray &line : newClientLines())
        letters.append(letterOf(line));
    // No flag period yet: no $F. Car 12 has no lap record: no $C or $O.
    EXPECT_EQ(letters,
              (QList<QByteArray>{"$V", "$R", "$T", "$U", "$E", "$Y", "$C", "$O", "$E", "$Y", "$W", "Ze"}));

    FlagPeriods = {TFlagInfo{}};
    FlagPeriods.append(TFlagInfo{});
    FlagPeriods.last().IDX = 2;
    zeklo.options.entry = false;
    zeklo.options.weather = false;
    letters.clear();
    QByteArray flagLine;
    for (const QByteArray &line : newClientLines()) {
        letters.append(letterOf(line));
        if (line.startsWith("$F"))
            flagLine = line;
    }
    EXPECT_EQ(letters, (QList<QByteArray>{"$V", "$R", "$T", "$U", "$F", "$Y", "$C", "$O", "$Y", "Ze"}));
    EXPECT_EQ(fieldsOf(flagLine)[2], "2");
}

TEST_F(ZekloServerTest, TriggersPushTheirLines)
{
    listen();
    RecordingClient client(zeklo.server().serverPort());
    ASSERT_TRUE(waitUntil([&] { return client.received.endsWith("Server\r\n"); }));
    client.received.clear();

    zeklo.options.heartbeat = true;
    zeklo.options.seriesHeartbeat = true;
    zeklo.sendHeartbeats();
    zeklo.sendHeartbeats();
    TCrossingInfo crossing = LiveCompetitors[0].LapList[5].Crossings[0];
    zeklo.onLineCrossing(crossing);
    ASSERT_TRUE(waitUntil([&] { return linesOf(client.received).size() == 6; }));
    const QList<QByteArray> lines = linesOf(client.received);
    EXPECT_EQ(fieldsOf(lines[0])[2], "0");
    EXPECT_EQ(fieldsOf(lines[1])[2], "0000000000000001");
    EXPECT_EQ(fieldsOf(lines[2])[2], "1");
    EXPECT_EQ(letterOf(lines[4]), "$L");
    EXPECT_EQ(letterOf(lines[5]), "$Y");
    EXPECT_EQ(fieldsOf(lines[5])[4], "7");

    // Refresh All: every lap of car 7 with its section (lap 0 has none) and crossing, then its results.
    client.received.clear();
    zeklo.sendHistory();
    ASSERT_TRUE(waitUntil([&] { return !zeklo.historyRunning(); }));
    ASSERT_TRUE(waitUntil([&] { return client.received.contains("$W"); }));
    QList<QByteArray> letters;
    QList<QByteArray> lapIds;
    for (const QByteArray &line : linesOf(client.received)) {
        letters.append(letterOf(line));
        if (line.startsWith("$C"))
            lapIds.append(fieldsOf(line)[2]);
    }
    EXPECT_EQ(lapIds, (QList<QByteArray>{"1A0000", "1A0001", "1A0002", "1A0003", "1A0004", "1A0005"}));
    EXPECT_EQ(letters.count("$S"), 5);
    EXPECT_EQ(letters.count("$L"), 6);
    EXPECT_EQ(letters.mid(4, 4), (QList<QByteArray>{"$Y", "$C", "$L", "$C"}));
    EXPECT_EQ(letters.last(), "$W");
}

// Every line of the state, the overall results and a start position of -1 among them, is one the program's
// own decoder reads.
TEST_F(ZekloServerTest, Issue129TheProgramsOwnDecoderReadsTheStateBack)
{
    zeklo.options.entry = true;
    LiveCompetitors[0].TrackPosition = 2;
    FlagPeriods = {TFlagInfo{}};
    FlagPeriods[0].TrackStatus = QStringLiteral("G");
    listen();
    const QList<QByteArray> lines = newClientLines();
    ResetModelGlobals();
    TTimeGear gear;
    gear.OptionBoxes.buildDefaults();
    gear.OptionBoxes.setChecked(FeedOption::Overall, true);
    for (const QByteArray &line : lines.mid(0, lines.size() - 1)) {
        QByteArray buffer = line;
        const FeedResult result = gear.ProcessMessage(buffer);
        EXPECT_NE(result.kind(), FeedResult::Kind::EndPass)
            << line.constData() << result.error().toStdString();
    }
    ASSERT_EQ(LiveCompetitors.size(), 2);
    EXPECT_EQ(LiveCompetitors[0].StartPosition, -1);
    EXPECT_EQ(LiveCompetitors[0].LiveRank, 2);
    ResetModelGlobals();
}

// A simulated race decoded up to the leader's chequered lap and served whole ("Refresh All") after the
// heartbeats switched on; the lines a client received, the first model kept in `first`.
class ZekloRaceTest : public ZekloServerTest
{
protected:
    static std::unique_ptr<TTimeGear> decoder()
    {
        auto gear = std::make_unique<TTimeGear>();
        gear->OptionBoxes.buildDefaults();
        gear->OptionBoxes.setChecked(FeedOption::TenthMs, true);
        gear->ApplyTimeBase();
        return gear;
    }

    QList<QByteArray> servedRace(bool heartbeat, bool seriesHeartbeat)
    {
        feedsim::SimulationConfig config;
        config.cars = 6;
        config.laps = 8;
        config.cautions = 1;
        config.telemetryRate = 0;
        config.seed = 5;
        ResetModelGlobals();
        // Without a session database: the decoders keep the crossings in the model only.
        WriteToDatabase = false;
        {
            const std::unique_ptr<TTimeGear> gear = decoder();
            QByteArray buffer;
            for (const QByteArray &line : feedsim::generateFeed(config).split('\n')) {
                if (!line.trimmed().startsWith('$'))
                    continue;
                buffer += line.trimmed() + "\r\n";
                gear->ProcessMessage(buffer);
                // The leader's lap under the chequered flag ends the part served.
                if (line.startsWith("$C") && !FlagPeriods.isEmpty() && FlagPeriods.last().TrackStatus == u"K")
                    break;
            }
        }
        EXPECT_GE(LiveCompetitors.size(), 6);
        first = LiveCompetitors.copy();
        lastPeriod = FlagPeriods.isEmpty() ? TFlagInfo{} : FlagPeriods.last();

        zeklo.options.entry = true;
        zeklo.options.heartbeat = heartbeat;
        zeklo.options.seriesHeartbeat = seriesHeartbeat;
        listen();
        RecordingClient client(zeklo.server().serverPort());
        EXPECT_TRUE(waitUntil([&] { return client.received.endsWith("Server\r\n"); }));
        client.received.clear();
        zeklo.sendHeartbeats();
        zeklo.sendHistory();
        EXPECT_TRUE(waitUntil([&] { return !zeklo.historyRunning(); }, 20000));
        EXPECT_TRUE(waitUntil([&] { return client.received.contains("$W"); }));
        ResetModelGlobals();
        WriteToDatabase = false;
        return linesOf(client.received);
    }

    // Decodes the lines with a second decoder: each section line carries the laps completed and lands in the
    // lap the first model had it in, lap 0's in lap 1.
    void expectSectionsInTheirLaps(const QList<QByteArray> &lines)
    {
        // The lap each section time of the first model is in, by car, section and elapsed time.
        QHash<QString, int> sectionLaps;
        const auto sectionKey = [](const QString &number, const QString &section, qint64 elapsed) {
            return QStringLiteral("%1 %2 %3").arg(number, section).arg(elapsed);
        };
        for (const TCompetitorInfo &car : first)
            for (int lap = 0; lap <= car.Laps && lap < car.LapList.size(); ++lap)
                for (const TSectionTimes &time : car.LapList[lap].Sections)
                    sectionLaps.insert(sectionKey(car.Number, time.Section, time.ElapsedTime), lap);
        const std::unique_ptr<TTimeGear> second = decoder();
        qsizetype sections = 0;
        for (const QByteArray &line : lines) {
            QByteArray buffer = line.trimmed() + "\r\n";
            const FeedResult result = second->ProcessMessage(buffer);
            EXPECT_TRUE(result.error().isEmpty()) << line.constData() << result.error().toStdString();
            if (!line.startsWith("$S"))
                continue;
            const QList<QByteArray> f = fieldsOf(line);
            const QString number = QString::fromLatin1(f[4]);
            const QString name = QString::fromLatin1(f[6]);
            const qint64 time = f[8].toLongLong(nullptr, 16);
            const int lap = sectionLaps.value(sectionKey(number, name, f[7].toLongLong(nullptr, 16)), -1);
            const int car = FindCompetitor(number);
            const int index = FindSection(name);
            ASSERT_TRUE(lap >= 0 && car >= 0 && index >= 0) << line.constData();
            EXPECT_EQ(f[9], ZekloLines::hex(std::max(lap - 1, 0))) << line.constData();
            const int lapRead = std::max(lap, 1);
            const DynArray<TLapTimes> &laps = LiveCompetitors[car].LapList;
            ASSERT_TRUE(laps.isValidIndex(lapRead) && laps[lapRead].Sections.isValidIndex(index))
                << line.constData();
            EXPECT_EQ(laps[lapRead].Sections[index].SectionTime, time) << line.constData();
            sections += lap >= 1;
        }
        EXPECT_GT(sections, 100);
    }

    void TearDown() override
    {
        WriteToDatabase = true;
        ZekloServerTest::TearDown();
    }

    ArrayOfCompetitors first;
    TFlagInfo lastPeriod;
};

// Every line of the race decoded again without an error: the second model holds the first one's standings,
// laps, crossing flags and flag period.
TEST_F(ZekloRaceTest, Issue129ARaceServedAndDecodedAgainKeepsStandingsLapsAndFlags)
{
    const QList<QByteArray> lines = servedRace(false, false);
    const std::unique_ptr<TTimeGear> second = decoder();
    for (const QByteArray &line : lines) {
        QByteArray buffer = line.trimmed() + "\r\n";
        const FeedResult result = second->ProcessMessage(buffer);
        EXPECT_NE(result.kind(), FeedResult::Kind::EndPass)
            << line.constData() << result.error().toStdString();
        EXPECT_TRUE(result.error().isEmpty()) << line.constData() << result.error().toStdString();
    }

    ASSERT_EQ(LiveCompetitors.size(), first.size());
    ASSERT_FALSE(FlagPeriods.isEmpty());
    EXPECT_EQ(FlagPeriods.last().TrackStatus, lastPeriod.TrackStatus);
    EXPECT_EQ(FlagPeriods.last().GreenTime, lastPeriod.GreenTime);
    EXPECT_EQ(FlagPeriods.last().YellowTime, lastPeriod.YellowTime);
    EXPECT_EQ(FlagPeriods.last().YellowLaps, lastPeriod.YellowLaps);
    EXPECT_EQ(FlagPeriods.last().NumYellows, lastPeriod.NumYellows);
    // The history sends a lap's crossings after its completed lap, so the second decoder may file them under
    // another lap than the live feed did: each car's crossings of the laps sent are compared as one set.
    const auto crossingsOf = [](const TCompetitorInfo &car, qsizetype lastLap) {
        QStringList set;
        for (qsizetype lap = 0; lap <= std::min(lastLap, car.LapList.size() - 1); ++lap) {
            for (const TCrossingInfo &crossing : car.LapList[lap].Crossings) {
                if (!crossing.TimeLine.isEmpty())
                    set << QStringLiteral("%1 %2 %3")
                               .arg(crossing.TimeLine)
                               .arg(crossing.ElapsedTime)
                               .arg(crossing.TrackStatus);
            }
        }
        set.sort();
        set.removeDuplicates();
        return set;
    };
    qsizetype crossings = 0;
    for (qsizetype i = 0; i < first.size(); ++i) {
        const TCompetitorInfo &a = first[i];
        const TCompetitorInfo &b = LiveCompetitors[i];
        SCOPED_TRACE("car " + a.Number.toStdString());
        ASSERT_EQ(b.Number, a.Number);
        EXPECT_EQ(b.TransponderID, a.TransponderID);
        EXPECT_EQ(b.Rank, a.Rank);
        EXPECT_EQ(b.Laps, a.Laps);
        EXPECT_EQ(b.ElapsedTime, a.ElapsedTime);
        EXPECT_EQ(b.LapTime, a.LapTime);
        EXPECT_EQ(b.FastTime, a.FastTime);
        EXPECT_EQ(b.FastLap, a.FastLap);
        EXPECT_EQ(b.StartPosition, a.StartPosition);
        EXPECT_EQ(b.PitStops, a.PitStops);
        EXPECT_EQ(b.LapsLed, a.LapsLed);
        EXPECT_EQ(b.Driver, a.Driver);
        EXPECT_EQ(b.LiveRank, a.TrackPosition);
        for (int lap = 1; lap <= a.Laps; ++lap) {
            ASSERT_TRUE(b.LapList.isValidIndex(lap)) << lap;
            EXPECT_EQ(b.LapList[lap].Lap, a.LapList[lap].Lap);
            EXPECT_EQ(b.LapList[lap].LapTime, a.LapList[lap].LapTime) << lap;
            EXPECT_EQ(b.LapList[lap].ElapsedTime, a.LapList[lap].ElapsedTime) << lap;
        }
        EXPECT_EQ(crossingsOf(b, b.LapList.size() - 1), crossingsOf(a, a.Laps));
        crossings += crossingsOf(a, a.Laps).size();
    }
    EXPECT_GT(crossings, 100);
}

// Served with either heartbeat, as a client of this server must be to place a history's sections: every
// section goes into the lap it was in, read back as it arrives. A section before the start (lap 0) goes out
// as no lap completed, which a reader whose clock runs cannot tell from the first lap's (issues 161, 171).
TEST_F(ZekloRaceTest, Issue171_WithHeartbeatsEverySectionOfARaceGoesIntoItsLap)
{
    for (const char *heartbeat : {"$H", "$X"}) {
        SCOPED_TRACE(heartbeat);
        const QList<QByteArray> lines =
            servedRace(heartbeat == QByteArrayView("$H"), heartbeat == QByteArrayView("$X"));
        ASSERT_TRUE(lines.value(0).startsWith(heartbeat));
        expectSectionsInTheirLaps(lines);
        zeklo.server().toggle(false, {}, {});
    }
}
