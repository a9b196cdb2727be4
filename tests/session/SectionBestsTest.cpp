#include "session/SectionBests.h"

#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"

#include <gtest/gtest.h>
#include <random>

namespace {

constexpr int64_t Second = 1000; // ticks at one tick per millisecond
constexpr int64_t OneHour = 3600 * Second;

// Three sections: two physical ("S") and the pit lane ("P"), which no theoretical best counts.
class SectionBests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetModelGlobals();
        LiveSessionInfo.TicksPerMs = 1;
        for (const char *type : {"S", "S", "P"}) {
            TSectionData section;
            section.Name = QStringLiteral("S%1").arg(Track.SectionList.size() + 1);
            section.Type = QString::fromLatin1(type);
            Track.SectionList.append(section);
        }
        car.Number = QStringLiteral("7");
    }
    void TearDown() override { ResetModelGlobals(); }

    // Lap `lap` of the car with a time for section 0 (and the lap count raised to it).
    TSectionTimes &sectionTime(TCompetitorInfo &c, int lap, int64_t time,
                               const QString &flag = QStringLiteral("G"))
    {
        if (c.LapList.size() <= lap)
            c.LapList.setLength(lap + 1);
        TLapTimes &l = c.LapList[lap];
        l.Lap = lap;
        l.LapStatus = QStringLiteral("T");
        if (l.Sections.size() < 3)
            l.Sections.setLength(3);
        TSectionTimes &e = l.Sections[0];
        e.SectionTime = time;
        e.TrackStatus = flag;
        e.Status = QStringLiteral("T");
        c.Laps = std::max(c.Laps, lap);
        return e;
    }
    static DynArray<TSectionTimes> times(std::initializer_list<int64_t> values)
    {
        DynArray<TSectionTimes> sections;
        for (int64_t value : values) {
            TSectionTimes entry;
            entry.SectionTime = value;
            sections.append(entry);
        }
        return sections;
    }

    TCompetitorInfo car;
};

TEST_F(SectionBests, Issue6TheoreticalBestSumCountsPhysicalSectionsAndRefusesPlaceholders)
{
    struct Case
    {
        DynArray<TSectionTimes> sections;
        int64_t sum;
    };
    const Case cases[] = {
        {times({30 * Second, 40 * Second, 0}), 70 * Second},    // the pit lane is not counted
        {times({30 * Second, 0, 5 * Second}), 0},               // a missing time
        {times({30 * Second, -5, 5 * Second}), 0},              //
        {times({30 * Second, OneHour, 5 * Second}), 0},         // the "no time" placeholder
        {times({30 * Second}), 0},                              // a section without an entry
        {times({OneHour - 1, OneHour - 1}), 2 * (OneHour - 1)}, // 64-bit sum
    };
    for (const Case &c : cases)
        EXPECT_EQ(TheoreticalBestSum(c.sections), c.sum);
}

TEST_F(SectionBests, GreenAverageLeavesOutTimesAboveOneAndAHalfTimesTheAverage)
{
    LapsToAverage = 3;
    car.AverageSections.Sections = times({30 * Second});
    sectionTime(car, 1, 28 * Second);
    sectionTime(car, 2, 30 * Second);
    sectionTime(car, 3, 31 * Second);
    sectionTime(car, 4, 29 * Second, QStringLiteral("Y")); // not green: left out
    sectionTime(car, 5, 45 * Second);                      // not below 45.0 s: left out
    UpdateSectionBests(car, 0);
    EXPECT_EQ(car.AverageSections.Sections[0].SectionTime, (28 + 30 + 31) * Second / 3);
    EXPECT_EQ(car.AverageSections.Lap, 6);
    ASSERT_EQ(ReferenceLap.Sections.size(), 1);
    EXPECT_EQ(ReferenceLap.Sections[0].Section, QStringLiteral("S1"));
}

TEST_F(SectionBests, LeadersYellowTimeReplacesTheCautionReferenceOthersOnlyFillZeros)
{
    struct Case
    {
        int32_t rank;
        int64_t held;
        int64_t expected;
    };
    const Case cases[] = {
        {1, 50 * Second, 60 * Second}, // the leader replaces it
        {2, 50 * Second, 50 * Second}, // another car leaves it
        {2, 0, 60 * Second},           // another car fills an empty one
    };
    for (const Case &c : cases) {
        IdealLap = {};
        IdealLap.Sections = times({c.held, 70 * Second, 0});
        IdealLap.LapTime = c.held + 70 * Second;
        TCompetitorInfo other = car;
        other.LapList = {};
        other.Rank = c.rank;
        sectionTime(other, 1, 60 * Second, QStringLiteral("Y"));
        UpdateSectionBests(other, 0);
        EXPECT_EQ(IdealLap.Sections[0].SectionTime, c.expected) << c.rank;
        EXPECT_EQ(IdealLap.LapTime, c.expected + 70 * Second) << "ideal lap sums the \"S\" sections";
    }
}

TEST_F(SectionBests, OvalQualifyingSendsAYellowTimeToTheGreenAverageWhereItDoesNotCount)
{
    Track.Oval = true;
    LiveSessionInfo.RunType = QStringLiteral("Q");
    car.Rank = 1;
    sectionTime(car, 1, 60 * Second, QStringLiteral("Y"));
    UpdateSectionBests(car, 0);
    EXPECT_TRUE(IdealLap.Sections.isEmpty());
    EXPECT_TRUE(car.AverageSections.Sections.isEmpty());
}

TEST_F(SectionBests, BestSectionComesFromQualifyingLapsOnly)
{
    struct Case
    {
        const char *what;
        int64_t time;
        const char *flag;
        bool tow;
        bool counts;
    };
    const Case cases[] = {
        {"green", 31 * Second, "G", false, true},
        {"caution", 31 * Second, "Y", false, true},
        {"red flag", 31 * Second, "R", false, false},
        {"one hour", OneHour, "G", false, false},
        {"towed within the threshold", 31 * Second, "G", true, false},
    };
    TowFilter = true;
    TowThreshold = 500;
    for (const Case &c : cases) {
        TCompetitorInfo fresh = car;
        fresh.LapList = {};
        fresh.BestSections = {};
        sectionTime(fresh, 1, 40 * Second);
        TSectionTimes &e = sectionTime(fresh, 2, c.time, QString::fromLatin1(c.flag));
        e.GapOnTrack = 400;
        fresh.LapList[2].TowLap = c.tow;
        RecalculateBestSection(fresh, 0);
        EXPECT_EQ(fresh.BestSections.Sections[0].SectionTime, c.counts ? c.time : 40 * Second) << c.what;
        EXPECT_EQ(fresh.BestSections.Sections[0].Lap, c.counts ? 2 : 1) << c.what;
    }
}

TEST_F(SectionBests, OneHourAloneNeverBecomesABestAndTheOldBestStays)
{
    sectionTime(car, 1, OneHour);
    RecalculateBestSection(car, 0);
    EXPECT_EQ(car.BestSections.Sections[0].SectionTime, 0);
    EXPECT_FALSE(NewSectionData);
}

TEST_F(SectionBests, IgnoreInLapSectionTimesTakesOnlyTimedLaps)
{
    IgnoreInLapSectionTimes = true;
    sectionTime(car, 1, 40 * Second);
    sectionTime(car, 2, 30 * Second);
    car.LapList[2].LapStatus.clear();
    RecalculateBestSection(car, 0);
    EXPECT_EQ(car.BestSections.Sections[0].SectionTime, 40 * Second);
}

// A race's section times fed as the section handler feeds them, each new time looked at from its lap only:
// after every time the car's bests are those a look through all its laps gives. Laps are completed after
// their times (their status and tow mark come then), some times are sent again later with another time
// (also the best lap's own, which makes it slower), ties and red flags occur, and towed times count from
// mid-race on without a word to the car.
TEST_F(SectionBests, ABestFromTheNewLapAlonePlaysOutAsALookThroughAllLaps_Issue143)
{
    IgnoreInLapSectionTimes = true;
    TowFilter = true;
    TowThreshold = 500;
    std::mt19937 random(143);
    const auto pick = [&random](int from, int to) {
        return std::uniform_int_distribution<int>(from, to)(random);
    };
    const QString flags[] = {QStringLiteral("G"), QStringLiteral("G"), QStringLiteral("G"),
                             QStringLiteral("Y"), QStringLiteral("R")};
    TCompetitorInfo whole = car; // looks at the same laps, keeps bests of its own from full looks
    whole.BestSections.Sections = {};
    const auto setTime = [&](int lap, int section) {
        if (car.LapList.size() <= lap)
            car.LapList.setLength(lap + 1);
        TLapTimes &l = car.LapList[lap];
        if (l.Sections.size() < 3)
            l.Sections.setLength(3);
        TSectionTimes &e = l.Sections[section];
        e.SectionTime = 30 * Second + pick(0, 20) * 100; // ties are common
        e.TrackStatus = flags[pick(0, 4)];
        e.GapOnTrack = pick(0, 1000);
        e.ElapsedTime = lap * 100 * Second + section;
    };
    for (int lap = 1; lap <= 300; ++lap) {
        if (lap == 150)
            TowFilter = false;
        for (int section = 0; section < 3; ++section) {
            int timed = lap;
            if (pick(0, 19) == 0)
                timed = pick(1, lap); // a time sent again, or late
            setTime(timed, section);
            whole.LapList = car.LapList;
            RecalculateBestSection(car, section, timed);
            RecalculateBestSection(whole, section);
            const TSectionTimes &got = car.BestSections.Sections[section];
            const TSectionTimes &expected = whole.BestSections.Sections[section];
            ASSERT_EQ(got.SectionTime, expected.SectionTime) << "lap " << lap << " section " << section;
            ASSERT_EQ(got.Lap, expected.Lap) << "lap " << lap << " section " << section;
            ASSERT_EQ(got.ElapsedTime, expected.ElapsedTime) << "lap " << lap << " section " << section;
        }
        // The lap ends: its status and tow mark are known now.
        car.LapList[lap].LapStatus = pick(0, 9) == 0 ? QStringLiteral("P") : QStringLiteral("T");
        car.LapList[lap].TowLap = pick(0, 3) == 0;
        car.Laps = whole.Laps = lap;
    }
}

TEST_F(SectionBests, NewBestReachesTheSessionAndEqualTimeKeepsTheHolder)
{
    for (int section : {0, 1}) {
        TSectionTimes &e = sectionTime(car, 1, 30 * Second);
        car.LapList[1].Sections[section] = e;
    }
    RecalculateBestSection(car, -1);
    EXPECT_TRUE(NewSectionData);
    EXPECT_EQ(car.BestSections.LapTime, 60 * Second);
    EXPECT_EQ(TheoreticalBestLap.Sections[0].Section, QStringLiteral("7"));
    EXPECT_EQ(TheoreticalBestLap.LapTime, 60 * Second);

    TCompetitorInfo rival = car;
    rival.Number = QStringLiteral("9");
    rival.BestSections = {};
    rival.BestSections.Sections = times({30 * Second, 29 * Second, 0});
    UpdateSessionBestSection(rival, 0);
    UpdateSessionBestSection(rival, 1);
    EXPECT_EQ(TheoreticalBestLap.Sections[0].Section, QStringLiteral("7")); // a tie keeps the holder
    EXPECT_EQ(TheoreticalBestLap.Sections[1].Section, QStringLiteral("9"));
    EXPECT_EQ(TheoreticalBestLap.LapTime, 59 * Second);
}

TEST_F(SectionBests, ReferenceLapIsTheLeadersFastLapTimedFromTheControlLine)
{
    car.FastLapTimes.LapTime = 90 * Second;
    for (int64_t tod : {int64_t(0), 1000 * Second, 1030 * Second, 999 * Second}) {
        TCrossingInfo crossing;
        crossing.TOD = tod;
        crossing.ElapsedTime = 77;
        car.FastLapTimes.Crossings.append(crossing);
    }
    Track.ControlLineIndex = 0; // no time there: the pit control line gives the base
    Track.PitControlLineIndex = 1;

    car.Rank = 2;
    SetReferenceLap(car);
    EXPECT_EQ(ReferenceLap.LapTime, 0);

    car.Rank = 1;
    SetReferenceLap(car);
    EXPECT_EQ(ReferenceLap.LapTime, 90 * Second);
    EXPECT_EQ(ReferenceLap.Crossings[1].ElapsedTime, 0);
    EXPECT_EQ(ReferenceLap.Crossings[2].ElapsedTime, 30 * Second);
    EXPECT_EQ(ReferenceLap.Crossings[3].ElapsedTime, 77);     // before the base: kept as copied
    EXPECT_EQ(car.FastLapTimes.Crossings[2].ElapsedTime, 77); // the car's own lap is untouched

    Track.PitControlLineIndex = 0;
    car.FastLapTimes.LapTime = 91 * Second;
    SetReferenceLap(car);
    EXPECT_EQ(ReferenceLap.LapTime, 91 * Second);
    EXPECT_EQ(ReferenceLap.Crossings[2].ElapsedTime, 77); // no base: copied times stay
}

} // namespace
