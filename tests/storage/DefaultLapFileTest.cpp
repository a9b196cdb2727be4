/*
 * Checks which lap SaveDefaultLapFile picks for a track's default lap file and what it writes
 * there. SetUp puts a track and a race leader, who also leads class GT, into the global session
 * model; the tests adjust that model, save, and read the file back. The team car's fast lap comes
 * before the leader's, and the reference lap comes last. The final test loads the saved file into
 * the model again through BuildTrackSections.
 */
#include "storage/DefaultLapFile.h"

#include "platform/IniFile.h"
#include "session/TrackFixtures.h"
#include "session/TrackModel.h"
#include "session/TrackReference.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace trackfixtures;

namespace {

// A fast lap ending at `end` after `lapTime`, with the given section times and line crossings.
TLapTimes fastLap(qint64 lapTime, qint64 end, std::initializer_list<std::pair<const char *, qint64>> sections,
                  std::initializer_list<qint64> crossings)
{
    TLapTimes lap;
    lap.LapTime = lapTime;
    lap.ElapsedTime = end;
    for (const auto &[name, time] : sections) {
        TSectionTimes entry;
        entry.Section = QString::fromLatin1(name);
        entry.SectionTime = time;
        entry.Lap = 4;
        lap.Sections.append(entry);
    }
    for (qint64 elapsed : crossings) {
        TCrossingInfo crossing;
        crossing.ElapsedTime = elapsed;
        lap.Crossings.append(crossing);
    }
    return lap;
}

class DefaultLapFileTest : public TrackTest
{
protected:
    void SetUp() override
    {
        TrackTest::SetUp();
        // The sections of 0.75 and 1.25 fill the track length of 2.0. T1 ends S1, and its 1207.008
        // is 0.75 miles in metres (0.75 * 1609.344).
        Track = track(2.0,
                      {section(QStringLiteral("S1"), QStringLiteral("SF"), QStringLiteral("T1"), 0.75),
                       section(QStringLiteral("S2"), QStringLiteral("T1"), QStringLiteral("SF"), 1.25)},
                      {line(QStringLiteral("SF"), 0), line(QStringLiteral("T1"), 1207.008)});
        TCompetitorInfo leader;
        leader.Number = QStringLiteral("1");
        // The numbers agree: the lap starts at 990000 - 90000 = 900000, its first crossing, and T1
        // follows 35000 later, the time of S1.
        leader.FastLapTimes = fastLap(90000, 990000, {{"S1", 35000}, {"S2", 55000}}, {900000, 935000});
        LiveCompetitors.append(leader);
        // Race order counts from slot 1, whose entry points at index 0 of LiveCompetitors. A list
        // with slot 0 alone names no leader.
        ResultsOrder = TArrayOfScoreboard{TScoreboard{}, TScoreboard{}};
        ResultsOrder[1].Index = 0;
        TClassLeader gt;
        gt.Class = QStringLiteral("GT");
        gt.LeaderIndex = 0;
        ClassLeaders.append(gt);
    }

    IniFile written() const { return IniFile(DefaultLapFileName(Track.TrackName), IniFile::Mode::InMemory); }
};

TEST_F(DefaultLapFileTest, TeamCarLapWithOneCrossingPerLineIsChosen)
{
    TeamCar.Number = QStringLiteral("7");
    TeamCar.FastLapTimes = fastLap(100000, 500000, {{"S1", 40000}, {"S2", 60000}}, {400000, 440000});

    ASSERT_TRUE(SaveDefaultLapFile());

    const IniFile file = written();
    EXPECT_EQ(file.readString(QStringLiteral("S1"), QStringLiteral("Name")), QStringLiteral("S1"));
    EXPECT_DOUBLE_EQ(file.readFloat(QStringLiteral("S1"), QStringLiteral("Length")), 0.75);
    EXPECT_EQ(file.readInteger(QStringLiteral("S1"), QStringLiteral("SectionTime")), 40000);
    EXPECT_EQ(file.readInteger(QStringLiteral("S1"), QStringLiteral("Lap")), 4);
    EXPECT_EQ(file.readInteger(QStringLiteral("S2"), QStringLiteral("GT")), 55000); // the class leader's
    EXPECT_EQ(file.readInteger(QStringLiteral("T1"), QStringLiteral("TimeToLine")), 40000);
    EXPECT_EQ(file.readInteger(QStringLiteral("T1"), QStringLiteral("GT")), 35000);
    EXPECT_EQ(file.readString(QStringLiteral("SF"), QStringLiteral("Name")), QStringLiteral("SF"));
}

TEST_F(DefaultLapFileTest, LeaderLapWhenTheTeamCarLapDoesNotFitTheTrack)
{
    TeamCar.Number = QStringLiteral("7");
    // One crossing for a track with two lines: the lap is passed over although its section times
    // are complete.
    TeamCar.FastLapTimes = fastLap(100000, 500000, {{"S1", 40000}, {"S2", 60000}}, {400000});

    ASSERT_TRUE(SaveDefaultLapFile());

    EXPECT_EQ(written().readInteger(QStringLiteral("S1"), QStringLiteral("SectionTime")), 35000);
}

TEST_F(DefaultLapFileTest, ReferenceLapWithoutTeamCarOrRaceOrder)
{
    ResultsOrder = TArrayOfScoreboard{TScoreboard{}};
    // With no team car and no leader to choose, this lap is used. Its S1 time of 0 counts as no
    // time, and without crossings T1 gets no TimeToLine. ClassLeaders is unchanged, so GT times
    // are still written.
    ReferenceLap = fastLap(0, 0, {{"S1", 0}, {"S2", 61000}}, {});

    ASSERT_TRUE(SaveDefaultLapFile());

    const IniFile file = written();
    EXPECT_EQ(file.readInteger(QStringLiteral("S2"), QStringLiteral("SectionTime")), 61000);
    // No chosen time in S1: only the class key goes there.
    EXPECT_FALSE(file.valueExists(QStringLiteral("S1"), QStringLiteral("SectionTime")));
    EXPECT_FALSE(file.valueExists(QStringLiteral("S1"), QStringLiteral("Name")));
    EXPECT_EQ(file.readInteger(QStringLiteral("S1"), QStringLiteral("GT")), 35000);
    EXPECT_FALSE(file.valueExists(QStringLiteral("T1"), QStringLiteral("TimeToLine")));
}

TEST_F(DefaultLapFileTest, WritingTwiceGivesTheSameFileAndKeepsOtherKeys)
{
    {
        // S9 is no section of this track, so its key survives only if saving updates the existing
        // file instead of starting afresh.
        IniFile old(DefaultLapFileName(Track.TrackName), IniFile::Mode::InMemory);
        old.writeInteger(QStringLiteral("S9"), QStringLiteral("SectionTime"), 12345);
        ASSERT_TRUE(old.flush());
    }
    ASSERT_TRUE(SaveDefaultLapFile());
    QFile file(DefaultLapFileName(Track.TrackName));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray first = file.readAll();
    file.close();

    ASSERT_TRUE(SaveDefaultLapFile());

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), first);
    EXPECT_EQ(written().readInteger(QStringLiteral("S9"), QStringLiteral("SectionTime")), 12345);
}

TEST_F(DefaultLapFileTest, TrackNameFromTheFeedCannotLeaveTheDataFolderIssue7)
{
    // Each slash becomes an underscore while the dots stay, leaving one file name without a folder
    // part.
    Track.TrackName = QStringLiteral("../Road/Course");

    ASSERT_TRUE(SaveDefaultLapFile());

    EXPECT_TRUE(QFile::exists(filePath(QStringLiteral(".._Road_Course_DefaultLap.lap"))));
}

TEST_F(DefaultLapFileTest, TimeBeyond32BitsWritesNothing)
{
    // 2^40 is 1099511627776, above the 32-bit limit of 2147483647. It sits in S2, and the valid S1
    // before it must not leave a partly written file.
    LiveCompetitors[0].FastLapTimes.Sections[1].SectionTime = qint64(1) << 40;
    QString error;

    EXPECT_FALSE(SaveDefaultLapFile(&error));

    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(DefaultLapFileName(Track.TrackName)));
}

TEST_F(DefaultLapFileTest, RebuildReadsWhatWasWritten)
{
    ASSERT_TRUE(SaveDefaultLapFile());
    LiveSessionInfo.TicksPerMs = 1;

    // Fills both the overall and the class reference laps from the file. Crossing 1 is T1, held as
    // 35000 from the lap start, not as the leader's 935000.
    BuildTrackSections(Track);

    EXPECT_EQ(ReferenceLap.Sections[sectionIndex(Track, QStringLiteral("S2"))].SectionTime, 55000);
    EXPECT_EQ(
        ClassLeaders[0].ClassReferenceLap.Sections[sectionIndex(Track, QStringLiteral("S1"))].SectionTime,
        35000);
    EXPECT_EQ(ReferenceLap.Crossings[1].ElapsedTime, 35000);
}

} // namespace
