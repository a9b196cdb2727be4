#include "session/LapValidation.h"

#include "OrderTestModel.h"

namespace {

// Laps of 90 s with two physical sections and one pit section, on a track whose timelines are SF and T1.
class LapValidation : public OrderTestModel
{
protected:
    void SetUp() override
    {
        OrderTestModel::SetUp();
        for (const char *type : {"S", "S", "P"}) {
            TSectionData section;
            section.Name = QStringLiteral("S%1").arg(Track.SectionList.size() + 1);
            section.Type = QString::fromLatin1(type);
            Track.SectionList.append(section);
        }
        for (const char *name : {"SF", "T1"}) {
            TTimeLine line;
            line.Name = QString::fromLatin1(name);
            Track.TimeLines.append(line);
        }
        Track.ControlLine = QStringLiteral("SF");
        Track.ControlLineIndex = 0;
        Track.MinimumLapTime = 36000;
        TowThreshold = 500;
        SectionDefaults.setLength(3);
    }

    // Lap `lap` of the car: its time, both section times, and the gap at T1.
    static TLapTimes &lap(TCompetitorInfo &car, int lap, int64_t time, int64_t s1, int64_t s2,
                          int64_t gapAtT1 = 2000)
    {
        if (car.LapList.size() <= lap)
            car.LapList.setLength(lap + 1);
        TLapTimes &l = car.LapList[lap];
        l.Lap = lap;
        l.LapTime = time;
        l.LapStatus = QStringLiteral("T");
        l.Sections.setLength(3);
        l.Sections[0].SectionTime = s1;
        l.Sections[1].SectionTime = s2;
        l.Crossings.setLength(2);
        l.Crossings[1].GapOnTrack = gapAtT1;
        car.Laps = std::max(car.Laps, lap);
        car.LapTime = time;
        if (car.FastTime == 0 || time < car.FastTime) {
            car.FastTime = time;
            car.FastLap = lap;
        }
        return l;
    }
};

} // namespace

// A struck-out lap is never the best non-tow lap, but its sections still count.
TEST_F(LapValidation, StruckOutLapsKeepTheirSections)
{
    TCompetitorInfo &car = addCar(QStringLiteral("7"));
    lap(car, 1, 91000, 45000, 46000);
    lap(car, 2, 90000, 44000, 46000).LapStatus = QStringLiteral("INVALIDATED");
    lap(car, 3, 90500, 45500, 45000).LapStatus = QStringLiteral("TOWLAP");
    car.LapTime = 95000;
    ValidateLaps(liveView());

    EXPECT_EQ(car.BestNonTowLap, 1);
    EXPECT_EQ(car.BestNonTowTime, 91000);
    EXPECT_EQ(car.BestNonTowLapTimes.Lap, 1);
    EXPECT_EQ(car.BestSections.Sections[0].SectionTime, 44000);
    EXPECT_EQ(car.BestSections.Sections[1].SectionTime, 45000);
    EXPECT_EQ(car.BestSections.LapTime, 89000);
    EXPECT_EQ(TheoreticalBestLap.Sections[0].Section, QStringLiteral("7"));
    EXPECT_EQ(TheoreticalBestLap.LapTime, 89000);
    EXPECT_EQ(car.FastLapTimes.Lap, 2);
    EXPECT_EQ(car.NonTowRank, 1);
}

// The gap on the tow timelines (and at the control line that ends the lap) decides a tow; an empty list
// of tow timelines counts every one.
TEST_F(LapValidation, TowTimelinesDecideTheTow)
{
    TCompetitorInfo &car = addCar(QStringLiteral("7"));
    struct Case
    {
        const char *towTimeLines;
        int64_t gapEndingLap1; // at SF, in lap 2's crossings
        int bestLap;
        int32_t minGapOnStraights;
    } const cases[] = {{",SF,T1,", 0, 2, 400},
                       {",SF,", 0, 1, 95000},
                       {",BS,", 0, 1, 95000},
                       {"", 0, 2, 400},
                       {",SF,", 300, 0, 300}};
    for (const Case &k : cases) {
        lap(car, 1, 90000, 45000, 45000, 400);
        lap(car, 2, 91000, 45500, 45500, 2000).Crossings[0].GapOnTrack = k.gapEndingLap1;
        car.LapTime = 95000;
        TowTimeLines = QString::fromLatin1(k.towTimeLines);
        ValidateLaps(liveView());
        EXPECT_EQ(car.BestNonTowLap, k.bestLap) << k.towTimeLines;
        EXPECT_EQ(car.LapList[1].MinGapOnStraights, k.minGapOnStraights) << k.towTimeLines;
        EXPECT_EQ(car.LapList[1].MinimumGap, 400) << k.towTimeLines;
    }
}

TEST_F(LapValidation, NoNonTowLap)
{
    TCompetitorInfo &car = addCar(QStringLiteral("7"));
    lap(car, 1, 90000, 45000, 45000, 100);
    car.FastLapTimes = car.LapList[1];
    for (bool towFilter : {false, true}) {
        TowFilter = towFilter;
        ValidateLaps(liveView());
        EXPECT_EQ(car.BestNonTowTime, 0);
        EXPECT_EQ(car.BestNonTowLap, 0);
        EXPECT_EQ(car.FastTime, towFilter ? 0 : 90000);
    }
}

// Section minimums bar a time below them, and a section beyond the minimums gets no best.
TEST_F(LapValidation, SectionMinimums)
{
    TCompetitorInfo &car = addCar(QStringLiteral("7"));
    lap(car, 1, 90000, 45000, 46000);
    lap(car, 2, 89000, 30000, 44000);
    SectionDefaults[0].SectionTime = 40000;
    SectionDefaults.setLength(1);
    ValidateLaps(liveView());
    EXPECT_EQ(car.BestSections.Sections[0].SectionTime, 45000);
    EXPECT_EQ(car.BestSections.Sections[1].SectionTime, 3600000);
}

// A physical section nobody timed keeps its hour in the records but makes both sums 0.
TEST_F(LapValidation, UntimedSectionGivesNoSum)
{
    TCompetitorInfo &car = addCar(QStringLiteral("7"));
    lap(car, 1, 90000, 45000, 0);
    ValidateLaps(liveView());
    EXPECT_EQ(car.BestSections.Sections[1].SectionTime, 3600000);
    EXPECT_EQ(TheoreticalBestLap.Sections[1].SectionTime, 3600000);
    EXPECT_EQ(car.BestSections.LapTime, 0);
    EXPECT_EQ(TheoreticalBestLap.LapTime, 0);
}

// At ten ticks per millisecond a lap of 1001 s is longer than any sentinel time, and still counts.
TEST_F(LapValidation, LongLapAtTenTicksPerMillisecond)
{
    LiveSessionInfo.TicksPerMs = 10;
    TCompetitorInfo &car = addCar(QStringLiteral("7"));
    lap(car, 1, 10010000, 5000000, 5010000, 20000);
    ValidateLaps(liveView());
    EXPECT_EQ(car.BestNonTowLap, 1);
    EXPECT_EQ(car.BestNonTowTime, 10010000);
}

TEST_F(LapValidation, TiesKeepTheEarlierCar)
{
    addCar(QStringLiteral("7"));
    addCar(QStringLiteral("12"));
    lap(LiveCompetitors[0], 1, 90000, 45000, 45000);
    lap(LiveCompetitors[1], 1, 90000, 45000, 45000);
    ValidateLaps(liveView());
    EXPECT_EQ(TheoreticalBestLap.Sections[0].Section, QStringLiteral("7"));
    EXPECT_EQ(TheoreticalBestLap.Sections[1].Section, QStringLiteral("7"));
}
