#include "LapFeedFixture.h"
#include "feed/CompletedLap.h"
#include "platform/TextLog.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelSettings.h"

namespace {

using Kind = FeedResult::Kind;

class CompletedLapTest : public LapFeedTest
{
protected:
    // Adds car 7 with its class, as its entry message would.
    static void classify()
    {
        TCompetitorInfo &c = LiveCompetitors[FindCompetitor(QStringLiteral("7"), -1, true, 26)];
        c.Class = QStringLiteral("PRO");
        c.Status = QStringLiteral("Active"); // out of the pit lane, as its crossings would have it
    }
};

} // namespace

TEST_F(CompletedLapTest, TooShortMessageChangesNothing)
{
    EXPECT_EQ(process(lapLine({}, 24)).code(), -1);
    EXPECT_EQ(process(lapLine({{1, "U"}}, 24)).code(), 2);
    EXPECT_EQ(process(lapLine({{24, ""}})).code(), -1);
    EXPECT_TRUE(LiveCompetitors.isEmpty());
    EXPECT_EQ(rowCount(u"Session"), 0);
}

TEST_F(CompletedLapTest, NewLapUpdatesStandingsLapRecordAndBothRows)
{
    int events = 0;
    gear.OnCompletedLap = [&](TCompetitorInfo &c, int laps) {
        ++events;
        EXPECT_EQ(c.Number, QStringLiteral("7"));
        EXPECT_EQ(laps, 1);
    };
    const FeedResult result = process(lapLine());
    ASSERT_EQ(result.kind(), Kind::LapCompleted) << result.error().toStdString();
    EXPECT_EQ(result.code(), 100);

    const TCompetitorInfo &c = car();
    EXPECT_EQ(c.Laps, 1);
    EXPECT_EQ(c.LapTime, 90000);
    EXPECT_EQ(c.ElapsedTime, 90000);
    EXPECT_EQ(c.TransponderID, 26);
    EXPECT_EQ(c.Driver, QStringLiteral("Ann Driver"));
    EXPECT_EQ(c.PushToPass, 10);
    ASSERT_EQ(c.LapList.size(), 2);
    EXPECT_EQ(c.LapList[1].Lap, 1);
    EXPECT_EQ(c.LapList[1].LapTime, 90000);
    EXPECT_EQ(c.LapList[1].Driver, QStringLiteral("Ann Driver"));
    EXPECT_EQ(events, 1);

    const QList<DbRow> logged = rows(u"SessionLog");
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].value(u"Laps").toInt(), 1);
    EXPECT_EQ(logged[0].value(u"LapTime").toLongLong(), 90000);
    EXPECT_EQ(logged[0].value(u"Driver").toString(), QStringLiteral("Ann Driver"));
    EXPECT_EQ(logged[0].value(u"TransponderID").toInt(), 26);
    const QList<DbRow> standing = rows(u"Session");
    ASSERT_EQ(standing.size(), 1);
    EXPECT_EQ(standing[0].value(u"Status").toString(), QStringLiteral("Active"));
}

// The same id, laps, elapsed and lap time is a repeat: the Session row is edited, no lap is logged again.
TEST_F(CompletedLapTest, RepeatedMessageEditsTheSessionRowOnly)
{
    int events = 0;
    gear.OnCompletedLap = [&](TCompetitorInfo &, int) { ++events; };
    process(lapLine());
    const FeedResult repeat = process(lapLine({{19, "IN PIT"}}));
    EXPECT_EQ(repeat.code(), 100);
    EXPECT_EQ(rowCount(u"SessionLog"), 1);
    const QList<DbRow> standing = rows(u"Session");
    ASSERT_EQ(standing.size(), 1);
    EXPECT_EQ(standing[0].value(u"Status").toString(), QStringLiteral("IN PIT"));
    EXPECT_EQ(events, 1);

    // A later elapsed time or another message id is a new lap even without more laps.
    process(lapLine({{8, "15F91"}}));
    process(lapLine({{2, "2"}, {8, "15F91"}}));
    EXPECT_EQ(rowCount(u"SessionLog"), 3);
    EXPECT_EQ(rowCount(u"Session"), 1);
}

TEST_F(CompletedLapTest, Issue10SessionRowIsFoundByTheCodeItIsWrittenWith)
{
    struct Case
    {
        QByteArray field;
        QString written;
    };
    const QList<Case> cases{{"12.3", "12.3"}, {"1234", LiveCode}, {"1.2345", LiveCode}, {"AB", LiveCode}};
    for (const Case &c : cases) {
        DecoderFixture::reset();
        SetUp();
        process(lapLine({{3, c.field}}));
        // A second message of another session's code finds the row it wrote instead of adding one.
        process(lapLine({{3, c.field}, {2, "2"}, {7, "2"}}));
        const QList<DbRow> standing = rows(u"Session");
        ASSERT_EQ(standing.size(), 1) << c.field.constData();
        EXPECT_EQ(standing[0].value(u"SessionCode").toString(), c.written) << c.field.constData();
        EXPECT_EQ(rows(u"SessionLog").value(1).value(u"SessionCode").toString(), c.written);
    }
}

TEST_F(CompletedLapTest, FieldConversions)
{
    process(lapLine({{9, "12345678901234567"}}));
    EXPECT_EQ(car().LapTime, 0);

    for (const auto &[field, transponder] :
         std::initializer_list<std::pair<QByteArray, int>>{{" 1A ", 26}, {"ZZ", -1}, {"", -1}}) {
        DecoderFixture::reset();
        SetUp();
        process(lapLine({{6, field}}));
        EXPECT_EQ(car().TransponderID, transponder) << field.constData();
        EXPECT_EQ(rows(u"Session").value(0).value(u"TransponderID").toInt(), transponder);
    }
}

// Laps and ranks size lists: out of range, the message fails before any list grows.
TEST_F(CompletedLapTest, Issue10LapsAndRanksOutsideTheirRangeFailTheMessage)
{
    const QList<std::map<int, QByteArray>> cases{
        {{7, "2711"}}, {{7, "FFFFFFFF"}}, {{4, "10000"}}, {{17, "10000"}}};
    for (const auto &fields : cases) {
        const FeedResult result = process(lapLine(fields));
        EXPECT_EQ(result.kind(), Kind::EndPass);
        EXPECT_FALSE(result.error().isEmpty());
        EXPECT_EQ(car().LapList.size(), 0);
    }
    EXPECT_EQ(rowCount(u"Session"), 0);
    // An empty laps field fails too, after the car was added with its number.
    EXPECT_EQ(process(lapLine({{5, "9"}, {7, ""}})).code(), -1);
    EXPECT_EQ(car(1).Number, QStringLiteral("9"));
    EXPECT_EQ(process(lapLine({{7, "2710"}})).code(), 100);
}

TEST_F(CompletedLapTest, StatusRules)
{
    struct Case
    {
        const char *held;
        QByteArray received;
        const char *kept;
    };
    const QList<Case> cases{
        {"IN PIT", "Active", "IN PIT"},     {"In Pit", "Active", "In Pit"},
        {"(Active)", "Active", "(Active)"}, {"Off-Track", "Active", "Off-Track"},
        {"Active", "Unknown", "Active"},    {"(Active)", "IN PIT", "IN PIT"},
        {"IN PIT", "", "IN PIT"},           {"Active", "Off-Track", "Off-Track"},
    };
    process(lapLine());
    for (const Case &c : cases) {
        car().Status = QString::fromLatin1(c.held);
        process(lapLine({{19, c.received}}));
        EXPECT_EQ(car().Status, QString::fromLatin1(c.kept)) << c.held << " <- " << c.received.constData();
    }
}

// Without pit lines, a lap longer than MaxTrackTime is a pit stop, counted once and marked "P".
TEST_F(CompletedLapTest, PitStopOnATrackWithoutPitLines)
{
    Track.Sections = 2;
    MaxTrackTime = 180000;
    process(lapLine({{7, "2"}, {8, "4A380"}, {9, "30D40"}})); // lap 2 of 200 s
    EXPECT_EQ(car().PitStops, 1);
    EXPECT_EQ(car().LastPitLap, 2);
    EXPECT_EQ(car().LapStatus, QStringLiteral("P"));
    EXPECT_EQ(car().LapList[2].LapStatus, QStringLiteral("P"));
    process(lapLine({{7, "2"}, {8, "4A380"}, {9, "30D40"}}));
    EXPECT_EQ(car().PitStops, 1);

    Track.Sections = 3;
    process(lapLine({{7, "3"}, {8, "7B0C0"}, {9, "30D40"}}));
    EXPECT_EQ(car().PitStops, 1);
    EXPECT_EQ(car().LapStatus, QStringLiteral("T"));
}

TEST_F(CompletedLapTest, PitLapListTakesOneEntryPerPitLap)
{
    process(lapLine({{21, "1"}, {22, "1"}}));
    process(lapLine({{2, "2"}, {7, "2"}, {8, "2BF20"}, {21, "1"}, {22, "1"}}));
    EXPECT_EQ(car().PitStopList.size(), 1);
    EXPECT_EQ(car().PitStopList[0].Lap, 1);
    // Under the chequered flag the pit lap is not taken.
    process(lapLine({{2, "3"}, {7, "3"}, {8, "41EB0"}, {20, "K"}, {21, "2"}, {22, "3"}}));
    EXPECT_EQ(car().LastPitLap, 1);
}

TEST_F(CompletedLapTest, GapTexts)
{
    LiveSessionInfo.RunType = QStringLiteral("P");
    ResultsDigits = 3;
    process(lapLine());
    process(lapLine({{13, "1F4"}, {14, "0"}}));
    EXPECT_EQ(car().TimeBLeader, 500);
    EXPECT_EQ(car().GapToLeader, QStringLiteral("0.500"));
    process(lapLine({{14, "2"}}));
    EXPECT_EQ(car().LapsBLeader, 2);
    EXPECT_EQ(car().GapToLeader, QStringLiteral("2 L"));

    // A new lap at ten ticks per millisecond: 10000 ticks behind the car ahead is one second.
    gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
    process(lapLine({{2, "5"}, {7, "2"}, {8, "2BF20"}, {15, "2710"}, {16, "0"}}));
    EXPECT_EQ(LiveSessionInfo.Decimals, 4);
    EXPECT_EQ(car().GapToPrevious, QStringLiteral("1.000"));
    EXPECT_EQ(car().LapList[2].GapToPrevious, QStringLiteral("1.000"));
}

TEST_F(CompletedLapTest, OverdueCarIsMarkedActiveInParentheses)
{
    struct Case
    {
        bool hideInactive;
        QByteArray lastPitLap;
        const char *status;
    };
    // The car's 90 s lap ended 300 s ago.
    const QList<Case> cases{{true, "0", "(Active)"}, {false, "0", "Active"}, {true, "1", "Active"}};
    for (const Case &c : cases) {
        DecoderFixture::reset();
        SetUp();
        HideInactive = c.hideInactive;
        LiveSessionInfo.ElapsedSeconds = 390;
        classify();
        process(lapLine({{22, c.lastPitLap}}));
        EXPECT_EQ(car().Status, QString::fromLatin1(c.status)) << c.hideInactive << c.lastPitLap.constData();
    }
}

// A car whose entry message has not come yet keeps its laps in the database; its missing class is logged
// once.
TEST_F(CompletedLapTest, Issue10CarWithoutClassGetsItsRowsAndEvent)
{
    LogFile().clearRecentLines();
    int events = 0;
    gear.OnCompletedLap = [&](TCompetitorInfo &, int) { ++events; };
    process(lapLine());
    car().GapOnTrack = 1200;
    process(lapLine({{2, "2"}, {7, "2"}, {8, "2BF20"}}));
    EXPECT_EQ(rowCount(u"Session"), 1);
    EXPECT_EQ(rowCount(u"SessionLog"), 2);
    EXPECT_EQ(events, 2);
    EXPECT_EQ(car().MinimumGap, 1200);
    EXPECT_EQ(car().MinGapOnStraights, 1200);
    EXPECT_EQ(LogFile().recentLines().filter(QStringLiteral("car 7 has no class")).size(), 1);
}

TEST_F(CompletedLapTest, WithoutDatabaseWritingTheModelStillChanges)
{
    WriteToDatabase = false;
    int events = 0;
    gear.OnCompletedLap = [&](TCompetitorInfo &, int) { ++events; };
    EXPECT_EQ(process(lapLine()).code(), 100);
    WriteToDatabase = true;
    EXPECT_EQ(car().Laps, 1);
    EXPECT_EQ(rowCount(u"Session"), 0);
    EXPECT_EQ(events, 0);
}

// Fixed-point within the significant digits: digits past them show as zeros, a longer integer part as an
// exponent.
TEST_F(CompletedLapTest, GapTextKeepsItsSignificantDigits)
{
    LiveSessionInfo.TicksPerMs = 1;
    struct Case
    {
        qint64 ticks;
        int precision, decimals;
        const char *text;
    };
    const QList<Case> cases{
        {500, 6, 3, "0.500"},
        {0, 6, 3, "0.000"},
        {1234567, 6, 3, "1234.570"},
        {123456789, 6, 3, "123457.000"},
        {1234567890, 6, 3, "1.23457E+06"},
        {-1500, 7, 2, "-1.50"},
        {61000, 6, 0, "61"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GapText(c.ticks, c.precision, c.decimals), QString::fromLatin1(c.text)) << c.ticks;
}

TEST_F(CompletedLapTest, LapRecordOfANewLap)
{
    TSectionData lapSection;
    lapSection.Name = QStringLiteral("LAP");
    Track.SectionList = {TSectionData(), lapSection};
    Track.Sections = 2;
    for (const char *name : {"SF", "T1", "T2"}) {
        TTimeLine line;
        line.Name = QString::fromLatin1(name);
        Track.TimeLines.append(line);
    }
    TowTimeLines = QStringLiteral(",SF,T1,");
    classify();
    process(lapLine()); // lap 1, push-to-pass 10

    // Lap 2 was built by the car's crossings: its gaps to the car ahead at SF, T1 and T2.
    TCompetitorInfo &c = car();
    c.LapList.setLength(3);
    c.LapList[2].Crossings.setLength(3);
    c.LapList[2].Crossings[1].GapOnTrack = 900;
    c.LapList[2].Crossings[2].GapOnTrack = 700;
    c.GapOnTrack = 1200;
    process(lapLine({{2, "2"}, {7, "2"}, {8, "80000000"}, {10, "In Pit"}, {26, "7"}}));

    EXPECT_LT(c.ElapsedTime, 0);
    const TLapTimes &lap = c.LapList[2];
    EXPECT_EQ(lap.ElapsedTime, Q_INT64_C(0x80000000));
    EXPECT_EQ(lap.Sections.size(), 2);
    EXPECT_EQ(lap.Sections[1].Section, QStringLiteral("LAP"));
    EXPECT_EQ(lap.Sections[1].SectionTime, 90000);
    EXPECT_EQ(lap.Sections[1].Status, QStringLiteral("P"));
    EXPECT_TRUE(Track.SectionList[1].Active);
    EXPECT_EQ(lap.LapValue2, 3); // push-to-pass used: 10 left before, 7 now
    EXPECT_TRUE(lap.OT_Status);
    EXPECT_EQ(lap.MinimumGap, 700);
    EXPECT_EQ(lap.MinGapOnStraights, 900); // T2 is no tow timeline
    EXPECT_EQ(rows(u"SessionLog").value(1).value(u"DP2P").toInt(), 3);
}

// Extreme numbers of one message meet those of the next in the lap arithmetic: each sum or difference takes
// the nearest limit instead of overflowing (the sanitizer run catches any that would).
TEST_F(CompletedLapTest, Issue14ExtremeNumbersCarriedIntoTheNextMessage)
{
    const QList<QList<QByteArray>> sequences{
        // a red-flag time near 2^63 in the flag message, then a lap
        {feed("$F|N|2B|RA.1|R||0|0|0|0|7FFFFFFFFFFFFFFF|0|7|3|145.5"), lapLine()},
        {feed("$F|N|2B|RA.1|G||0|0|0|0|8000000000000000|0|7|3|145.5"), lapLine()},
        // push-to-pass counts at both ends of 32 bits on two laps of one car
        {lapLine({{26, "7FFFFFFF"}}), lapLine({{7, "2"}, {8, "2BF20"}, {26, "80000000"}})},
        {lapLine({{26, "80000000"}}), lapLine({{7, "2"}, {8, "2BF20"}, {26, "7FFFFFFF"}})},
        // a heartbeat elapsed time at either end of 64 bits, then laps timed at the other
        {feed("$H|N|1A|RA.1|G||7FFFFFFFFFFFFFFF|14|1B7740"), lapLine({{8, "8000000000000000"}})},
        {feed("$H|N|1A|RA.1|G||8000000000000000|14|1B7740"), lapLine({{8, "7FFFFFFFFFFFFFFF"}})},
        // one lap: an elapsed time at the lower end and a lap time at the upper
        {lapLine({{8, "8000000000000000"}, {9, "7FFFFFFFFFFFFFFF"}, {11, "7FFFFFFFFFFFFFFF"}}),
         lapLine({{7, "2"}, {8, "7FFFFFFFFFFFFFFF"}, {9, "8000000000000000"}})},
    };
    for (const QList<QByteArray> &lines : sequences) {
        DecoderFixture::reset();
        SetUp();
        HideInactive = true;
        classify();
        for (const QByteArray &line : lines)
            EXPECT_NO_THROW(process(line)) << line.constData();
        EXPECT_EQ(car().Laps, lines.size() - 1 + (lines[0].startsWith("$C") ? 1 : 0)) << lines[0].constData();
        EXPECT_TRUE(car().LapList.isValidIndex(car().Laps));
    }
}

// The race start's `$C` (no lap completed yet) makes the record its crossings built as lap 1 the start's lap
// 0, all but the sections the start crossing opened: lap 1 runs and closes them, as the section messages
// number them; kept in lap 0 they were closed there and logged a second time (issue 176).
TEST_F(CompletedLapTest, TheStartsLapZeroLeavesTheSectionsTheStartOpenedToLapOneIssue176)
{
    session.RunType = QStringLiteral("R");
    classify();
    TCompetitorInfo &c = car();
    c.LapList.setLength(2);
    TLapTimes &built = c.LapList[1];
    built.Crossings.setLength(1);
    built.Crossings[0].ElapsedTime = 11000;
    built.Sections.setLength(3);
    built.Sections[0].StartTime = 100; // a section of the laps before the start, closed
    built.Sections[0].EndTime = 900;
    built.Sections[0].SectionTime = 800;
    built.Sections[2].StartTime = 11000; // opened by the start crossing
    built.Sections[2].Section = QStringLiteral("S1");

    process(lapLine({{7, "0"}, {8, "2AF8"}, {9, "0"}, {11, "0"}, {18, "0"}}));

    ASSERT_EQ(c.Laps, 0);
    const TLapTimes &start = c.LapList[0];
    ASSERT_EQ(start.Sections.size(), 3);
    EXPECT_EQ(start.Sections[0].SectionTime, 800);
    EXPECT_EQ(start.Sections[2].StartTime, 0);
    ASSERT_FALSE(start.Crossings.isEmpty());
    EXPECT_EQ(start.Crossings[0].ElapsedTime, 11000);
    const TLapTimes &first = c.LapList[1];
    ASSERT_EQ(first.Sections.size(), 3);
    EXPECT_EQ(first.Sections[2].StartTime, 11000);
    EXPECT_EQ(first.Sections[2].Section, QStringLiteral("S1"));
    EXPECT_EQ(first.Sections[0].StartTime, 0);
    EXPECT_EQ(first.LapTime, 0);
}
