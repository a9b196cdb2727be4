/*
 * Tests how pit stops and pit lane times are filed in a list kept in lap order. A case builds a
 * small list, files one entry through EnterPitStop or FilePitLaneTime, and compares the laps left
 * in the list and the entry that took the values. The laps show whether an entry was inserted or
 * an existing one used. A passage may cross the line and so touch two laps, which is why a
 * neighbouring lap can mean the same passage.
 */
#include "bridge/PitLaneLists.h"

#include <gtest/gtest.h>

namespace {

// {31, 5, 77} is lap 31 with start time 5 and section time 77, while {12} is an untimed entry. Lap
// -1 marks a free entry.
struct Entry
{
    qint32 lap;
    qint64 startTime = 0; // not 0 once the crossings timed the passage
    qint64 sectionTime = 0;
};

DynArray<TSectionTimes> listOf(std::initializer_list<Entry> entries)
{
    DynArray<TSectionTimes> list;
    for (const Entry &e : entries) {
        TSectionTimes s;
        s.Lap = e.lap;
        s.StartTime = e.startTime;
        s.SectionTime = e.sectionTime;
        list.append(s);
    }
    return list;
}

QList<qint32> laps(const DynArray<TSectionTimes> &list)
{
    QList<qint32> result;
    for (const TSectionTimes &s : list)
        result.append(s.Lap);
    return result;
}

} // namespace

TEST(PitLaneLists, PitStopsGoInLapOrder)
{
    struct Case
    {
        const char *name;
        DynArray<TSectionTimes> list;
        qint32 lap;
        qint32 laneTime;
        QList<qint32> laps;
        qsizetype at;       // the entry the stop filled
        qint64 sectionTime; // that entry's section time afterwards
    };
    // In the second case the entry of lap 31 has a start time, so the stop of lap 30 takes it over
    // and renames it to 30. Its lane time is 0, so the 77 stays.
    const Case cases[] = {
        {"between two stops", listOf({{12}, {45}}), 30, 100, {12, 30, 45}, 1, 100},
        {"a timed entry one lap later becomes this stop",
         listOf({{12}, {31, 5, 77}}),
         30,
         0,
         {12, 30},
         1,
         77},
        {"an untimed entry at the lap is overwritten", listOf({{30, 0, 77}}), 30, 90, {30}, 0, 90},
        {"a free entry is reused", listOf({{12}, {-1}}), 30, 90, {12, 30}, 1, 90},
        {"after every stop", listOf({{12}}), 30, 90, {12, 30}, 1, 90},
        {"a lane time of 0 keeps the section time", listOf({{30, 0, 55}}), 30, 0, {30}, 0, 55},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases are const and EnterPitStop changes the list, so it works on a copy.
        DynArray<TSectionTimes> list = c.list;
        TPitStop stop;
        stop.Lap = c.lap;
        stop.LaneTime = c.laneTime;
        stop.StopTime = 123400;
        EnterPitStop(list, stop, QStringLiteral("L2"));
        EXPECT_EQ(laps(list), c.laps);
        EXPECT_EQ(list[c.at].SectionTime, c.sectionTime);
        EXPECT_EQ(list[c.at].StopTime, 123400);
        EXPECT_EQ(list[c.at].Section, u"L2");
    }
}

TEST(PitLaneLists, PitLaneTimesKeepAPassageAcrossTheLineInOneEntry)
{
    struct Case
    {
        const char *name;
        qint32 lap;
        QList<qint32> laps;
        qsizetype at;
    };
    // Lap 5 is two laps from both 3 and 7 and gets its own entry. Laps 8 and 4 are one past an
    // entry and go into it without changing its lap. Laps 1 and 12 are further off and become new
    // ends of the list.
    const Case cases[] = {
        {"lap 5 goes between 3 and 7", 5, {3, 5, 7}, 1},
        {"lap 8 reuses lap 7 and keeps it", 8, {3, 7}, 1},
        {"lap 7 without a lap 6 entry reuses lap 7", 7, {3, 7}, 1},
        {"lap 4 reuses lap 3", 4, {3, 7}, 0},
        {"lap 1 goes first", 1, {1, 3, 7}, 0},
        {"lap 12 goes last", 12, {3, 7, 12}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DynArray<TSectionTimes> list = listOf({{3}, {7}});
        TSectionTimes time;
        time.Lap = c.lap;
        time.SectionTime = 250000;
        FilePitLaneTime(list, time, QStringLiteral("L2"));
        EXPECT_EQ(laps(list), c.laps);
        EXPECT_EQ(list[c.at].SectionTime, 250000);
        EXPECT_EQ(list[c.at].Section, u"L2");
    }
}
