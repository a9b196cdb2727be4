#include "LapFeedFixture.h"
#include "session/TrackSettings.h"

#include <set>
#include <tuple>

namespace {

using Kind = FeedResult::Kind;

TSectionData trackSection(const char *name, const char *start, const char *end, const char *type)
{
    TSectionData section;
    section.Name = QString::fromLatin1(name);
    section.Start = QString::fromLatin1(start);
    section.End = QString::fromLatin1(end);
    section.Type = QString::fromLatin1(type);
    return section;
}

// Car 7 on a track of two sections around the control line SF and the pit lane L2, under green.
class SectionMessageTest : public LapFeedTest
{
protected:
    void SetUp() override
    {
        LapFeedTest::SetUp();
        Track.ControlLine = QStringLiteral("SF");
        Track.PitControlLine = QStringLiteral("SFP");
        Track.SectionList.append(trackSection("S1", "SF", "T1", "S"));
        Track.SectionList.append(trackSection("S2", "T1", "SF", "S"));
        Track.SectionList.append(trackSection("L2", "PIN", "POUT", "P"));
        Track.Sections = 3;
        session.TrackStatus = QStringLiteral("G");
        session.ElapsedSeconds = 60;
    }

    // A `$S` line of car 7 (transponder 1A) in S1: time of day 10.000 s, section time 1.000 s, field 9 lap 0.
    static QByteArray sectionLine(const std::map<int, QByteArray> &fields = {})
    {
        QList<QByteArray> f{"$S", "N", "1", "RA.1", "7", "1A", "S1", "2710", "3E8", "0"};
        for (const auto &[index, text] : fields)
            f[index] = text;
        return f.join('\xa6');
    }

    static TCompetitorInfo &addCar()
    {
        TCompetitorInfo &c = LiveCompetitors[FindCompetitor(QStringLiteral("7"), -1, true, 26)];
        c.Status = QStringLiteral("Active");
        c.ElapsedTime = 0;
        return c;
    }
};

} // namespace

TEST_F(SectionMessageTest, IgnoredLinesChangeNothing)
{
    const std::map<int, QByteArray> cases[] = {{{1, "R"}}, {{8, "0"}}, {{8, ""}}, {{4, "99"}}};
    addCar();
    for (const auto &fields : cases) {
        const FeedResult result = process(sectionLine(fields));
        EXPECT_EQ(result.code(), 4);
        EXPECT_TRUE(result.error().isEmpty());
    }
    EXPECT_EQ(LiveCompetitors.size(), 1);
    EXPECT_TRUE(car().LapList.isEmpty());
    EXPECT_EQ(rowCount(u"SectionLog"), 0);
}

TEST_F(SectionMessageTest, UnknownCarIsAddedOnlyByFeedVersionOnePointThree)
{
    process(sectionLine());
    EXPECT_TRUE(LiveCompetitors.isEmpty());
    gear.FeedVersion = "1.3";
    process(sectionLine());
    ASSERT_EQ(LiveCompetitors.size(), 1);
    EXPECT_EQ(car().TransponderID, 26);
    EXPECT_EQ(rowCount(u"SectionLog"), 1);
}

// Field 9 is the laps completed; before any car has elapsed time it is the lap itself.
TEST_F(SectionMessageTest, LapIndexFromTheLapField)
{
    struct Case
    {
        double elapsedSeconds;
        QByteArray lapField;
        int lapIndex;
    } const cases[] = {{0, "0", 0}, {60, "0", 1}, {60, "2", 3}, {0, "2", 2}, {60, "x", 5}, {60, "", 5}};
    for (const Case &c : cases) {
        ClearCompetitors();
        addCar().Laps = 4;
        session.ElapsedSeconds = c.elapsedSeconds;
        m_db->table(u"SectionLog").empty();
        process(sectionLine({{9, c.lapField}}));
        ASSERT_GT(car().LapList.size(), c.lapIndex) << c.lapField.constData();
        EXPECT_EQ(car().LapList[c.lapIndex].Sections[0].Lap, c.lapIndex);
        const QList<DbRow> logged = rows(u"SectionLog");
        ASSERT_EQ(logged.size(), 1);
        EXPECT_EQ(logged[0].value(u"Lap").toInt(), c.lapIndex);
    }
}

TEST_F(SectionMessageTest, LapBeyondAnySessionEndsTheMessageWithAnError)
{
    addCar();
    const FeedResult result = process(sectionLine({{9, "FFFF"}}));
    EXPECT_EQ(result.code(), 4);
    EXPECT_FALSE(result.error().isEmpty());
    EXPECT_TRUE(car().LapList.isEmpty());
    EXPECT_EQ(rowCount(u"SectionLog"), 0);
}

TEST_F(SectionMessageTest, FillsTheSectionEntryAndItsRow)
{
    TCompetitorInfo &c = addCar();
    c.Driver = QStringLiteral("Ann Driver");
    c.GapOnTrack = 800;
    c.PriorCar = QStringLiteral("12");
    c.PushToPass = 9;
    session.StartTime = 4000;
    session.StartDate = 46000;
    session.StartDateTime = 46000.0 + 4000.0 / 86400000.0;
    process(sectionLine());

    ASSERT_EQ(c.LapList.size(), 2);
    ASSERT_EQ(c.LapList[1].Sections.size(), 3);
    const TSectionTimes &e = c.LapList[1].Sections[0];
    EXPECT_EQ(e.Section, QStringLiteral("S1"));
    EXPECT_EQ(e.Lap, 1);
    EXPECT_EQ(e.TOD, 10000);
    EXPECT_EQ(e.SectionTime, 1000);
    EXPECT_EQ(e.ElapsedTime, 6000);
    EXPECT_EQ(e.StartTime, 9000);
    EXPECT_EQ(e.EndTime, 10000);
    // Stamped with its times of day on the session's date, the start's time of day not counted twice (issue
    // 182).
    EXPECT_DOUBLE_EQ(e.StartStamp, 46000.0 + 9000.0 / 86400000.0);
    EXPECT_DOUBLE_EQ(e.EndStamp, 46000.0 + 10000.0 / 86400000.0);
    EXPECT_EQ(e.Status, QStringLiteral("T"));
    EXPECT_EQ(e.TrackStatus, QStringLiteral("G"));
    EXPECT_EQ(e.GapOnTrack, 800);
    EXPECT_EQ(e.PriorCar, QStringLiteral("12"));
    EXPECT_EQ(e.OT_Remain, 9);
    EXPECT_EQ(c.MinimumGap, 800);
    EXPECT_EQ(c.LapInfoText, QStringLiteral("12"));
    EXPECT_EQ(c.BestSections.Sections[0].SectionTime, 1000);
    EXPECT_EQ(TheoreticalBestLap.Sections[0].Section, QStringLiteral("7"));
    EXPECT_TRUE(Track.SectionList[0].Active);
    EXPECT_DOUBLE_EQ(c.Telemetry.SectionSpeedFactor, 1.0);
    EXPECT_EQ(c.BestSectionsToOptimal.Sections.size(), 3);

    const QList<DbRow> logged = rows(u"SectionLog");
    ASSERT_EQ(logged.size(), 1);
    const DbRow &row = logged[0];
    EXPECT_EQ(row.value(u"SessionCode").toString(), QStringLiteral("RA.1"));
    EXPECT_EQ(row.value(u"Driver").toString(), QStringLiteral("Ann Driver"));
    EXPECT_EQ(row.value(u"TransponderID").toInt(), 26);
    EXPECT_EQ(row.value(u"Section").toString(), QStringLiteral("S1"));
    EXPECT_EQ(row.value(u"ElapsedTime").toLongLong(), 6000);
    EXPECT_EQ(row.value(u"TOD").toLongLong(), 10000);
    EXPECT_EQ(row.value(u"SectionTime").toInt(), 1000);
    EXPECT_EQ(row.value(u"Status").toString(), QStringLiteral("Active"));
    EXPECT_EQ(row.value(u"GapOnTrack").toInt(), 800);
}

// Every lap of a long race keeps an entry per section: the entry takes the track section's name, not a copy.
TEST_F(SectionMessageTest, EntrySharesTheTrackSectionsName_Issue164)
{
    const TCompetitorInfo &c = addCar();
    process(sectionLine());
    const TSectionTimes &e = c.LapList[1].Sections[0];
    EXPECT_EQ(e.Section, QStringLiteral("S1"));
    EXPECT_EQ(e.Section.constData(), Track.SectionList[0].Name.constData());
}

// The timing system resends lines: the same key edits its row; a time of day before the start logs 0.
TEST_F(SectionMessageTest, RepeatedLineEditsItsRow)
{
    addCar();
    session.StartTime = 20000;
    process(sectionLine());
    process(sectionLine());
    const QList<DbRow> logged = rows(u"SectionLog");
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].value(u"ElapsedTime").toLongLong(), 0);
}

TEST_F(SectionMessageTest, UnknownSectionStillWritesItsRowAndDeltas)
{
    TCompetitorInfo &c = addCar();
    process(sectionLine({{6, "ZZ"}}));
    EXPECT_TRUE(c.LapList.isEmpty());
    const QList<DbRow> logged = rows(u"SectionLog");
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].value(u"Lap").toInt(), 1);
    EXPECT_EQ(c.BestSectionsToOptimal.Sections.size(), 3);
}

TEST_F(SectionMessageTest, RaceCarBeforeTheControlLineTakesTheTimeOfDay)
{
    TCompetitorInfo &c = addCar();
    c.ElapsedTime = -1;
    session.RunType = QStringLiteral("r");
    process(sectionLine());
    EXPECT_EQ(crossingStatusText, QStringLiteral("not crossed S/F yet"));
    EXPECT_EQ(c.TOD, 10000);
}

// A section ending at the control line, crossed last, teaches the start time once; after a red flag a
// changed difference moves the offset instead.
TEST_F(SectionMessageTest, StartTimeIsLearntOnceAndTheOffsetOnlyAfterRed)
{
    TCompetitorInfo &c = addCar();
    c.ElapsedTime = 5000;
    c.Telemetry.LastLine = QStringLiteral("SF");
    session.TrackStatus = QStringLiteral("U");
    process(sectionLine({{6, "S2"}}));
    EXPECT_EQ(session.StartTime, 0);

    session.TrackStatus = QStringLiteral("G");
    process(sectionLine({{6, "S2"}}));
    EXPECT_EQ(session.StartTime, 5000);
    EXPECT_EQ(c.TOD, 10000);

    process(sectionLine({{6, "S2"}, {7, "4E20"}}));
    EXPECT_EQ(session.StartTime, 5000);
    EXPECT_EQ(session.ElapsedOffset, 0);

    session.RedSeconds = 30;
    process(sectionLine({{6, "S2"}, {7, "4E20"}}));
    EXPECT_EQ(session.StartTime, 5000);
    EXPECT_EQ(session.ElapsedOffset, 10000);
}

TEST_F(SectionMessageTest, PitLaneSectionRecordsAPassage)
{
    TCompetitorInfo &c = addCar();
    process(sectionLine({{6, "L2"}, {8, "4E20"}}));
    ASSERT_EQ(c.PitStopList.size(), 1);
    EXPECT_EQ(c.PitStopList[0].SectionTime, 20000);
    EXPECT_EQ(c.LastPitLap, 1);

    session.TrackStatus = QStringLiteral("K");
    process(sectionLine({{6, "L2"}, {8, "4E20"}, {9, "3"}}));
    EXPECT_EQ(c.PitStopList.size(), 1);
}

// Lap counts a broken file could bring before the loads checked them: a section message neither reads
// outside the lap list nor walks laps the list does not hold.
TEST_F(SectionMessageTest, Issue129LapCountOutsideTheLapListIsNeverAnIndex)
{
    for (const int laps : {-5, 2000000000}) {
        DecoderFixture::reset();
        SetUp();
        TCompetitorInfo &c = addCar();
        c.LapList.setLength(3);
        c.LapList[1].Sections.setLength(3);
        // A refuelling stop after the pit-in line under green: the fuel step would reset the lap Laps.
        c.LapList[1].Crossings.setLength(1);
        c.LapList[1].Crossings[0].TrackStatus = QStringLiteral("G");
        PitLaneStartIndex = 0;
        c.Laps = laps;
        EXPECT_EQ(process(sectionLine({{6, "L2"}, {8, "4E20"}})).kind(), Kind::SectionTime) << laps;
        EXPECT_EQ(process(sectionLine()).kind(), Kind::SectionTime) << laps;
        EXPECT_EQ(c.LapList[1].Sections[0].SectionTime, 1000) << laps;
        EXPECT_EQ(c.LastPitLap, 1) << laps;
    }
    PitLaneStartIndex = -1;
}

// The simulator's race decoded with line crossings off: only the section messages write SectionLog, one
// row per distinct key with the line's time of day and section time.
TEST_F(SectionMessageTest, SimulatorRaceLogsOneRowPerSectionKey)
{
    DecoderFixture::reset();
    gear.OptionBoxes.setChecked(FeedOption::LineCrossing, false);

    using Key = std::tuple<QString, QString, int, QString, int, int>;
    std::map<Key, std::pair<qint64, int>> expected;
    QByteArray lastLine;
    for (const QByteArray &line : recordedRaceLines()) {
        process(line);
        if (!line.startsWith("$S"))
            continue;
        const QList<QByteArray> f = line.split('\xa6');
        const int lap = f[9].toInt(nullptr, 16) + (session.ElapsedSeconds > 0 ? 1 : 0);
        const int time = f[8].toInt(nullptr, 16);
        expected[{QString::fromLatin1(f[3]), QString::fromLatin1(f[4]), f[5].toInt(nullptr, 16),
                  QString::fromLatin1(f[6]), lap, time}] = {f[7].toLongLong(nullptr, 16), time};
        lastLine = line;
    }
    ASSERT_GT(expected.size(), 20u);

    std::map<Key, std::pair<qint64, int>> logged;
    for (const DbRow &row : rows(u"SectionLog")) {
        const Key key{row.value(u"SessionCode").toString(),
                      row.value(u"Number").toString(),
                      row.value(u"TransponderID").toInt(),
                      row.value(u"Section").toString(),
                      row.value(u"Lap").toInt(),
                      row.value(u"SectionTime").toInt()};
        EXPECT_FALSE(logged.contains(key)) << "two rows for one key";
        logged[key] = {row.value(u"TOD").toLongLong(), row.value(u"SectionTime").toInt()};
    }
    EXPECT_EQ(logged, expected);

    const qint64 before = rowCount(u"SectionLog");
    process(lastLine);
    EXPECT_EQ(rowCount(u"SectionLog"), before);
}
