/*
 * Checks which laps and moments LapStatusBands marks on a chart, using a small made-up race whose
 * numbers can be worked out by hand. SetUp fills the shared race tables with green laps, a test
 * then flags single entries or adds an own car, and spans reduces the resulting bands to from and
 * to pairs for comparison. The bands are worked out from those global tables, so flags and the own
 * car have to be set after SetUp and before the bands are asked for. The tests go from the choice
 * of chart and flag to the lap axis, the time axes and the mark for the present.
 */
#include "windows/graphs/LapStatusBands.h"

#include "GraphFixture.h"

#include <functional>
#include <map>

namespace {

using Spans = QList<std::pair<double, double>>;

// A race of laps 0 to 13 led by car 1 (class P) ahead of cars 5 and 7 (class GT), every lap green: lap n
// ends n minutes after the 13:00 start.
class LapStatusBandsTest : public GraphFixture
{
protected:
    static constexpr qint64 StartMs = 13 * 3600 * 1000;
    static constexpr int Laps = 13;

    void SetUp() override
    {
        addCar(QStringLiteral("1"), QStringLiteral("P"));
        addCar(QStringLiteral("5"));
        addCar(QStringLiteral("7"));
        LiveSessionInfo.StartTime = StartMs;
        // One row more than Laps, so that a row's index is its lap number.
        LapOrderTable.setLength(Laps + 1);
        for (int lap = 0; lap <= Laps; ++lap) {
            DynArray<TLapInfo> &row = LapOrderTable[lap];
            // Positions count from 1, so slot 0 of the four stays unused.
            row.setLength(4);
            for (int position = 1; position <= 3; ++position) {
                TLapInfo &entry = row[position];
                entry.Number = LiveCompetitors[position - 1].Number;
                entry.TrackStatus = QStringLiteral("G");
                // Position p ends a lap p seconds after the full minute: the leader ends lap 3 at
                // 181000 ms and lap 5 at 301000 ms.
                entry.ElapsedTime = lap * 60000 + position * 1000;
                entry.FullElapsedTime = StartMs + entry.ElapsedTime;
            }
        }
        window.menu.setChecked(QStringLiteral("mnuLapStatus"));
    }

    // Changes the flag of one position only; the others on that lap keep theirs, which lets a test
    // tell whose flag was used.
    static void flag(int lap, int position, const char *status)
    {
        LapOrderTable[lap][position].TrackStatus = QLatin1String(status);
    }

    // Car 7 as the own car, with its laps 0 .. count - 1 flagged as given (empty: no flag).
    static void ownCar(int count, const std::map<int, const char *> &flags)
    {
        // Index 2 is car 7. The keys in flags must be below count, since only those laps exist
        // after setLength.
        TeamCarIndex = 2;
        TeamCar = LiveCompetitors[2];
        TeamCar.LapList.setLength(count);
        for (const auto &[lap, status] : flags)
            TeamCar.LapList[lap].TrackStatus = QLatin1String(status);
    }

    // The default range rounds to laps 0 to 13, the whole race.
    Spans spans(const AxisRange &bottom = {0.5, Laps + 0.4}) const
    {
        Spans result;
        for (const ChartBand &band : LapStatusBands(window, bottom))
            result.append({band.from, band.to});
        return result;
    }

    void choose(std::initializer_list<const char *> items)
    {
        for (const char *item : items)
            window.menu.setChecked(QLatin1String(item));
    }
};

} // namespace

// Lap 4 is yellow for the leader, so a chart with bands shows one from 3 to 5. Sorting or leaving
// out tow laps takes the bands from the lap time chart, but not from the gap analysis with the
// same items checked.
TEST_F(LapStatusBandsTest, OnlyRaceChartsThatKeepTheirLapsGetBands)
{
    flag(4, 1, "Y");
    const struct
    {
        const char *runType;
        std::vector<const char *> items;
        bool bands;
    } cases[] = {
        {"R", {"mnuLapTimeAnalysis"}, true},
        {"r", {"mnuLapTimeAnalysis"}, true},
        {"P", {"mnuLapTimeAnalysis"}, false},
        {"Q", {"mnuGapAnalysis"}, false},
        {"R", {"mnuLapTimeAnalysis", "mnuSortByLapTimes"}, false},
        {"R", {"mnuLapTimeAnalysis", "mnuExcludeTow"}, false},
        {"R", {"mnuGapAnalysis", "mnuSortByLapTimes", "mnuExcludeTow"}, true},
    };
    for (const auto &c : cases) {
        LiveSessionInfo.RunType = QLatin1String(c.runType);
        // Both items would stay checked from the case before, so they are cleared before this
        // case's own are set.
        for (const char *item : {"mnuSortByLapTimes", "mnuExcludeTow"})
            window.menu.setChecked(QLatin1String(item), false);
        for (const char *item : c.items)
            window.menu.setChecked(QLatin1String(item));
        EXPECT_EQ(spans() == (Spans{{3, 5}}), c.bands) << c.runType << ' ' << c.items.size();
    }

    LiveSessionInfo.RunType = QStringLiteral("R");
    window.menu.setChecked(QStringLiteral("mnuLapTimeAnalysis"));
    // The item is still checked; hiding it is enough to take the bands away.
    window.menu.setVisible(QStringLiteral("mnuLapStatus"), false);
    EXPECT_TRUE(spans().isEmpty());
}

TEST_F(LapStatusBandsTest, TheFlagIsTheOwnCarsElseItsClassLeadersElseTheLeadersExactY)
{
    const struct
    {
        const char *name;
        std::function<void()> race;
        Spans expected;
    } cases[] = {
        {"no own car: exactly Y",
         [] {
             flag(4, 1, "Y");
             // Without an own car "YF" does not count as yellow, so lap 6 gets no band.
             flag(6, 1, "YF");
             flag(8, 2, "Y"); // the GT leader only
         },
         {{3, 5}}},
        {"own car's lap 12 yellow, lap 13 green under a yellow leader",
         [] {
             flag(13, 1, "Y");
             // Own lap 12 gives 11 to 13. Own lap 13 is green and wins over the leader's yellow,
             // so no second band follows.
             ownCar(Laps + 1, {{12, "Y"}, {13, "G"}});
         },
         {{11, 13}}},
        {"own laps without a flag or too short: the class leader's, any Y",
         [] {
             flag(4, 1, "Y");  // the overall leader only
             flag(6, 2, "YF"); // the GT leader: begins with Y
             flag(12, 2, "Y"); // past the own car's laps
             // The own car has laps 0 to 9. Laps 4 and 6 have no flag and lap 12 does not exist,
             // so the GT leader decides: green on lap 4 gives nothing, laps 6 and 12 give 5 to 7
             // and 11 to 13.
             ownCar(10, {{4, ""}, {6, ""}});
         },
         {{5, 7}, {11, 13}}},
        {"no car of the own class: the last position",
         [] {
             // Car 5 joins car 1's class and car 7 gets another, which leaves no car in the class
             // given to the own car below.
             LiveCompetitors[1].ClassNr = LiveCompetitors[0].ClassNr;
             LiveCompetitors[2].ClassNr = GraphHarness::classIndex(QStringLiteral("Other"));
             ownCar(1, {});
             // Must come after ownCar, which overwrites the whole of TeamCar, its class included.
             TeamCar.ClassNr = GraphHarness::classIndex(QStringLiteral("Proto"));
             flag(9, 3, "Y");
         },
         {{8, 10}}},
    };
    for (const auto &c : cases) {
        // SetUp adds its three cars to the list and leaves the own car alone, so both are reset
        // first; otherwise a case would inherit cars, classes and flags from the one before.
        TeamCar = TCompetitorInfo();
        TeamCarIndex = -1;
        LiveCompetitors.clear();
        ClassLeaders.clear();
        SetUp();
        c.race();
        EXPECT_EQ(spans(), c.expected) << c.name;
    }
}

// The loop runs over the rounded range but its last lap, which gets a band one lap wide.
TEST_F(LapStatusBandsTest, LapAxisBandsFollowTheRoundedRange)
{
    // Lap 1 would start at 0 but is held to 1, lap 9 spans 8 to 10, lap 10 is the last and ends at
    // 10, and lap 11 lies beyond 10.4 rounded to 10.
    for (int lap : {1, 9, 10, 11})
        flag(lap, 1, "Y");
    EXPECT_EQ(spans({0.5, 10.4}), (Spans{{1, 2}, {8, 10}, {9, 10}}));
    // 1.5 and 9.5 round to even: laps 2 to 9, then lap 10.
    EXPECT_EQ(spans({1.5, 9.5}), (Spans{{8, 10}, {9, 10}}));
}

TEST_F(LapStatusBandsTest, TimeAxesRunBetweenTheLeadersTimesAroundTheLap)
{
    // The band of lap 4 runs from the leader's time at the end of lap 3 to that of lap 5, in days,
    // hence the division by the milliseconds of a day.
    flag(4, 1, "Y");
    LapOrderTable[3][1].FullElapsedTime = 0; // not known: elapsed time after the start
    const double day = 86400000.0;
    window.menu.setChecked(QStringLiteral("mnuvsTimeOfDay"));
    EXPECT_EQ(spans(), (Spans{{(StartMs + 181000) / day, (StartMs + 301000) / day}}));
    // The time worked out from the start serves the drawing only; the table keeps its 0.
    EXPECT_EQ(LapOrderTable[3][1].FullElapsedTime, 0);

    window.menu.setChecked(QStringLiteral("mnuvsElapsedTime"));
    EXPECT_EQ(spans(), (Spans{{181000 / day, 301000 / day}}));

    // A lap whose next row has no leader yet gets no band.
    flag(12, 1, "Y");
    // The band of lap 12 would end at the time of lap 13's leader. With no car number there, only
    // the band of lap 4 is left.
    LapOrderTable[13][1].Number.clear();
    EXPECT_EQ(spans().size(), 1);
}

// Without an own car the present is that of the session, with one it is the car's: leader lap 40
// is marked at 39, the car's 38 laps at 38. Times become days, so 4320 s is 0.05 and 2160 s is
// 0.025.
TEST_F(LapStatusBandsTest, ExtrapolatedGapChartsMarkThePresent)
{
    window.ExtrapolateLaps = 5;
    choose({"mnuGapAnalysis", "mnuExtrapolateLaps"});
    DisplaySessionInfo.LeaderLap = 40;
    DisplaySessionInfo.ElapsedSeconds = 4320;
    DisplaySessionInfo.TimeOfDayTicks = StartMs + 4320000;
    LiveCompetitors[2].Laps = 38;
    LiveCompetitors[2].ElapsedTime = 2160000;
    LiveCompetitors[2].TOD = StartMs + 2160000;
    const double day = 86400000.0;

    const struct
    {
        const char *runType;
        const char *axis;
        bool ownCar;
        std::optional<double> at;
    } cases[] = {
        {"R", "mnuVsLap", false, 39},
        {"R", "mnuVsLap", true, 38},
        {"R", "mnuvsElapsedTime", false, 0.05},
        {"R", "mnuvsElapsedTime", true, 0.025},
        {"R", "mnuvsTimeOfDay", false, (StartMs + 4320000) / day},
        {"R", "mnuvsTimeOfDay", true, (StartMs + 2160000) / day},
        {"P", "mnuVsLap", false, std::nullopt},
    };
    for (const auto &c : cases) {
        LiveSessionInfo.RunType = QLatin1String(c.runType);
        window.menu.setChecked(QLatin1String(c.axis));
        // Index and number are switched together, so no case keeps the own car of the one before.
        TeamCarIndex = c.ownCar ? 2 : -1;
        TeamCar.Number = c.ownCar ? QStringLiteral("7") : QString();
        const QList<ChartBand> bands = LapStatusBands(window, {0.5, 40.4});
        if (!c.at) {
            EXPECT_TRUE(bands.isEmpty()) << c.runType;
            continue;
        }
        ASSERT_EQ(bands.size(), 1) << c.axis << c.ownCar;
        // From and to are equal: the mark is a single moment, not a stretch of laps.
        EXPECT_EQ(bands[0], (ChartBand{*c.at, *c.at, 5, clBlack, clWhite})) << c.axis << c.ownCar;
    }

    LiveSessionInfo.RunType = QStringLiteral("R");
    // ExtrapolateLaps is still 5; the unchecked item alone removes the mark.
    window.menu.setChecked(QStringLiteral("mnuExtrapolateLaps"), false);
    EXPECT_TRUE(LapStatusBands(window, {0.5, 40.4}).isEmpty());
}
