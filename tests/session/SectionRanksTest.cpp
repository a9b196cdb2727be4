#include "session/SectionRanks.h"

#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/ShownLapRanks.h"

#include <gtest/gtest.h>

namespace {

constexpr int64_t OneHourMs = 3600000; // ticks at one tick per millisecond

class SectionRanks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetModelGlobals();
        LiveSessionInfo.TicksPerMs = 1;
    }
    void TearDown() override { ResetModelGlobals(); }

    static void sections(std::initializer_list<std::pair<const char *, const char *>> namesAndTypes)
    {
        for (const auto &[name, type] : namesAndTypes) {
            TSectionData section;
            section.Name = QString::fromLatin1(name);
            section.Type = QString::fromLatin1(type);
            Track.SectionList.append(section);
        }
    }

    static DynArray<TSectionTimes> times(std::initializer_list<int64_t> values)
    {
        DynArray<TSectionTimes> result;
        for (int64_t value : values) {
            TSectionTimes entry;
            entry.SectionTime = value;
            result.append(entry);
        }
        return result;
    }

    static std::vector<int> ranksOf(const DynArray<TSectionTimes> &entries)
    {
        std::vector<int> ranks;
        for (const TSectionTimes &e : entries)
            ranks.push_back(e.Rank);
        return ranks;
    }

    // Adds the cars; references to them hold until the list changes again.
    static void addCars(std::initializer_list<const char *> numbers)
    {
        for (const char *number : numbers) {
            TCompetitorInfo car;
            car.Number = QString::fromLatin1(number);
            LiveCompetitors.append(car);
        }
    }
};

} // namespace

// Untimed sections and laps get the placeholder hour and rank behind every time, in list order; the lap the
// fast-lap record was copied from keeps its 0.
TEST_F(SectionRanks, UntimedRanksLastInListOrder)
{
    sections({{"S1", "S"}, {"S2", "S"}});
    addCars({"1", "2", "3"});
    TCompetitorInfo &a = LiveCompetitors[0];
    TCompetitorInfo &b = LiveCompetitors[1];
    TCompetitorInfo &c = LiveCompetitors[2];
    b.LapList.setLength(1);
    b.LapList[0].Sections = times({0, 40000});
    b.FastLapTimes = b.LapList[0];
    a.FastLapTimes.Sections = times({0, 50000});
    a.FastLapTimes.LapTime = 90000;
    c.FastLapTimes.Sections = times({30000, 0});
    c.FastLapTimes.LapTime = 95000;
    RankBestSections();

    EXPECT_EQ(ranksOf(a.FastLapTimes.Sections), (std::vector<int>{2, 2}));
    EXPECT_EQ(ranksOf(b.FastLapTimes.Sections), (std::vector<int>{3, 1}));
    EXPECT_EQ(ranksOf(c.FastLapTimes.Sections), (std::vector<int>{1, 3}));
    EXPECT_EQ(b.FastLapTimes.Sections[0].SectionTime, OneHourMs);
    EXPECT_EQ(b.LapList[0].Sections[0].SectionTime, 0);
    EXPECT_EQ(b.LapList[0].Sections[1].Rank, 0);
    EXPECT_EQ(b.FastLapTimes.LapTime, OneHourMs);
    EXPECT_EQ((std::vector<int>{a.FastLapTimes.Rank, b.FastLapTimes.Rank, c.FastLapTimes.Rank}),
              (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(a.BestSections.Sections.size(), 2) << "every slot is sized to the track";
}

// Issue 182: the best laps rank as every window shows them, wherever a rank is read: car 2's best lap was
// driven before the program joined (the feed gave its time), car 3 holds only an older ranking's hour, car 4
// ties car 1 and ranks after it in list order. Read when needed, a car without a time has no rank; the
// section ranking writes the same ranks into the records, with the cars without a time after them.
TEST_F(SectionRanks, Issue182BestLapsRankAsShownWhereverRead)
{
    sections({{"S1", "S"}, {"S2", "S"}});
    addCars({"1", "2", "3", "4", "5"});
    LiveCompetitors[0].FastLapTimes.LapTime = 91000;
    LiveCompetitors[0].FastLapTimes.Sections = times({30000, 0});
    LiveCompetitors[1].FastTime = 90000;
    LiveCompetitors[2].FastLapTimes.LapTime = OneHourMs;
    LiveCompetitors[2].FastLapTimes.Sections = times({OneHourMs, OneHourMs});
    LiveCompetitors[3].FastLapTimes.LapTime = 91000;
    LiveCompetitors[3].FastLapTimes.Sections = times({29000, 31000});
    constexpr LapSlot fast = &TCompetitorInfo::FastLapTimes;

    const std::vector<int> lapRanks{2, 1, 0, 3, 0};
    const std::vector<std::vector<int>> sectionRanks{{2, 0, 0, 1, 0}, {0, 0, 0, 1, 0}};
    EXPECT_EQ(LapTimeRanks(LiveCompetitors, fast, 1), lapRanks);
    for (int s = 0; s < 2; ++s)
        EXPECT_EQ(SectionTimeRanks(LiveCompetitors, fast, s, 1), sectionRanks[size_t(s)]) << "S" << s + 1;
    for (qsizetype car = 0; car < LiveCompetitors.size(); ++car) {
        EXPECT_EQ(LapTimeRank(LiveCompetitors, car, fast, 1), lapRanks[size_t(car)]) << "car " << car;
        for (int s = 0; s < 2; ++s)
            EXPECT_EQ(SectionTimeRank(LiveCompetitors, car, fast, s, 1),
                      sectionRanks[size_t(s)][size_t(car)]);
    }

    RankBestSections();
    std::vector<int> written;
    std::vector<int> writtenS1;
    for (const TCompetitorInfo &car : LiveCompetitors) {
        written.push_back(car.FastLapTimes.Rank);
        writtenS1.push_back(car.FastLapTimes.Sections[0].Rank);
    }
    EXPECT_EQ(written, (std::vector<int>{2, 1, 4, 3, 5}));
    EXPECT_EQ(writtenS1, (std::vector<int>{2, 3, 4, 1, 5}));
    EXPECT_EQ(LapTimeRanks(LiveCompetitors, fast, 1), lapRanks)
        << "the hours the ranking leaves are no times";
}

TEST_F(SectionRanks, DeltaRanks)
{
    struct Case
    {
        const char *what;
        std::vector<std::pair<const char *, const char *>> sections;
        std::initializer_list<int64_t> deltas;
        std::initializer_list<int64_t> base;
        bool byPercent;
        std::vector<int> ranks;
    } const cases[] = {
        {"losses first, largest first",
         {{"A", "S"}, {"B", "S"}, {"C", "S"}},
         {100, 300, 200},
         {},
         false,
         {3, 1, 2}},
        {"a gain never moves", {{"A", "S"}, {"B", "S"}, {"C", "S"}}, {-100, -50, 200}, {}, false, {2, 3, 1}},
        {"sub-sections pass their parent",
         {{"S1", "S"}, {"S1A", "S"}, {"S1B", "S"}},
         {500, 100, 50},
         {},
         false,
         {3, 1, 2}},
        {"custom sections ranked among themselves",
         {{"X", "S"}, {"C1", "C"}, {"C2", "C"}},
         {10, 5, 50},
         {},
         false,
         {1, 2, 1}},
        {"by time", {{"A", "S"}, {"B", "S"}}, {150, 100}, {3000, 1000}, false, {1, 2}},
        {"by percent", {{"A", "S"}, {"B", "S"}}, {150, 100}, {3000, 1000}, true, {2, 1}},
        // Issue 57: an intermediate section with a larger loss must not hold a physical section behind it.
        {"physical sections pass intermediate ones",
         {{"S1", "S"}, {"I1", "I"}, {"S2", "S"}},
         {5, 100, 50},
         {},
         false,
         {2, 3, 1}},
    };
    for (const Case &k : cases) {
        Track.SectionList.clear();
        for (const auto &[name, type] : k.sections)
            sections({{name, type}});
        DynArray<TSectionTimes> deltas = times(k.deltas);
        RankSectionDeltas(deltas, times(k.base), k.byPercent);
        EXPECT_EQ(ranksOf(deltas), k.ranks) << k.what;
    }
}

// A parent's sub-sections are found as FindSection finds a name: by name without regard to the case of ASCII
// letters, or by their exact alias. A sub-section passes its parent; any other section with a smaller loss
// stays behind it.
TEST_F(SectionRanks, ParentsAreFoundByTheirSubSectionsNameOrAlias_Issue164)
{
    const struct
    {
        const char *name;
        const char *alias;
        std::vector<int> ranks;
    } cases[] = {
        {"S1A", "", {2, 1}},   {"s1b", "", {2, 1}}, {"T9", "S1B", {2, 1}},
        {"T9", "s1b", {1, 2}}, {"S1C", "", {1, 2}},
    };
    for (const auto &c : cases) {
        Track.SectionList.clear();
        sections({{"S1", "S"}, {c.name, "S"}});
        Track.SectionList[1].Alias = QString::fromLatin1(c.alias);
        DynArray<TSectionTimes> deltas = times({500, 100});
        RankSectionDeltas(deltas, {}, false);
        EXPECT_EQ(ranksOf(deltas), c.ranks) << c.name << " / " << c.alias;
    }
}

TEST_F(SectionRanks, CompareLapsWithoutLapsGivesZeroDeltas)
{
    sections({{"S1", "S"}, {"S2", "S"}, {"L2", "P"}});
    TLapTimes result, a, b;
    CompareLaps(result, a, b, false);
    ASSERT_EQ(result.Sections.size(), 3);
    for (const TSectionTimes &e : result.Sections)
        EXPECT_EQ(e.SectionTime, 0);
    EXPECT_EQ(result.Sections[2].Section, QStringLiteral("L2"));
    EXPECT_EQ(result.LapTime, 0);
}

// In a race the holder of the best time is the reference car; the delta to the session's best always follows.
TEST_F(SectionRanks, DeltasAgainstTheReferenceCar)
{
    sections({{"S1", "S"}, {"S2", "S"}});
    addCars({"1", "2", "3"});
    TCompetitorInfo &leader = LiveCompetitors[0];
    TCompetitorInfo &fastest = LiveCompetitors[1];
    TCompetitorInfo &car = LiveCompetitors[2];
    leader.FastLapTimes.Sections = times({30000, 31000});
    fastest.FastLapTimes.Sections = times({29000, 30000});
    car.FastLapTimes.Sections = times({29500, 30500});
    car.BestSections.Sections = times({29500, 30500});
    TheoreticalBestLap.Sections = times({29000, 30000});
    ResultsOrder = {TScoreboard(), TScoreboard{QString(), 0, 0}};
    BestTimeOrder = {TScoreboard(), TScoreboard{QString(), 1, 0}};

    LiveSessionInfo.RunType.clear();
    UpdateSectionDeltas(car);
    EXPECT_EQ(car.BestSectionsToOptimal.Sections[0].SectionTime, 500);
    EXPECT_TRUE(car.FastLapDelta.Sections.isEmpty()) << "no reference car without a session type";

    LiveSessionInfo.RunType = QStringLiteral("P");
    UpdateSectionDeltas(car);
    EXPECT_EQ(car.FastLapDelta.Sections[0].SectionTime, -500);

    LiveSessionInfo.RunType = QStringLiteral("R");
    UpdateSectionDeltas(car);
    EXPECT_EQ(car.FastLapDelta.Sections[0].SectionTime, 500);
}

TEST_F(SectionRanks, SetFastLapDataRebuildsTheCrossings)
{
    sections({{"S1", "S"}, {"S2", "S"}});
    Track.SectionList[0].End = QStringLiteral("T1");
    Track.SectionList[1].End = QStringLiteral("SF");
    for (const char *name : {"SF", "T1", "T2"}) {
        TTimeLine line;
        line.Name = QString::fromLatin1(name);
        Track.TimeLines.append(line);
    }
    addCars({"7"});
    TCompetitorInfo &car = LiveCompetitors[0];
    car.LapList.setLength(3);
    car.LapList[2].Sections = times({30000, 31000});
    car.LapList[2].Sections[0].ElapsedTime = 30000;
    car.LapList[2].Sections[1].ElapsedTime = 61000;

    car.FastLap = 3;
    SetFastLapData(car);
    EXPECT_TRUE(car.FastLapTimes.Sections.isEmpty());

    car.FastLap = 2;
    SetFastLapData(car);
    ASSERT_EQ(car.FastLapTimes.Crossings.size(), 3);
    EXPECT_EQ(car.FastLapTimes.Crossings[1].ElapsedTime, 30000);
    EXPECT_EQ(car.FastLapTimes.Crossings[0].ElapsedTime, 61000);
}
