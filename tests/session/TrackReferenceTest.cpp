/*
 * Checks what BuildTrackSections prepares around the layout: reference laps overall and per class,
 * default times, aliases and label positions from files, control line and pit lane indexes, and
 * the records of cars already in the model. The tests fill the globals and files first, because
 * the build reads them, and then look up each result through the new index of its section or line.
 * Section records run parallel to the section list and crossings to the timelines, so a moved
 * section must take its times along. The name of the default lap file is tested separately.
 */
#include "session/TrackReference.h"

#include "common/Units.h"
#include "platform/IniFile.h"
#include "session/TrackFixtures.h"
#include "session/TrackModel.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace trackfixtures;

namespace {

// S1, S2 and S3 cover the two-mile lap with 0.5 + 1.0 + 0.5 miles. The trap T1 and the pit lane L2
// lie beside them and must not add to a lap time. T1 is also the name of a line, which is no
// conflict because the two lists are searched separately.
TTrackData threeSectionTrack()
{
    return track(2.0,
                 {section(QStringLiteral("S1"), QStringLiteral("SF"), QStringLiteral("T1"), 0.5),
                  section(QStringLiteral("S2"), QStringLiteral("T1"), QStringLiteral("T2"), 1.0),
                  section(QStringLiteral("S3"), QStringLiteral("T2"), QStringLiteral("SF"), 0.5),
                  section(QStringLiteral("T1"), QStringLiteral("T1"), QStringLiteral("T1T"), 0.05),
                  section(QStringLiteral("L2"), QStringLiteral("PI"), QStringLiteral("PO"), 0.3)},
                 {line(QStringLiteral("SF"), 0), line(QStringLiteral("T1")), line(QStringLiteral("T1T")),
                  line(QStringLiteral("T2")), line(QStringLiteral("PI")), line(QStringLiteral("PO"))});
}

class TrackReferenceTest : public TrackTest
{
protected:
    void SetUp() override
    {
        // The base class resets the globals, so the tick rate is set after it. With one tick per
        // millisecond the times below can be read as milliseconds.
        TrackTest::SetUp();
        LiveSessionInfo.TicksPerMs = 1;
    }
};

TEST_F(TrackReferenceTest, WithoutDefaultLapFileReferenceTimesAreAt50Mph)
{
    TClassLeader gt;
    gt.Class = QStringLiteral("GT");
    // The class leader has to be in the model before the build, which fills the reference lap of
    // each class found there.
    ClassLeaders.append(gt);
    TTrackData t = threeSectionTrack();

    BuildTrackSections(t);

    const int s1 = sectionIndex(t, QStringLiteral("S1"));
    const int s2 = sectionIndex(t, QStringLiteral("S2"));
    EXPECT_EQ(ReferenceLap.Sections[s1].SectionTime, 36000); // half a mile at 50 mph
    // One mile at 50 mph takes 1/50 hour, which is 72 seconds. With S1 and S3 at 36 seconds each
    // the lap comes to 144 seconds.
    EXPECT_EQ(ReferenceLap.Sections[s2].SectionTime, 72000);
    EXPECT_EQ(ReferenceLap.Sections[s1].Lap, -1);
    EXPECT_EQ(ReferenceLap.LapTime, 144000); // the "S" sections only: the trap and pit lane add nothing
    EXPECT_EQ(IdealLap.Sections[s2].SectionTime, 72000);
    EXPECT_EQ(SectionDefaults[s1].SectionTime, 7200); // at 250 mph
    EXPECT_EQ(ClassLeaders[0].ClassReferenceLap.Sections[s2].SectionTime, 72000);
    EXPECT_EQ(ClassLeaders[0].ClassReferenceLap.LapTime, 144000);
    // Crossings has one entry for each timeline, including those the build added. The times to the
    // lines stay 0 here, since only a default lap file supplies them.
    ASSERT_EQ(ReferenceLap.Crossings.size(), t.TimeLines.size());
    for (const TCrossingInfo &crossing : ReferenceLap.Crossings)
        EXPECT_EQ(crossing.ElapsedTime, 0);
    EXPECT_EQ(t.MinimumLapTime, 28800); // two miles at 250 mph
}

TEST_F(TrackReferenceTest, DefaultLapFileAndTrackDefinitionSeedTheTrack)
{
    TClassLeader gt;
    gt.Class = QStringLiteral("GT");
    ClassLeaders.append(gt);
    {
        // Both files have to be on disk before the build reads them. The flushes are asserted, so
        // a failed write is reported here and not as a wrong time further down.
        IniFile lap(DefaultLapFileName(QStringLiteral("Fixture")), IniFile::Mode::InMemory);
        lap.writeInteger(QStringLiteral("S1"), QStringLiteral("SectionTime"), 30000);
        // A key named after a class holds the time for that class, next to the general key: 31000
        // for GT against 30000 overall. The lines use the same scheme with TimeToLine.
        lap.writeInteger(QStringLiteral("S1"), QStringLiteral("GT"), 31000);
        lap.writeInteger(QStringLiteral("T2"), QStringLiteral("TimeToLine"), 90000);
        lap.writeInteger(QStringLiteral("T2"), QStringLiteral("GT"), 95000);
        ASSERT_TRUE(lap.flush());
        IniFile definition(TrackDefinitionFileName(), IniFile::Mode::InMemory);
        definition.writeString(QStringLiteral("Alias"), QStringLiteral("S1"), QStringLiteral("Turn 1"));
        definition.writeString(QStringLiteral("Alias"), QStringLiteral("S2"), QStringLiteral("Back"));
        definition.writeInteger(QStringLiteral("S1"), QStringLiteral("X"), 40);
        definition.writeInteger(QStringLiteral("T2"), QStringLiteral("TempLocation_Y"), 12);
        ASSERT_TRUE(definition.flush());
    }
    TTrackData t = threeSectionTrack();
    // Before the build index 1 is still S2. It now has an alias both in the file and on the track,
    // to show which one wins, and a label position that the file lacks.
    t.SectionList[1].Alias = QStringLiteral("Feed alias");
    t.SectionList[1].Y = 7;

    BuildTrackSections(t);

    const TSectionData &s1 = sectionNamed(t, QStringLiteral("S1"));
    EXPECT_EQ(s1.Alias, QStringLiteral("Turn 1"));
    EXPECT_EQ(s1.X, 40);
    // An alias already on the track wins over "Back" from the file. S1 had none and took the one
    // from the file, and S3 has neither and is given its own name.
    EXPECT_EQ(sectionNamed(t, QStringLiteral("S2")).Alias, QStringLiteral("Feed alias"));
    EXPECT_EQ(sectionNamed(t, QStringLiteral("S2")).Y, 0); // a missing key resets the label position
    EXPECT_EQ(sectionNamed(t, QStringLiteral("S3")).Alias, QStringLiteral("S3"));
    EXPECT_EQ(lineNamed(t, QStringLiteral("T2")).TempLocation_Y, 12);

    EXPECT_EQ(ReferenceLap.Sections[sectionIndex(t, QStringLiteral("S1"))].SectionTime, 30000);
    // Only S1 has a time in the file. S2 and S3 fall back to 50 mph, so the lap is 132000, a mix
    // of both sources.
    EXPECT_EQ(ReferenceLap.LapTime, 30000 + 72000 + 36000);
    EXPECT_EQ(ClassLeaders[0].ClassReferenceLap.Sections[sectionIndex(t, QStringLiteral("S1"))].SectionTime,
              31000);
    // The build may reorder the lines, so the index of T2 is looked up afterwards and not taken
    // from the fixture.
    const int t2 = int(lineNames(t).indexOf(QStringLiteral("T2")));
    EXPECT_EQ(ReferenceLap.Crossings[t2].ElapsedTime, 90000);
    EXPECT_EQ(ClassLeaders[0].ClassReferenceLap.Crossings[t2].ElapsedTime, 95000);
}

TEST_F(TrackReferenceTest, ControlLinesAndPitLaneIndexes)
{
    PitLaneSectionName = QStringLiteral("PL");
    TTrackData t = threeSectionTrack();
    // No line is called XX, and the track has no SFP line either, so both indexes fall back to 0.
    // In the same way no section is called PL, and the pit lane name falls back to L2.
    t.ControlLine = QStringLiteral("XX");

    BuildTrackSections(t);

    EXPECT_EQ(t.ControlLine, QStringLiteral("XX")); // the label stays, only the index falls back
    EXPECT_EQ(t.ControlLineIndex, 0);
    EXPECT_EQ(t.PitControlLineIndex, 0);
    EXPECT_EQ(PitLaneSectionName, QStringLiteral("L2"));
    EXPECT_EQ(PitEntryPointIndex, sectionIndex(t, QStringLiteral("L2")));

    // The second round has no L2 section. The name still falls back to L2, but there is no section
    // to point to, so the index is -1 instead of keeping the old one.
    PitLaneSectionName = QStringLiteral("PL");
    t.SectionList =
        DynArray<TSectionData>{section(QStringLiteral("S1"), QStringLiteral("SF"), QStringLiteral("SF"), 2)};
    BuildTrackSections(t);
    EXPECT_EQ(PitLaneSectionName, QStringLiteral("L2"));
    EXPECT_EQ(PitEntryPointIndex, -1);
}

TEST_F(TrackReferenceTest, PitLaneAcrossTheControlLine)
{
    // Pit in at T9 (3000 m), pit out at T1 (300 m): the lane spans the start/finish line.
    TTrackData t = track(2.0,
                         {section(QStringLiteral("S1"), QStringLiteral("SF"), QStringLiteral("SF"), 2.0),
                          section(QStringLiteral("L2"), QStringLiteral("P9"), QStringLiteral("P1"), 0.3)},
                         {line(QStringLiteral("SF"), 0), line(QStringLiteral("T1"), 300),
                          line(QStringLiteral("T9"), 3000), line(QStringLiteral("P9"), 3000),
                          line(QStringLiteral("P1"), 300)});
    BuildTrackSections(t);
    EXPECT_TRUE(t.PitCrossesStartFinish);

    // Only T1 moves, from 300 to 3100, while P1 stays at 300. The exit now comes after the entry
    // at 3000, so the result depends on the track lines T9 and T1 and not on the distances of the
    // pit lines themselves. The index is looked up because the first build sorted the lines.
    t.TimeLines[int(lineNames(t).indexOf(QStringLiteral("T1")))].LapDistance = 3100;
    // Cleared by hand, so the check below shows whether the second build sets it again.
    t.PitCrossesStartFinish = false;
    BuildTrackSections(t);
    EXPECT_FALSE(t.PitCrossesStartFinish);
}

TEST_F(TrackReferenceTest, LapSectionTimesFollowTheNewSectionOrderIssue7)
{
    TCompetitorInfo car;
    car.Number = QStringLiteral("7");
    car.Laps = 1;
    TLapTimes lap;
    const auto entry = [](const QString &name, qint64 time) {
        TSectionTimes times;
        times.Section = name;
        times.SectionTime = time;
        return times;
    };
    // The old order is S3, S1, GONE, S2. S3 and S1 have to swap sides, S2 changes its place, and
    // GONE has no section on the new track.
    lap.Sections =
        DynArray<TSectionTimes>{entry(QStringLiteral("S3"), 300), entry(QStringLiteral("S1"), 100),
                                entry(QStringLiteral("GONE"), 999), entry(QStringLiteral("S2"), 200)};
    // Entry 0 is an empty lap, so the lap with number 1 is at index 1.
    car.LapList = DynArray<TLapTimes>{TLapTimes{}, lap};
    // A best of 1 is lower than any time in the laps, so it would survive a plain comparison. It
    // must give way to 300, the only time for S3 in the lap list.
    car.BestSections.Sections = DynArray<TSectionTimes>{entry(QStringLiteral("S3"), 1)};
    LiveCompetitors.append(car);
    // The bests and current sections follow the global track, as for every caller.
    Track = track(2.0,
                  {section(QStringLiteral("S1"), QStringLiteral("SF"), QStringLiteral("T1"), 0.5),
                   section(QStringLiteral("S2"), QStringLiteral("T1"), QStringLiteral("T2"), 1.0),
                   section(QStringLiteral("S3"), QStringLiteral("T2"), QStringLiteral("SF"), 0.5),
                   section(QStringLiteral("S4"), QStringLiteral("T2"), QStringLiteral("SF"), 0.5)},
                  {line(QStringLiteral("SF"), 0), line(QStringLiteral("T1")), line(QStringLiteral("T2"))});

    BuildTrackSections(Track);

    // S1 and S3 move past each other: both times must survive.
    const TLapTimes &moved = LiveCompetitors[0].LapList[1];
    for (int k = 0; k < int(moved.Sections.size()); ++k) {
        const TSectionTimes &times = moved.Sections[k];
        // Sections without a time in the old lap, such as S4, leave entries with an empty name;
        // only filled entries must match the section at their index.
        if (times.Section.isEmpty())
            continue;
        EXPECT_EQ(times.Section, Track.SectionList[k].Name);
    }
    const auto timeOf = [&](const QString &name) {
        return moved.Sections[sectionIndex(Track, name)].SectionTime;
    };
    EXPECT_EQ(timeOf(QStringLiteral("S1")), 100);
    EXPECT_EQ(timeOf(QStringLiteral("S2")), 200);
    EXPECT_EQ(timeOf(QStringLiteral("S3")), 300);
    // A time whose section no longer exists is dropped and must not stay behind in a place that
    // now belongs to another section.
    for (const TSectionTimes &times : moved.Sections)
        EXPECT_NE(times.Section, QStringLiteral("GONE"));
    // The car's bests are derived anew from the moved times.
    EXPECT_EQ(LiveCompetitors[0].BestSections.Sections[sectionIndex(Track, QStringLiteral("S3"))].SectionTime,
              300);
}

// Not only the completed laps: the lap in progress, a lap too short for a section's new place and the car's
// averages follow the new order too.
TEST_F(TrackReferenceTest, Issue129EveryLapRecordOfACarFollowsTheNewSectionOrder)
{
    const auto entry = [](const QString &name, qint64 time) {
        TSectionTimes times;
        times.Section = name;
        times.SectionTime = time;
        return times;
    };
    TCompetitorInfo car;
    car.Number = QStringLiteral("7");
    car.Laps = 1;
    TLapTimes inProgress;
    inProgress.Sections =
        DynArray<TSectionTimes>{entry(QStringLiteral("S3"), 30), entry(QStringLiteral("S1"), 10)};
    TLapTimes shortLap;
    // The lap has a single entry, while S3 comes third or later on the new track, so the list has
    // to grow before the time can move there.
    shortLap.Sections = DynArray<TSectionTimes>{entry(QStringLiteral("S3"), 300)};
    // Index 2 is the lap in progress: it lies beyond Laps = 1, so a loop that stops at the
    // completed laps would leave it in the old order.
    car.LapList = DynArray<TLapTimes>{TLapTimes{}, shortLap, inProgress};
    car.AverageSections.Sections = DynArray<TSectionTimes>{entry(QStringLiteral("S3"), 3000)};
    LiveCompetitors.append(car);
    Track = track(2.0,
                  {section(QStringLiteral("S1"), QStringLiteral("SF"), QStringLiteral("T1"), 0.5),
                   section(QStringLiteral("S2"), QStringLiteral("T1"), QStringLiteral("T2"), 1.0),
                   section(QStringLiteral("S3"), QStringLiteral("T2"), QStringLiteral("SF"), 0.5)},
                  {line(QStringLiteral("SF"), 0), line(QStringLiteral("T1")), line(QStringLiteral("T2"))});

    BuildTrackSections(Track);

    const TCompetitorInfo &moved = LiveCompetitors[0];
    const int s1 = sectionIndex(Track, QStringLiteral("S1"));
    const int s3 = sectionIndex(Track, QStringLiteral("S3"));
    // Stops the test if the short lap did not grow, because the next line reads index s3.
    ASSERT_GT(moved.LapList[1].Sections.size(), s3);
    EXPECT_EQ(moved.LapList[1].Sections[s3].SectionTime, 300);
    EXPECT_EQ(moved.LapList[2].Sections[s1].SectionTime, 10);
    EXPECT_EQ(moved.LapList[2].Sections[s3].SectionTime, 30);
    // The averages are a record of their own, outside the lap list, and keep their value of 3000
    // while moving to the index of S3.
    EXPECT_EQ(moved.AverageSections.Sections[s3].SectionTime, 3000);
    for (const TLapTimes &lap : moved.LapList) {
        for (qsizetype k = 0; k < lap.Sections.size(); ++k) {
            if (!lap.Sections[k].Section.isEmpty()) {
                EXPECT_EQ(lap.Sections[k].Section, Track.SectionList[k].Name);
            }
        }
    }
}

TEST_F(TrackReferenceTest, StaleTrackTemperaturesAreCleared)
{
    const QDate epoch(1899, 12, 30);
    const QDateTime now = QDateTime::currentDateTime();
    // Times are held as days since 30 December 1899, with the time of day as the fraction: noon
    // adds 0.5. One minute is therefore 1/1440, and there are 86400000 milliseconds in a day.
    const double today = epoch.daysTo(now.date()) + now.time().msecsSinceStartOfDay() / 86400000.0;
    TTrackData t = threeSectionTrack();
    t.TimeLines[0].TrackTemp = 30;
    // One reading is six minutes old and the other four. The first is cleared and the second kept,
    // so the age limit lies between them, with room for the time the test itself takes.
    t.TimeLines[0].TrackTempTime = today - 6.0 / 1440;
    t.TimeLines[1].TrackTemp = 31;
    t.TimeLines[1].TrackTempTime = today - 4.0 / 1440;
    // The names are kept because the build may move the lines, and an index from before could then
    // point to another one.
    const QString stale = t.TimeLines[0].Name;
    const QString fresh = t.TimeLines[1].Name;

    BuildTrackSections(t);

    EXPECT_EQ(lineNamed(t, stale).TrackTemp, 0);
    EXPECT_EQ(lineNamed(t, stale).TrackTempTime, 0);
    EXPECT_EQ(lineNamed(t, fresh).TrackTemp, 31);
}

TEST(DefaultLapFileName, TrackNameIsMadeSafeIssue7)
{
    // Spaces at both ends are trimmed and the one inside stays; the slash and the colon each
    // become an underscore.
    DataFolder = QStringLiteral("/data/");
    EXPECT_EQ(DefaultLapFileName(QStringLiteral("  A/B: C  ")),
              QStringLiteral("/data/A_B_ C_DefaultLap.lap"));
    // The dots are kept, but with every slash replaced they no longer lead up the folder tree, and
    // the result is a plain file name in the data folder.
    EXPECT_EQ(DefaultLapFileName(QStringLiteral("../../etc/x")),
              QStringLiteral("/data/.._.._etc_x_DefaultLap.lap"));
}

} // namespace
