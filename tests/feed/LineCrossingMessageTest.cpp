#include "LineCrossingFixture.h"
#include "session/CrossingRows.h"
#include "storage/DbCrossingRows.h"

#include <tuple>

namespace {

using Kind = FeedResult::Kind;

TEST_F(LineCrossingTest, SessionCodeOfTheRowFollowsTheCodeRule)
{
    const struct
    {
        QByteArray code;
        QString expected;
    } cases[] = {{"1.R", "1.R"}, {"R1", "RA.1"}, {"ABCDEF", "RA.1"}, {"", "RA.1"}};
    for (const auto &c : cases)
        process(crossing("5", "T1", 1000, "G", "T", "1A", c.code));
    const QList<DbRow> logged = crossingRows();
    ASSERT_EQ(logged.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(logged[i].value(u"SessionCode").toString(), cases[i].expected) << i;
}

TEST_F(LineCrossingTest, CrossingTimeIsTicksOrADateTimeStamp)
{
    // The feed clock of the last heartbeat is 20 s past 15:10; a stamp is taken to within a minute of it.
    session.TimeOfDay = StartDateTime + (10 * 60 + 20) / 86400.0;
    const auto stamp = [](double secondsAfterStart) {
        const double microseconds = (StartDateTime - 25569) * 86400e6 + secondsAfterStart * 1e6 + 500;
        return QByteArray::number(qint64(microseconds), 16);
    };
    const struct
    {
        QByteArray transponder;
        QByteArray time;
        qint64 elapsed;
    } cases[] = {
        {"1A", "00012345", 0x12345},      // 8 characters: ticks
        {"1A", "000012345", 0},           // 9 characters: a stamp of 1970, far off the feed clock
        {"-1", stamp(605), 605000},       // no transponder: a stamp at 15:10:05
        {"1A", stamp(620 + 190), 630000}, // 3 min 10 s ahead of the feed clock: moved back 3 min
        {"1A", "XYZ", 0},
    };
    for (const auto &c : cases) {
        QList<QByteArray> f{"$L", "N", "1", "RA.1", "5", c.transponder, "T1", "1", c.time, "G", "T"};
        EXPECT_EQ(process(f.join('\xa6')).kind(), Kind::LineCrossed);
    }
    const QList<DbRow> logged = crossingRows();
    ASSERT_EQ(logged.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(logged[i].value(u"ElapsedTime").toLongLong(), cases[i].elapsed) << i;
}

TEST_F(LineCrossingTest, EmptyCrossingStatusFollowsTheTimelineName)
{
    process(crossing("5", "PO", 1000, "G", ""));
    process(crossing("5", "SF", 2000, "G", ""));
    const QList<DbRow> logged = crossingRows();
    ASSERT_EQ(logged.size(), 2);
    EXPECT_EQ(logged[0].value(u"CrossingStatus").toString(), "P");
    EXPECT_EQ(logged[1].value(u"CrossingStatus").toString(), "T");
}

TEST_F(LineCrossingTest, UnknownTimelineStillAddsTheCar)
{
    const FeedResult result = cross("5", "XX", 1000);
    EXPECT_EQ(result.kind(), Kind::UnknownCrossing);
    EXPECT_EQ(result.code(), 999);
    EXPECT_EQ(LiveCompetitors.size(), 1);
    EXPECT_TRUE(crossingRows().isEmpty());

    const FeedResult known = cross("7", "T1", 2000);
    EXPECT_EQ(known.code(), 1001);
}

TEST_F(LineCrossingTest, TwoCarsOfOneNumberGoToTheOneInAQualifyingRun)
{
    for (const QString &run : {QStringLiteral("Qualifying"), QStringLiteral("Brambo Qualifying")}) {
        DecoderFixture::reset();
        SetUp();
        session.RunName = run;
        const int first = FindCompetitor(QStringLiteral("12"), -1, true, 0x1A);
        const int second = FindCompetitor(QStringLiteral("12"), -1, true, 0x1B);
        LiveCompetitors[first].QStatus = QStringLiteral("Qualifying");
        const FeedResult result = process(crossing("12", "T1", 1000, "G", "T", ""));
        EXPECT_EQ(result.competitorIndex(), run == QLatin1String("Qualifying") ? first : second)
            << run.toStdString();
    }
}

TEST_F(LineCrossingTest, GapOnTrackToTheCarThatCrossedBefore)
{
    cross("5", "T1", 100000);
    cross("7", "T1", 100900);
    EXPECT_EQ(car("7").GapOnTrack, 900);
    EXPECT_EQ(car("7").PriorCar, "5");

    cross("9", "T1", 100500); // after a later crossing of the same line
    EXPECT_EQ(car("9").GapOnTrack, 0);
    EXPECT_EQ(car("9").PriorCar, "");
    const TTimeLine &t1 = Track.TimeLines[line("T1")];
    EXPECT_EQ(t1.LastElapsedTime, 100900);
    EXPECT_EQ(t1.LastNumber, "9");
    ASSERT_EQ(traces.size(), 1);
    EXPECT_EQ(traces[0], "Negative GapOnTrack: #9 LAP:0 TL:T1 Previous Time:100900 Current Time:100500");
    EXPECT_EQ(crossingRows().last().value(u"GapOnTrack").toInt(), 0);
}

// Every crossing of a long race is kept in its lap and its line's list: the texts it repeats from the model
// take the model's own characters instead of a copy each.
TEST_F(LineCrossingTest, CrossingSharesTheCarNumberLineNameAndFlagItMatches_Issue164)
{
    cross("5", "T1", 100000);
    const TCompetitorInfo &c = car("5");
    const TCrossingInfo &kept = c.LapList[c.CrossingLap].Crossings[line("T1")];
    EXPECT_EQ(kept.Number, "5");
    EXPECT_EQ(kept.Number.constData(), c.Number.constData());
    EXPECT_EQ(kept.TimeLine.constData(), Track.TimeLines[line("T1")].Name.constData());
    EXPECT_EQ(kept.TrackStatus.constData(), session.TrackStatus.constData());
    const TCrossingInfo &listed = TimelineCrossings[line("T1")].Crossings[1];
    EXPECT_EQ(listed.Number.constData(), c.Number.constData());

    cross("5", "T3", 101000, "Y"); // a flag the session does not show keeps its own text
    EXPECT_EQ(c.LapList[c.CrossingLap].Crossings[line("T3")].TrackStatus, "Y");
}

TEST_F(LineCrossingTest, PitLineGapCountsOnlyInARace)
{
    Track.TimeLines[line("PO")].Pit = true;
    for (const char *runType : {"P", "R"}) {
        for (TTimeLine &l : Track.TimeLines)
            l.LastElapsedTime = 0;
        session.RunType = QString::fromLatin1(runType);
        car("7").GapOnTrack = 1234;
        cross("5", "PO", 100000);
        cross("7", "PO", 100400);
        EXPECT_EQ(car("7").GapOnTrack, session.RunType == "R" ? 400 : 1234) << runType;
    }
}

TEST_F(LineCrossingTest, SmallestGapOnTheTowTimelines)
{
    TowTimeLines = QStringLiteral(",SF,SFT,T1,");
    const struct
    {
        const char *timeline;
        int before;
        int after;
    } cases[] = {{"T3", 900, 900}, {"T1", 900, 700}, {"T1", 0, 700}, {"T1", 500, 500}};
    qint64 t = 100000;
    for (const auto &c : cases) {
        cross("5", c.timeline, t);
        car("7").MinGapOnStraights = c.before;
        cross("7", c.timeline, t + 700);
        EXPECT_EQ(car("7").MinGapOnStraights, c.after) << c.timeline << " " << c.before;
        t += 100000;
    }
}

TEST_F(LineCrossingTest, LostDistanceOfTheLastLineBeforeTheControlLine)
{
    setTimelines({{"SF", 0}, {"T1", 1200}, {"FS", 0}});
    TCompetitorInfo &c = car("5");
    c.Telemetry.LastTimeLineIndex = line("FS");
    cross("5", "SF", 100000);
    EXPECT_DOUBLE_EQ(Track.TimeLines[line("FS")].LapDistance, 1.5 * 1609.344 - 10);
}

TEST_F(LineCrossingTest, LateCrossingJoinsItsLapAndTheFlagOfItsTime)
{
    for (const auto &[elapsed, flag] : {std::pair{0, "G"}, std::pair{40000, "Y"}, std::pair{80000, "G"}}) {
        TFlagInfo period;
        period.ElapsedTime = elapsed;
        period.TrackStatus = QString::fromLatin1(flag);
        FlagPeriods.append(period);
    }
    session.ElapsedSeconds = 120;
    session.TimeOfDay = StartDateTime + 50 / 86400.0;
    const auto prepare = [this] {
        TCompetitorInfo &c = car("5");
        c.LapList.setLength(6);
        c.LapList[2].ElapsedTime = 45000;
        c.LapList[3].ElapsedTime = 60000;
        c.CrossingLap = 4;
        c.LastLineTime = 90000;
    };
    prepare();
    process(crossing("5", "T1", 50000));
    // With no transponder the time is a stamp (here of the same 50 s), and the crossing is never late.
    prepare();
    const qint64 stamp = qint64((StartDateTime - 25569) * 86400e6 + 50e6 + 500);
    process(crossing("5", "T1", stamp, "G", "T", "-1"));

    const QList<DbRow> logged = crossingRows();
    ASSERT_EQ(logged.size(), 2);
    EXPECT_EQ(logged[0].value(u"Lap").toInt(), 3);
    EXPECT_EQ(logged[0].value(u"TrackStatus").toString(), "Y");
    EXPECT_EQ(logged[1].value(u"ElapsedTime").toLongLong(), 50000);
    EXPECT_EQ(logged[1].value(u"Lap").toInt(), 4);
    EXPECT_EQ(logged[1].value(u"TrackStatus").toString(), "G");
}

// A crossing that arrives after the car's next lap began is stored in its own lap, and its sections open
// and close there: here the intermediate line of lap 1 comes in after the car completed that lap.
TEST_F(LineCrossingTest, Issue129LateCrossingIsTimedInTheLapItIsStoredIn)
{
    setTimelines({{"SF", 0}, {"TS", 300}, {"TE", 500}, {"I1", 1000}, {"I2", 2000}, {"SFP", 0}});
    for (const auto &[name, start, end] : {std::tuple{"S1", "SF", "I1"}, std::tuple{"S2", "I1", "I2"},
                                           std::tuple{"S3", "I2", "SF"}, std::tuple{"TRAP", "TS", "TE"}}) {
        TSectionData section;
        section.Name = QString::fromLatin1(name);
        section.Start = QString::fromLatin1(start);
        section.End = QString::fromLatin1(end);
        section.Type = QStringLiteral("S");
        section.Length = 0.25;
        section.Active = 1;
        Track.SectionList.append(section);
    }
    session.StartTime = 36000000; // 10:00: section times run on the crossings' times of day
    DbSectionLogRows sectionRows(m_db->connection());
    SectionLogTable = &sectionRows;
    for (const auto &[line, elapsed] :
         {std::pair{"SF", 10000}, std::pair{"TS", 13000}, std::pair{"TE", 14000}, std::pair{"I2", 40000},
          std::pair{"SF", 60000}})
        cross("5", line, elapsed);
    process(feed("$C|N|1|RA.1|1|5|1A|1|EA60|C350|T|C350|1|0|0|0|0|1|C350|Active|G|0|0|1|0|Ann Driver|0"));
    EXPECT_EQ(cross("5", "I1", 25000).kind(), Kind::LineCrossed);
    SectionLogTable = nullptr;

    const TCompetitorInfo &c = car("5");
    EXPECT_EQ(c.LapList[1].Crossings[line("I1")].ElapsedTime, 25000);
    EXPECT_EQ(c.LapList[1].Sections[0].SectionTime, 15000);
    EXPECT_EQ(c.LapList[1].Sections[3].SectionTime, 1000);
    QList<DbRow> firstSection = rows(u"SectionLog");
    firstSection.removeIf([](const DbRow &row) { return row.value(u"Section").toString() != u"S1"; });
    ASSERT_EQ(firstSection.size(), 1);
    EXPECT_EQ(firstSection[0].value(u"Lap").toInt(), 1);
    EXPECT_EQ(firstSection[0].value(u"SectionTime").toLongLong(), 15000);
}

// A late crossing is timed in its own lap but leaves the car's latest line where its later crossings put
// it: the running order and the map's position estimate go from that line (issue 145).
TEST_F(LineCrossingTest, Issue145LateCrossingLeavesTheCarsLatestLine)
{
    setTimelines({{"SF", 0}, {"I1", 1000}, {"I2", 2000}, {"SFP", 0}});
    for (const auto &[name, start, end] :
         {std::tuple{"S1", "SF", "I1"}, std::tuple{"S2", "I1", "I2"}, std::tuple{"S3", "I2", "SF"}}) {
        TSectionData section;
        section.Name = QString::fromLatin1(name);
        section.Start = QString::fromLatin1(start);
        section.End = QString::fromLatin1(end);
        section.Type = QStringLiteral("S");
        section.Length = 0.6;
        section.Active = 1;
        Track.SectionList.append(section);
    }
    session.StartTime = 36000000;
    for (const auto &[line, elapsed] :
         {std::pair{"SF", 10000}, std::pair{"I2", 40000}, std::pair{"SF", 60000}})
        cross("5", line, elapsed);
    process(feed("$C|N|1|RA.1|1|5|1A|1|EA60|C350|T|C350|1|0|0|0|0|1|C350|Active|G|0|0|1|0|Ann Driver|0"));
    const TTelemetryData before = car("5").Telemetry;
    ASSERT_EQ(before.LastLine, QStringLiteral("SF"));

    EXPECT_EQ(cross("5", "I1", 25000).kind(), Kind::LineCrossed);
    const TCompetitorInfo &c = car("5");
    EXPECT_EQ(c.Telemetry.LastLine, QStringLiteral("SF"));
    EXPECT_EQ(c.Telemetry.LastTimeLineIndex, before.LastTimeLineIndex);
    EXPECT_EQ(c.Telemetry.LastCrossingTime, 60000);
    EXPECT_EQ(c.Telemetry.LastLineDistance, before.LastLineDistance);
    EXPECT_EQ(c.Telemetry.CurrentSection, before.CurrentSection);
    EXPECT_EQ(c.LapList[1].Crossings[line("I1")].ElapsedTime, 25000); // stored and timed in its lap
    EXPECT_EQ(c.LapList[1].Sections[0].SectionTime, 15000);

    // The next crossing in order moves the line on as always.
    cross("5", "I1", 85000);
    EXPECT_EQ(car("5").Telemetry.LastLine, QStringLiteral("I1"));
}

// The flag periods begin when their messages arrive: a crossing that comes in late takes the flag in force
// when it was made, not the newest one.
TEST_F(LineCrossingTest, Issue129LateCrossingTakesTheFlagOfItsTimeFromTheFlagMessages)
{
    session.ElapsedSeconds = 20;
    process(feed("$F|N|1|RA.1|G||0|0|0|0|0"));
    session.ElapsedSeconds = 80;
    process(feed("$F|N|2|RA.1|Y||0|0|0|0|0"));
    ASSERT_EQ(FlagPeriods.size(), 2);
    EXPECT_EQ(FlagPeriods[0].ElapsedTime, 20000);
    EXPECT_EQ(FlagPeriods[1].ElapsedTime, 80000);

    session.ElapsedSeconds = 120;
    TCompetitorInfo &c = car("5");
    c.LapList.setLength(6);
    c.LapList[2].ElapsedTime = 45000;
    c.LapList[3].ElapsedTime = 60000;
    c.CrossingLap = 4;
    c.LastLineTime = 90000;
    process(crossing("5", "T1", 50000, "Y"));
    const QList<DbRow> logged = crossingRows();
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].value(u"Lap").toInt(), 3);
    EXPECT_EQ(logged[0].value(u"TrackStatus").toString(), "G");
}

TEST_F(LineCrossingTest, LapBeyondWhatASessionHoldsFailsTheMessage)
{
    car("5").CrossingLap = LineCrossing::MaxLaps + 1;
    EXPECT_EQ(cross("5", "T1", 1000).kind(), Kind::EndPass);
    EXPECT_TRUE(car("5").LapList.isEmpty());
}

} // namespace
