#include "session/BestTimeOrders.h"

#include "RecordInsertion.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"

#include <gtest/gtest.h>

namespace {

class BestTimeOrdersTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetModelGlobals(); }
    void TearDown() override { ResetModelGlobals(); }

    static TCompetitorInfo &add(const char *number, int64_t bestTime, int laps, int64_t elapsed)
    {
        TCompetitorInfo c = NewCompetitorInfo(QString::fromLatin1(number), -1, -1, 0);
        c.OverallBestTime = bestTime;
        c.BestNonTowTime = int32_t(bestTime);
        c.Laps = laps;
        c.ElapsedTime = elapsed;
        LiveCompetitors.append(c);
        return LiveCompetitors.last();
    }

    static QStringList numbers(const TArrayOfScoreboard &order)
    {
        QStringList result;
        for (int k = 1; k < order.size(); ++k)
            result << LiveCompetitors[order[k].Index].Number;
        return result;
    }

    // A lap of a qualifying run: green, timed and clear of other cars unless said otherwise.
    static TLapTimes lap(int64_t time, const char *flag = "G")
    {
        TLapTimes l;
        l.LapTime = time;
        l.LapStatus = QStringLiteral("T");
        l.TrackStatus = QString::fromLatin1(flag);
        l.GapOnTrack = 5000;
        return l;
    }
};

} // namespace

// Equal best times keep list order; cars without one follow by laps, then elapsed time.
TEST_F(BestTimeOrdersTest, BestTimeOrder)
{
    add("1", 0, 3, 300000);
    add("2", 91000, 5, 450000);
    add("3", 90000, 5, 455000);
    add("4", 91000, 5, 460000);
    add("5", 0, 3, 290000);
    add("6", 0, 4, 400000);
    add("7", 0, 0, -1); // no time at all
    add("8", 89000, 5, 0).CarNumber.clear();

    SortByOverallBestTime();
    EXPECT_EQ(numbers(BestTimeOrder), (QStringList{"3", "2", "4", "6", "5", "1"}));
    EXPECT_EQ(LiveCompetitors[2].OverallRank, 1);
    EXPECT_EQ(LiveCompetitors[0].OverallRank, 6);
    EXPECT_EQ(BestTimeOrder[4].Value, 4);

    SortByBestNonTowLap();
    EXPECT_EQ(numbers(NonTowLapOrder), numbers(BestTimeOrder));
    EXPECT_EQ(LiveCompetitors[3].NonTowRank, 3);
}

TEST_F(BestTimeOrdersTest, RollingAverageFindsTheBestRun)
{
    LiveSessionInfo.QLaps = 4;
    TowThreshold = 1000;
    TCompetitorInfo &c = add("9", 0, 7, 700000);
    c.LapList = {lap(0),     lap(91000, "Y"), lap(92000, "Y"), lap(90000),
                 lap(90500), lap(90200),      lap(90100),      lap(99000, "Y")};

    CalcRollingLapAverage(c, 1);
    EXPECT_EQ(c.QTime, 90000 + 90500 + 90200 + 90100);
    EXPECT_EQ(c.QFirstLap, 3);
    EXPECT_EQ(c.QLaps, 4);
    EXPECT_EQ(c.QStatus, QStringLiteral("Calc."));
    ASSERT_EQ(c.QualifyingLaps.size(), 5);
    EXPECT_EQ(c.QualifyingLaps[0].LapTime, 92000);
    EXPECT_EQ(c.QualifyingLaps[4].LapTime, 90100);

    // From lap 0 only the latest four laps can form a run, and lap 7 breaks it; the best found stays.
    CalcRollingLapAverage(c, 0);
    EXPECT_EQ(c.QTime, 90000 + 90500 + 90200 + 90100);
}

TEST_F(BestTimeOrdersTest, RunsBrokenOrEndingOnTheLastLap)
{
    LiveSessionInfo.QLaps = 4;
    TowThreshold = 1000;
    TCompetitorInfo &c = add("9", 0, 4, 400000);
    c.LapList = {lap(0), lap(90000), lap(90000), lap(90000), lap(90000)};
    CalcRollingLapAverage(c, 1);
    EXPECT_EQ(c.QTime, 360000);
    EXPECT_EQ(c.QStatus, QStringLiteral("N/A")); // no lap after the run

    // A run length of no laps finds no run rather than a total of 0.
    LiveSessionInfo.QLaps = 0;
    c.QTime = 0;
    CalcRollingLapAverage(c, 1);
    EXPECT_EQ(c.QTime, 0);
    LiveSessionInfo.QLaps = 4;

    for (const auto &broken : {lap(90000, "Y"), lap(0), lap(90000)}) {
        TCompetitorInfo &d = add("10", 0, 5, 500000);
        d.LapList = {lap(0), lap(90000), lap(90000), broken, lap(90000), lap(90000)};
        if (broken.LapTime == 90000 && broken.TrackStatus == QLatin1String("G"))
            d.LapList[3].LapStatus = QStringLiteral("P");
        CalcRollingLapAverage(d, 1);
        EXPECT_EQ(d.QTime, 0);
        d.LapList[3] = lap(90000);
        d.LapList[3].GapOnTrack = 1000; // a tow
        CalcRollingLapAverage(d, 1);
        EXPECT_EQ(d.QTime, 0);
    }
}

TEST_F(BestTimeOrdersTest, QualifyingOrderListsEveryCarOnce)
{
    LiveSessionInfo.QLaps = 2;
    const auto qualify = [](TCompetitorInfo &c, int32_t time, int32_t laps, int32_t rank) {
        c.QTime = time;
        c.QLaps = laps;
        c.Rank = rank;
    };
    qualify(add("P1", 0, 3, 1000), 100, 2, 1); // numbers with "P" come last
    qualify(add("11", 0, 3, 1000), 190000, 2, 4);
    qualify(add("12", 0, 3, 1000), 180000, 2, 3);
    qualify(add("13", 0, 1, 1000), 0, 1, 1);      // no complete run
    qualify(add("14", 0, 0, -1), 0, 0, 2);        // never timed, in the pit
    qualify(add("15", 0, 3, 1000), 180000, 2, 2); // same time, better rank
    LiveCompetitors[0].OverallRank = 9;

    SortByRollingAverage();
    EXPECT_EQ(numbers(QualifyingOrder), (QStringList{"15", "12", "11", "13", "P1", "14"}));
    EXPECT_EQ(numbers(BestTimeOrder), numbers(QualifyingOrder));
    EXPECT_EQ(LiveCompetitors[5].QualifyingPosition, 1);
    EXPECT_EQ(LiveCompetitors[4].QualifyingPosition, 6);
    EXPECT_EQ(QualifyingOrder[1].Value, 2);
    EXPECT_EQ(LiveCompetitors[0].OverallRank, 9);
}

// Cars drawn from small pools: equal, missing and negative best times, equal laps and elapsed times, cars
// left out; then, as at the next laps, a car or two changes while the orders still hold the lists before, and
// once stale lists. Both orders and every car's rank are those of the rule read from the records every time.
TEST_F(BestTimeOrdersTest, BestTimeOrdersEqualTheRuleReadFromTheRecords)
{
    const int64_t times[] = {0, 0, 80000, 80000, 85000, 90000, -5};
    const int32_t laps[] = {0, 3, 3, 4};
    const int64_t elapsed[] = {-1, 0, 300000, 300000, 400000};
    const auto goesAhead = [](int64_t a, int64_t b, const TCompetitorInfo &A, const TCompetitorInfo &B) {
        if (a > 0 && (b == 0 || a < b))
            return Placing::Ahead;
        if (a != 0 || b != 0)
            return Placing::Stop;
        if (A.Laps != B.Laps)
            return A.Laps > B.Laps ? Placing::Ahead : Placing::Stop;
        return A.ElapsedTime < B.ElapsedTime ? Placing::Ahead : Placing::Stop;
    };
    // Either order by the rule on the best time `time`, reading the records at every comparison.
    const auto placeOnRecords = [&goesAhead](auto time) {
        return PlaceOnRecords(
            LiveCompetitors,
            [time](const TCompetitorInfo &c) {
                return !c.CarNumber.isEmpty() && !(c.*time <= 0 && c.ElapsedTime < 0);
            },
            [&goesAhead, time](const TCompetitorInfo &a, const TCompetitorInfo &b) {
                return goesAhead(a.*time, b.*time, a, b);
            });
    };
    PoolDraw draw(14);
    for (int round = 0; round < 400; ++round) {
        // Every other round without negative times.
        const int pool = round % 2 == 0 ? int(std::size(times)) - 1 : int(std::size(times));
        const auto drawTimes = [&](TCompetitorInfo &c) {
            c.OverallBestTime = times[draw.between(0, pool - 1)];
            c.BestNonTowTime = int32_t(times[draw.between(0, pool - 1)]);
        };
        LiveCompetitors.clear();
        const int count = draw.between(0, 14);
        for (int i = 0; i < count; ++i) {
            TCompetitorInfo &c = add(QByteArray::number(i + 1).constData(), 0, draw(laps), draw(elapsed));
            drawTimes(c);
            if (draw.between(0, 9) == 0)
                c.CarNumber.clear();
        }
        for (int step = 0; step < 4; ++step) {
            if (step > 0 && count > 0) {
                for (int changed = draw.between(1, 2); changed > 0; --changed) {
                    TCompetitorInfo &c = LiveCompetitors[draw.between(0, count - 1)];
                    drawTimes(c);
                    c.Laps = draw(laps);
                    c.ElapsedTime = draw(elapsed);
                }
            }
            if (step == 3) {
                BestTimeOrder.setLength(3);
                BestTimeOrder[1].Index = -1;
                BestTimeOrder[2].Index = 0;
                NonTowLapOrder.setLength(4);
                NonTowLapOrder[1].Index = 0;
                NonTowLapOrder[2].Index = 0;
                NonTowLapOrder[3].Index = 99;
            }
            SortByOverallBestTime();
            SortByBestNonTowLap();
            const std::vector<int32_t> best = placeOnRecords(&TCompetitorInfo::OverallBestTime);
            const std::vector<int32_t> nonTow = placeOnRecords(&TCompetitorInfo::BestNonTowTime);
            ASSERT_EQ(SlotsOf(BestTimeOrder), best) << "round " << round << ", step " << step;
            ASSERT_EQ(SlotsOf(NonTowLapOrder), nonTow) << "round " << round << ", step " << step;
            for (std::size_t k = 0; k < best.size(); ++k) {
                ASSERT_EQ(LiveCompetitors[best[k]].OverallRank, int32_t(k + 1));
                ASSERT_EQ(BestTimeOrder[qsizetype(k + 1)].Value, LiveCompetitors[best[k]].Laps);
            }
            for (std::size_t k = 0; k < nonTow.size(); ++k)
                ASSERT_EQ(LiveCompetitors[nonTow[k]].NonTowRank, int32_t(k + 1));
        }
    }
}
