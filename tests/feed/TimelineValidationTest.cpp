/*
 * Checks how the decoder keeps a track layout in line with what the cars really cross: it drops
 * timelines that are missed, bridges the gap with a combined section, switches off lines and
 * sections not seen today, and moves the control lines when laps end elsewhere. SetUp builds a
 * small track in the globals, and the tests call the methods of gear directly instead of sending
 * messages. Miss counts and Active flags stay in Track between calls, so each validation continues
 * from the one before.
 */
#include "DecoderFixture.h"
#include "common/DateTimeValue.h"

#include <gtest/gtest.h>

namespace {

TTimeLine timeline(const char *name, double metres, bool pit = false)
{
    TTimeLine line;
    line.Name = QString::fromLatin1(name);
    // The line stands for itself on the track, with no other line in its place.
    line.TrackLine = line.Name;
    line.LapDistance = metres;
    line.Pit = pit;
    line.Active = true;
    return line;
}

TSectionData section(const char *name, const char *start, const char *end)
{
    TSectionData data;
    data.Name = QString::fromLatin1(name);
    data.Start = QString::fromLatin1(start);
    data.End = QString::fromLatin1(end);
    data.Type = QStringLiteral("S");
    data.Active = true;
    return data;
}

TCrossingInfo crossing(const char *line, int64_t elapsed, int32_t pushToPass)
{
    TCrossingInfo info;
    info.TimeLine = QString::fromLatin1(line);
    info.ElapsedTime = elapsed;
    // TimeStamp counts in days, so the milliseconds are divided by the 86,400,000 in a day. The
    // floating-point divisor keeps the fraction that integer division would drop.
    info.TimeStamp = 45000.0 + elapsed / 86400000.0;
    info.OT_Remain = pushToPass;
    return info;
}

// Timelines SF, T1, T2 with sections S1 (SF-T1), S2 (T1-T2), S3 (T2-SF); one car whose lap 1 crossed all
// three lines.
class TimelineValidation : public testing::Test, protected DecoderFixture
{
protected:
    void SetUp() override
    {
        gear.OptionBoxes.setChecked(FeedOption::MonitorTimelines, true);
        // With one tick per millisecond, section times can be read straight from the differences
        // between crossings.
        session.TicksPerMs = 1;
        Track.ControlLine = QStringLiteral("SF");
        Track.PitControlLine = QStringLiteral("SFP");
        Track.TimeLines = {timeline("SF", 0), timeline("T1", 1000), timeline("T2", 2000)};
        Track.SectionList = {section("S1", "SF", "T1"), section("S2", "T1", "T2"), section("S3", "T2", "SF")};
        Track.Sections = 3;
        // Must match the length of SectionList, since both are indexed by section and grow
        // together.
        SectionDefaults.setLength(3);
        LiveCompetitors.setLength(10);
        TLapTimes lap;
        lap.Lap = 1;
        lap.Sections.setLength(3);
        lap.Crossings = {crossing("SF", 100000, 10), crossing("T1", 110000, 9), crossing("T2", 120000, 8)};
        // The blank lap fills index 0, so that lap 1 sits at index 1.
        LiveCompetitors[0].LapList = {TLapTimes(), lap};
        lap.Crossings = {crossing("SF", 100000, 10), crossing("T1", 110000, 9),
                         TCrossingInfo()}; // T2 not reached
        LiveCompetitors[2].LapList = {lap};
    }

    // Validates once with SF crossed since tick 1000 and T1 missed.
    void validate()
    {
        // SF's 5000 lies after the 1000 passed in, so SF counts as crossed, while T1 gets no such
        // time and takes a miss.
        Track.TimeLines[0].LastTOD = 5000;
        gear.ValidateTimelines(1000);
    }
};

TEST_F(TimelineValidation, MissLimit)
{
    // T1 survives as many misses as the threshold and falls on the next: 0 gives 1, 5 gives 6. The
    // threshold acts as 20 at most, so 50 gives 21.
    const std::pair<int, int> cases[] = {{0, 1}, {5, 6}, {50, 21}}; // threshold, miss that drops T1
    for (const auto &[threshold, dropped] : cases) {
        gear.MissCountThreshold = threshold;
        // The flag and the count outlast each case and have to be put back before the next one.
        Track.TimeLines[1].Active = true;
        Track.TimeLines[1].MissCount = 0;
        int misses = 0;
        // The bound of 100 ends the loop with a failed comparison if T1 is never dropped.
        while (Track.TimeLines[1].Active && misses < 100) {
            validate();
            ++misses;
        }
        EXPECT_EQ(misses, dropped) << threshold;
        EXPECT_TRUE(Track.TimeLines[2].Active); // the last timeline is never counted
    }
}

TEST_F(TimelineValidation, Issue8DroppedTimelineIsBridgedByACombinedSectionTimedOnlyWhereBothLinesWereCrossed)
{
    // The threshold is left as the fixture has it, where a single miss is enough to drop T1.
    validate();
    ASSERT_EQ(Track.SectionList.size(), 4);
    EXPECT_EQ(Track.Sections, 4);
    // S1 and S2 stay in the list, switched off, with the combined section inserted between them;
    // S2 therefore moves from index 1 to 2 and S3 to 3.
    for (int i : {0, 2}) {
        EXPECT_FALSE(Track.SectionList[i].Active) << i;
        EXPECT_EQ(Track.SectionList[i].Type, "X") << i;
    }
    const TSectionData &combined = Track.SectionList[1];
    EXPECT_EQ(combined.Name, "S1+");
    EXPECT_EQ(combined.Type, "C");
    EXPECT_EQ(combined.Start, "SF");
    EXPECT_EQ(combined.End, "T2");
    EXPECT_TRUE(combined.Active);
    EXPECT_DOUBLE_EQ(combined.StartDistance, 0.0);
    EXPECT_DOUBLE_EQ(combined.LapDistance, 2000.0);
    // Length is in miles while the distances are in metres, hence the division by 1609.344.
    EXPECT_DOUBLE_EQ(combined.Length, 2000 / 1609.344);
    EXPECT_EQ(Track.SectionList[3].Name, "S3");
    EXPECT_EQ(SectionDefaults.size(), 4);
    EXPECT_EQ(SectionDefaults[1].Section, "S1+");
    EXPECT_EQ(SectionDefaults[1].SectionTime, 17895); // 2000 m at 250 mph (111.76 m/s)

    const TSectionTimes &lapEntry = LiveCompetitors[0].LapList[1].Sections[1];
    EXPECT_EQ(lapEntry.Section, "S1+");
    EXPECT_EQ(lapEntry.Lap, 1);
    // The time is the T2 crossing less the SF crossing of the same lap, 120000 - 100000.
    EXPECT_EQ(lapEntry.SectionTime, 20000);
    EXPECT_EQ(lapEntry.StartTime, 100000);
    EXPECT_EQ(lapEntry.EndTime, 120000);
    EXPECT_EQ(lapEntry.OT_Remain, 10);
    // OT_Remain is the value at SF, and OT_Used is the end less the start, 8 - 10, so using some
    // up gives a negative number.
    EXPECT_EQ(lapEntry.OT_Used, -2);
    EXPECT_TRUE(LiveCompetitors[0].LapList[0].Sections.isEmpty()); // an empty lap stays empty
    const TSectionTimes &unfinished = LiveCompetitors[2].LapList[0].Sections[1];
    // Car 2 has no T2 crossing. Its entry is still inserted to keep the indexes in step, with lap
    // -1 marking that it holds no time.
    EXPECT_EQ(unfinished.Lap, -1);
    EXPECT_EQ(unfinished.SectionTime, 0);
    // Car 1 has no laps at all, yet its best sections grow too, because they share the section
    // index.
    EXPECT_EQ(LiveCompetitors[1].BestSections.Sections.size(), 4);
    EXPECT_EQ(LiveCompetitors[1].BestSections.Sections[1].Lap, -1);
    EXPECT_TRUE(TheoreticalBestLap.Sections[1].Section.isEmpty()); // its entries name holders
    EXPECT_EQ(ReferenceLap.Sections[1].Section, "S1+");

    validate(); // an "S" section from SF to T2 exists now
    EXPECT_EQ(Track.SectionList.size(), 4);
}

TEST_F(TimelineValidation, NothingWithMonitoringOffOrNoTime)
{
    // At threshold 0 the first counted miss would drop T1, so an untouched T1 proves that neither
    // call counted one.
    gear.MissCountThreshold = 0;
    gear.ValidateTimelines(0);
    gear.OptionBoxes.setChecked(FeedOption::MonitorTimelines, false);
    validate();
    EXPECT_TRUE(Track.TimeLines[1].Active);
    EXPECT_EQ(Track.TimeLines[1].MissCount, 0);
    EXPECT_EQ(Track.SectionList.size(), 3);
}

TEST_F(TimelineValidation, SectionsByDate)
{
    const double now = NowDateTimeValue();
    Track.TimeLines[0].LastSeen = now;
    // Date values count in days, so 1.0 less is the same time yesterday.
    Track.TimeLines[1].LastSeen = now - 1.0;
    Track.SectionList[0].LastSeen = now;
    gear.ValidateSections(0);
    EXPECT_TRUE(Track.TimeLines[0].Active);
    EXPECT_FALSE(Track.TimeLines[1].Active); // yesterday
    EXPECT_FALSE(Track.TimeLines[2].Active); // never
    EXPECT_TRUE(Track.SectionList[0].Active);
    EXPECT_FALSE(Track.SectionList[1].Active);
}

TEST_F(TimelineValidation, LapEndingElsewhereMovesTheControlLines)
{
    // The recorders take the place of the real actions, so the order of the calls can be checked
    // and Track keeps SF and SFP as control lines for the later runs.
    QStringList calls;
    gear.TrackDefinition.SetTrackControlLines = [&calls](TTrackData &, const QString &line,
                                                         const QString &pit) {
        calls << "lines " + line + u',' + pit;
    };
    gear.TrackDefinition.tabTrackEditorShow = [&calls] { calls << "editor"; };
    gear.TrackDefinition.SaveTrackConfiguration = [&calls] { calls << "save"; };
    gear.TrackDefinition.FixMap = [&calls] { calls << "map"; };
    // T3 and PI land at indexes 3 and 4, the numbers used below for LastTimeLineIndex and the
    // crossing slot.
    Track.TimeLines.append(timeline("T3", 2500));
    Track.TimeLines.append(timeline("PI", 500, true));

    TCompetitorInfo car = LiveCompetitors[0];
    car.ElapsedTime = 130000;
    // The last crossing has the same time as the car's elapsed time, so T3 is where the lap ended.
    car.Telemetry.LastCrossingTime = 130000;
    car.Telemetry.LastLine = QStringLiteral("T3");
    car.Telemetry.LastTimeLineIndex = 3;
    gear.ValidateSF(car);
    EXPECT_EQ(calls, QStringList({"lines T3,T3", "editor", "save", "map"}));

    calls.clear();
    car.Telemetry.LastCrossingTime = 0; // found through the lap's crossings instead
    car.Laps = 1;
    car.LapList[1].Crossings.setLength(5);
    car.LapList[1].Crossings[4] = crossing("PI", 130000, 0);
    gear.ValidateSF(car);
    // PI in slot 4 matches the elapsed time of 130000. As a pit line it replaces only the pit
    // control line, and SF stays.
    EXPECT_EQ(calls.value(0), "lines SF,PI");

    calls.clear();
    // LapList holds indexes 0 and 1 only, and the last crossing time is still 0, so neither way
    // finds a line.
    car.Laps = 7; // no such lap
    gear.ValidateSF(car);
    EXPECT_TRUE(calls.isEmpty());
}

} // namespace
