#include "input/RMonServer.h"

#include "SessionTransferFixture.h"
#include "common/DateTimeValue.h"
#include "input/RMonRecords.h"
#include "platform/FormatSettings.h"
#include "session/ModelGlobals.h"

#include <gtest/gtest.h>
#include <memory>

using namespace RMonRecords;

namespace {

TCompetitorInfo car(const char *number, int laps, qint64 total, qint64 best = 0)
{
    TCompetitorInfo c;
    c.Number = QString::fromLatin1(number);
    c.CarNumber = c.Number;
    c.Laps = laps;
    c.ElapsedTime = total;
    c.FastTime = best;
    return c;
}

QList<QByteArray> recordsOf(const QByteArray &bytes)
{
    QList<QByteArray> records;
    for (const QByteArray &line : bytes.split('\n'))
        if (!line.isEmpty())
            records.append(line + '\n');
    return records;
}

class RMonServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetModelGlobals();
        LiveSessionInfo.TicksPerMs = 1;
        LiveSessionInfo.Venue = QStringLiteral("Lime Rock");
        LiveSessionInfo.TrackStatus = QStringLiteral("Y");
        LiveCompetitors = {car("7", 10, 600000, 59000), car("12", 10, 600000, 0), car("3", 9, 0, 58000)};
        ClassLeaders.setLength(1);
        ClassLeaders[0].Class = QStringLiteral("GT, Pro");
    }
    void TearDown() override
    {
        ResetModelGlobals();
        FormatSettings::resetToSystem();
    }

    // No entries yet, the server listening and a client connected that has read its banner; null when the
    // client could not connect.
    std::unique_ptr<RecordingClient> clientBeforeTheEntries()
    {
        LiveCompetitors = {};
        ClassLeaders.setLength(0);
        LiveSessionInfo.Venue.clear();
        if (!rmon.server().toggle(true, QStringLiteral("127.0.0.1"), QStringLiteral("0")))
            return nullptr;
        auto client = std::make_unique<RecordingClient>(rmon.server().serverPort());
        if (!waitUntil([&] { return client->received.endsWith("dAZAR Server\r\n"); }))
            return nullptr;
        client->received.clear();
        return client;
    }

    RMonServer rmon;
};

} // namespace

TEST_F(RMonServerTest, RecordsAsClientsOfTheProtocolReadThem)
{
    const TSessionInfo &s = LiveSessionInfo;
    TCompetitorInfo named = car("7", 0, 0);
    named.FirstName = QStringLiteral("Zoë \"Zip\"");
    named.LastName = QStringLiteral("O'Neil, Jr.");
    named.TransponderID = -1;
    named.ClassNr = -1;
    const struct
    {
        const char *name;
        QByteArray record;
        QByteArray expected;
    } cases[] = {
        {"quotes dropped, commas blanked, UTF-8, no negative counts", competitor(named),
         "$A,\"7\",\"7\",0,\"Zo\xc3\xab Zip\",\"O'Neil  Jr.\",\"\",0\r\n"},
        {"no total time", racePosition(car("7", 0, 0), 2, s), "$G,2,\"7\",0,\"00:59:59.999\"\r\n"},
        {"no best lap", bestLapPosition(car("7", 0, 0), 1, s), "$H,1,\"7\",0,\"00:00:00.000\"\r\n"},
        {"a total time", racePosition(car("7", 3, 3723456), 1, s), "$G,1,\"7\",3,\"01:02:03.456\"\r\n"},
        {"class", classRecord(0, QStringLiteral("GT, Pro")), "$C,0,\"GT  Pro\"\r\n"},
        {"run", run(s), "$B,0,\"Lime Rock\"\r\n"},
        {"no venue, no run", run(TSessionInfo{}), ""},
        {"no number, no competitor", competitor(TCompetitorInfo{}), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.record, c.expected) << c.name;

    TSessionInfo tenths = s;
    tenths.TicksPerMs = 10;
    EXPECT_EQ(time(37234567, tenths), "\"01:02:03.4567\"");
    FormatSettings::setDecimalSeparator(u',');
    EXPECT_EQ(time(3723456, s), "\"01:02:03.456\"");

    const struct
    {
        const char *letter;
        QByteArray word;
    } flags[] = {{"G", "Green "}, {"W", "Green "}, {"Y", "Yellow"}, {"R", "Red   "},
                 {"K", "Finish"}, {"C", "Finish"}, {"U", "      "}, {"", "      "}};
    for (const auto &f : flags)
        EXPECT_EQ(flagWord(QString::fromLatin1(f.letter)), f.word) << f.letter;
    TSessionInfo warm = s;
    warm.SessionStatus = QStringLiteral("WARM");
    EXPECT_TRUE(heartbeat(warm).endsWith(",\"      \"\r\n"));
    EXPECT_TRUE(heartbeat(s).endsWith(",\"Yellow\"\r\n"));
}

TEST_F(RMonServerTest, BridgeValueMapsFallBackOutsideTheirRange)
{
    EXPECT_EQ(flagStateText(0), u"Green");
    EXPECT_EQ(flagStateText(4), u"CHECKERED");
    EXPECT_EQ(flagStateText(6), u"WARM");
    EXPECT_EQ(flagStateText(7), u"UNKNOWN");
    EXPECT_EQ(flagStateText(-1), u"UNKNOWN");
    EXPECT_EQ(flagStateLetter(4), u"K");
    EXPECT_EQ(flagStateLetter(5), u"C");
    EXPECT_EQ(flagStateLetter(6), u"U");
    EXPECT_EQ(tireTypeIndex(QStringLiteral("P")), 0);
    EXPECT_EQ(tireTypeIndex(QStringLiteral("W")), 2);
    EXPECT_EQ(tireTypeIndex(QStringLiteral("p")), 3);
}

TEST_F(RMonServerTest, CrossingKindsAndTheTrackKeepTheirTexts)
{
    TTrackData t;
    t.TrackName = QStringLiteral("Lime \"Rock\"");
    t.Venue = QStringLiteral("R");
    t.TrackLength = 1.5;
    t.SectionList.setLength(2);
    t.SectionList[0].Name = QStringLiteral("S\"1\"");
    t.SectionList[0].Start = QStringLiteral("SF");
    t.SectionList[0].End = QStringLiteral("T1");
    t.SectionList[0].Length = 0.5;
    t.SectionList[1].Name = QStringLiteral("STOPTIME");
    EXPECT_EQ(track(t),
              "$T,\"Lime \"Rock\"\",\"R\",\"1.500\",2,\"LAP\",\"SF\",\"SFP\",95040,\"S\"1\"\",\"SF\","
              "\"T1\",31680\r\n");

    t.PitControlLine = QStringLiteral("PIT");
    const struct
    {
        const char *timeline;
        const char *kind;
    } kinds[] = {{"PO", "POP"},   {"PI", "PIP"},   {"SF", "SFT"}, {"PIT", "SFP"},
                 {"SFP", "SFPx"}, {"POP", "POPx"}, {"T3", "T3"}};
    for (const auto &k : kinds)
        EXPECT_EQ(
            crossingKind(QString::fromLatin1(k.timeline), t, QStringLiteral("PO"), QStringLiteral("PI")),
            QString::fromLatin1(k.kind))
            << k.timeline;

    TCrossingInfo crossing;
    crossing.Number = QStringLiteral("7");
    crossing.TimeLine = QStringLiteral("T1");
    crossing.TimeStamp = ToDateTimeValue(QDateTime(QDate(2026, 7, 5), QTime(13, 4, 5, 678)));
    EXPECT_EQ(lineCrossing(crossing, QStringLiteral("T1"), LiveSessionInfo),
              "$L,\"7\",\"T1\",\"T1\",\"07/05/2026\",\"13:04:05.678\"\r\n");
    LiveSessionInfo.TicksPerMs = 10;
    EXPECT_TRUE(
        lineCrossing(crossing, QStringLiteral("T1"), LiveSessionInfo).endsWith(",\"13:04:05.6780\"\r\n"));
}

TEST_F(RMonServerTest, PositionsByLapsThenTimeThenListOrder)
{
    // 7 and 12 share laps and total time: 7 comes first in the list. 3 has a lap less.
    EXPECT_EQ(raceRankOf(LiveCompetitors[0], 0, LiveCompetitors), 1);
    EXPECT_EQ(raceRankOf(LiveCompetitors[1], 1, LiveCompetitors), 2);
    EXPECT_EQ(raceRankOf(LiveCompetitors[2], 2, LiveCompetitors), 3);
    // A best lap ahead of none; no best lap is behind every time.
    EXPECT_EQ(bestLapRankOf(LiveCompetitors[2], 2, LiveCompetitors), 1);
    EXPECT_EQ(bestLapRankOf(LiveCompetitors[0], 0, LiveCompetitors), 2);
    EXPECT_EQ(bestLapRankOf(LiveCompetitors[1], 1, LiveCompetitors), 3);
    // With equal laps a car with a time is ahead of one without; numberless entries do not count.
    ArrayOfCompetitors untimed = {car("1", 4, 0), car("2", 4, 500), TCompetitorInfo{}};
    EXPECT_EQ(raceRankOf(untimed[0], 0, untimed), 2);
    EXPECT_EQ(raceRankOf(untimed[1], 1, untimed), 1);
    EXPECT_EQ(raceRankOf(car("9", 0, 0), -1, {}), 1);
}

TEST_F(RMonServerTest, NewClientSetThenPositionsOnlyWhenTheyChange)
{
    ASSERT_TRUE(rmon.server().toggle(true, QStringLiteral("127.0.0.1"), QStringLiteral("0")));
    RecordingClient client(rmon.server().serverPort());
    ASSERT_TRUE(waitUntil([&] { return client.received.endsWith("dAZAR Server\r\n"); }));
    QByteArray tags;
    for (const QByteArray &record : recordsOf(client.received))
        tags += record.left(2) + ' ';
    EXPECT_EQ(tags, "$I $B $C $T $A $A $A $D $G $H $D $G $H $D $G $H $F dA ");
    EXPECT_EQ(rmon.lastSentRaceRanks(), (QList<int>{1, 2, 3}));

    client.received.clear();
    rmon.onResultsRecord(LiveCompetitors[1]); // nothing moved: $D only
    LiveCompetitors[2].Laps = 11;
    LiveCompetitors[2].LapList.setLength(12);
    LiveCompetitors[2].LapList[11].LapTime = 61000;
    rmon.onResultsRecord(LiveCompetitors[2]); // up to first: $D, $G, then the passing
    rmon.sendResults(LiveCompetitors[0], nullptr, true);
    ASSERT_TRUE(waitUntil([&] { return recordsOf(client.received).size() == 7; }));
    const QList<QByteArray> records = recordsOf(client.received);
    EXPECT_TRUE(records[0].startsWith("$D,\"12\""));
    EXPECT_TRUE(records[1].startsWith("$D,\"3\""));
    EXPECT_EQ(records[2], "$G,1,\"3\",11,\"00:59:59.999\"\r\n");
    EXPECT_EQ(records[3], "$J,\"3\",\"00:01:01.000\",\"00:00:00.000\"\r\n");
    EXPECT_TRUE(records[4].startsWith("$D,\"7\""));
    EXPECT_TRUE(records[5].startsWith("$G,2,\"7\""));
    EXPECT_TRUE(records[6].startsWith("$H,2,\"7\""));
    // The switched-off record is not sent, its position still noted.
    rmon.options.racePosition = false;
    LiveCompetitors[1].Laps = 20;
    rmon.onResultsRecord(LiveCompetitors[1]);
    EXPECT_EQ(rmon.lastSentRaceRanks()[1], 1);
}

// A client connected before the entries learns them as they come: the run's record when its values change,
// each class new or renamed, each car when it is named or changed, and a car met first in a results record
// before its results. What did not change goes out no more.
TEST_F(RMonServerTest, Issue161_AClientConnectedBeforeTheEntriesLearnsThemAsTheyChange)
{
    const std::unique_ptr<RecordingClient> early = clientBeforeTheEntries();
    ASSERT_TRUE(early);

    LiveSessionInfo.Venue = QStringLiteral("KMS");
    LiveSessionInfo.RunId = 812;
    rmon.sendEntryChanges();
    rmon.sendEntryChanges();
    ClassLeaders.setLength(1);
    ClassLeaders[0].Class = QStringLiteral("GTP");
    LiveCompetitors = {car("7", 0, 0)};
    LiveCompetitors[0].FirstName = QStringLiteral("Ana");
    LiveCompetitors[0].ClassNr = 0;
    rmon.sendEntryChanges();
    rmon.sendEntryChanges();
    ClassLeaders.setLength(2);
    ClassLeaders[1].Class = QStringLiteral("LMP");
    LiveCompetitors.append(car("12", 0, 0));
    LiveCompetitors[1].ClassNr = 1;
    rmon.sendEntryChanges();
    LiveCompetitors[0].FirstName = QStringLiteral("Ben");
    rmon.sendEntryChanges();
    LiveCompetitors.append(car("3", 1, 90000));
    rmon.onResultsRecord(LiveCompetitors[2]);
    rmon.onResultsRecord(LiveCompetitors[2]);
    rmon.sendHeartbeat(); // the end of what this test sends
    ASSERT_TRUE(waitUntil([&] { return early->received.contains("$F"); }));
    QList<QByteArray> records = recordsOf(early->received);
    ASSERT_EQ(records.size(), 12);
    EXPECT_EQ(records.mid(0, 6),
              (QList<QByteArray>{"$B,812,\"KMS\"\r\n", "$C,0,\"GTP\"\r\n",
                                 "$A,\"7\",\"7\",0,\"Ana\",\"\",\"\",0\r\n", "$C,1,\"LMP\"\r\n",
                                 "$A,\"12\",\"12\",0,\"\",\"\",\"\",1\r\n",
                                 "$A,\"7\",\"7\",0,\"Ben\",\"\",\"\",0\r\n"}));
    EXPECT_EQ(records[6], "$A,\"3\",\"3\",0,\"\",\"\",\"\",0\r\n");
    for (int i : {7, 8, 9, 10})
        EXPECT_TRUE(records[i].startsWith(i == 8 ? "$G" : i == 9 ? "$H" : "$D")) << records[i].constData();

    // A client connecting later gets the entries with its state; the one before gets nothing again.
    RecordingClient late(rmon.server().serverPort());
    ASSERT_TRUE(waitUntil([&] { return late.received.endsWith("dAZAR Server\r\n"); }));
    EXPECT_TRUE(late.received.contains("$A,\"7\",\"7\",0,\"Ben\""));
    early->received.clear();
    rmon.sendEntryChanges();
    rmon.sendHeartbeat();
    ASSERT_TRUE(waitUntil([&] { return early->received.contains("$F"); }));
    records = recordsOf(early->received);
    ASSERT_EQ(records.size(), 1);
    EXPECT_TRUE(records[0].startsWith("$F"));
}

// The entries pushed go in the order a new client gets them: the run, the classes, then the cars. Cars named
// before their run is applied (as the bridge names them) go again after the run's record, on which the
// protocol's clients start a new race: such a client ends with every car and its name (issue 171).
TEST_F(RMonServerTest, Issue171_AClientStartingANewRaceOnTheRunRecordEndsWithEveryCarNamed)
{
    const std::unique_ptr<RecordingClient> early = clientBeforeTheEntries();
    ASSERT_TRUE(early);

    ClassLeaders.setLength(1);
    ClassLeaders[0].Class = QStringLiteral("GTP");
    for (const char *number : {"7", "12"}) {
        LiveCompetitors.append(car(number, 0, 0));
        LiveCompetitors.last().FirstName = QStringLiteral("Ana");
        LiveCompetitors.last().ClassNr = 0;
        rmon.sendEntryChanges();
    }
    LiveSessionInfo.Venue = QStringLiteral("KMS");
    LiveSessionInfo.RunId = 812;
    rmon.sendEntryChanges();
    rmon.sendHeartbeat(); // the end of what this test sends
    ASSERT_TRUE(waitUntil([&] { return early->received.contains("$F"); }));
    const QList<QByteArray> records = recordsOf(early->received);
    const QByteArray gtp = "$C,0,\"GTP\"\r\n";
    const QByteArray ana7 = "$A,\"7\",\"7\",0,\"Ana\",\"\",\"\",0\r\n";
    const QByteArray ana12 = "$A,\"12\",\"12\",0,\"Ana\",\"\",\"\",0\r\n";
    EXPECT_EQ(records.mid(0, records.size() - 1),
              (QList<QByteArray>{gtp, ana7, ana12, "$B,812,\"KMS\"\r\n", gtp, ana7, ana12}));

    // A client of the protocol: a run record with a new number starts a new race without cars.
    QString race;
    QStringList named;
    for (const QByteArray &record : records) {
        const QList<QByteArray> f = record.trimmed().split(',');
        if (f[0] == "$B" && QString::fromLatin1(f[1]) != race) {
            race = QString::fromLatin1(f[1]);
            named.clear();
        } else if (f[0] == "$A" && f[4] != "\"\"") {
            named.append(QString::fromLatin1(f[1]));
        }
    }
    EXPECT_EQ(named, (QStringList{"\"7\"", "\"12\""}));
}
