/*
 * Checks the per-driver lap report at three levels: the rules for how many laps to average and
 * which cars to take, the rows computed from laps held in memory, and the whole build from a
 * recorded race. The fixture puts one car into the global LiveCompetitors, and
 * AddDriverPerformance finds it there by its number. Lap times are in session ticks while the
 * report gives seconds. A car's LapList, Laps and TimeOrder have to change together, so tests that
 * touch the laps bring TimeOrder up to date before they read a result again.
 */
#include "windows/reports/driverperformance/DriverPerformanceReport.h"

#include "feed/CompletedLap.h"
#include "feed/LapFeedFixture.h"
#include "session/DisplayView.h"
#include "session/Stints.h"
#include "storage/DbStintRows.h"
#include "storage/DbTable.h"
#include "support/RecordedFeed.h"
#include "ui/grid/ResultTable.h"

#include <map>

namespace {

TEST(LapsToCompare, CountsAboveOneAreLapsSharesRoundHalfToEven)
{
    // A count above one is rounded to whole laps and not capped at the laps driven, so 10 of 5
    // stays 10. A count up to one is a share: 0.25 of 10 is 2.5 and goes to the even 2, while 0.35
    // of 10 is 3.5 and goes to the even 4.
    const struct
    {
        double count;
        int laps;
        int compared;
        const char *text;
    } cases[] = {
        {3, 5, 3, "3"},       {10, 5, 10, "10"},  {2.6, 5, 3, "3"},  {0.25, 10, 2, "25%"},
        {0.35, 10, 4, "35%"}, {0.5, 5, 2, "50%"}, {1, 7, 7, "100%"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(LapsToCompare(c.count, c.laps), c.compared) << c.count << " of " << c.laps;
        EXPECT_EQ(LapsToCompareText(c.count), QString::fromLatin1(c.text)) << c.count;
    }
}

TEST(ReadLapsToCompare, PercentAndDecimalsAreSharesWholeNumbersLaps)
{
    EXPECT_EQ(ReadLapsToCompare(QStringLiteral("50%")), 0.5);
    EXPECT_EQ(ReadLapsToCompare(QStringLiteral("0.5")), 0.5);
    EXPECT_EQ(ReadLapsToCompare(QStringLiteral("10")), 10.0);
    // A typed 1 comes back as 1.0, which LapsToCompare takes as the share of all laps (7 of 7),
    // not as a single lap.
    EXPECT_EQ(ReadLapsToCompare(QStringLiteral("1")), 1.0);
    EXPECT_EQ(ReadLapsToCompare(QStringLiteral("ten")), std::nullopt);
    // A percent sign without a number is refused like any other text that is no number, rather
    // than read as zero.
    EXPECT_EQ(ReadLapsToCompare(QStringLiteral("%")), std::nullopt);
    // A repeated token is kept once, at its first place, and a class token stays whole.
    EXPECT_EQ(CarListTokens(QStringLiteral("5,CLASS=GT,5")), (QStringList{"5", "CLASS=GT"}));
}

// Car 7 driven by Ann from the start (5 timed laps and an untimed one, two under yellow) and by Bob (2 laps).
class DriverPerformanceTest : public LapFeedTest
{
protected:
    void SetUp() override
    {
        LapFeedTest::SetUp();
        // With one tick per millisecond the times below read as milliseconds, so 90000 is reported
        // as 90.0 seconds.
        LiveSessionInfo.TicksPerMs = 1;
        TCompetitorInfo car;
        car.Number = QStringLiteral("7");
        const std::tuple<const char *, qint64, const char *> laps[] = {
            {"Ann", 0, "G"},     {"Ann", 92000, "G"}, {"Ann", 90000, "G"},
            {"Ann", 95000, "Y"}, {"Ann", 91000, "Y"}, {"Ann", 93000, "G"},
            {"Ann", 0, "G"},     {"Bob", 89000, "G"}, {"Bob", 99000, "G"},
        };
        for (const auto &[driver, time, flag] : laps)
            appendLap(car, driver, time, flag);
        // The order is built once, after the last lap is in; a test that adds laps later calls
        // update instead.
        car.TimeOrder.rebuild(car.LapList);
        LiveCompetitors.append(car);
        MakeDriverPerformanceTable(table);
    }

    // The car's next completed lap (the first is lap 0, the start), under the driver's name.
    static void appendLap(TCompetitorInfo &car, const char *driver, qint64 time, const char *flag)
    {
        TLapTimes lap;
        // The size before the append is the new lap's number, so a lap's number equals its index
        // in LapList.
        lap.Lap = int(car.LapList.size());
        lap.Driver = QString::fromLatin1(driver);
        lap.LapTime = time;
        lap.TrackStatus = QString::fromLatin1(flag);
        car.LapList.append(lap);
        // Laps is the number of the last completed lap; raising it here is what makes the appended
        // record count as completed.
        car.Laps = lap.Lap;
    }

    QVariant field(int row, const char *name) const
    {
        return table.value(row, table.fieldIndex(QString::fromLatin1(name)));
    }

    ResultTable table;
};

TEST_F(DriverPerformanceTest, ADriverWithFewerLapsThanACountKeepsZeroThere)
{
    AddDriverPerformance(table, QStringLiteral("Ann"), QStringLiteral("7"), 3, 10);
    ASSERT_EQ(table.rowCount(), 1);
    EXPECT_EQ(field(0, "Laps"), 6);
    // Laps 1, 2, 5 and 6 are green. Lap 6 has no time but still counts here and in the six laps.
    EXPECT_EQ(field(0, "GL"), 4);
    EXPECT_DOUBLE_EQ(field(0, "FastTime").toDouble(), 90.0);
    // The 91.0 was driven under yellow: the averages take the fastest timed laps whatever the
    // flag.
    EXPECT_DOUBLE_EQ(field(0, "Top_A").toDouble(), (90.0 + 91.0 + 92.0) / 3);
    // Ten laps are asked for and Ann has five timed ones, so the average is left at zero instead
    // of being taken over fewer laps.
    EXPECT_DOUBLE_EQ(field(0, "Top_B").toDouble(), 0.0);
}

TEST_F(DriverPerformanceTest, TwoDriversOfOneCarGiveTwoRowsAndAShareOfTheirLaps)
{
    AddDriverPerformance(table, QStringLiteral("Ann"), QStringLiteral("7"), 0.5, 1);
    AddDriverPerformance(table, QStringLiteral("Bob"), QStringLiteral("7"), 0.5, 1);
    // Cy has no lap in car 7 and there is no car 99, so neither call adds a row.
    AddDriverPerformance(table, QStringLiteral("Cy"), QStringLiteral("7"), 3, 10);
    AddDriverPerformance(table, QStringLiteral("Ann"), QStringLiteral("99"), 3, 10);
    ASSERT_EQ(table.rowCount(), 2);
    // Ann: half of her 6 laps is 3; all 6 counts her untimed lap, so her 5 timed ones never reach it.
    EXPECT_DOUBLE_EQ(field(0, "Top_A").toDouble(), (90.0 + 91.0 + 92.0) / 3);
    EXPECT_DOUBLE_EQ(field(0, "Top_B").toDouble(), 0.0);
    EXPECT_EQ(field(1, "Driver").toString(), u"Bob");
    EXPECT_EQ(field(1, "Car").toString(), u"7");
    // Half of Bob's two laps is one, his 89.0; the full share is both, (89 + 99) / 2 = 94.
    EXPECT_DOUBLE_EQ(field(1, "Top_A").toDouble(), 89.0);
    EXPECT_DOUBLE_EQ(field(1, "Top_B").toDouble(), 94.0);
}

// A tally kept between refreshes counts only the laps completed since, and gives the rows a count from
// nothing gives: after new laps of both drivers, a new fastest lap, and after the car's laps were cut (a
// tally cleared, or one meeting fewer laps than it counted, counts anew).
TEST_F(DriverPerformanceTest, AKeptTallyGivesTheRowsOfACountFromNothing_Issue143)
{
    DriverLapTally tally;
    // Builds the report anew on each call and returns its cells as text, so two ways of counting
    // can be compared whole. A null tally stands for the count from nothing.
    const auto rows = [&](DriverLapTally *kept) {
        ResultTable report;
        MakeDriverPerformanceTable(report);
        for (const char *driver : {"Ann", "Bob"})
            AddDriverPerformance(report, QString::fromLatin1(driver), QStringLiteral("7"), 0.5, 3, kept);
        QStringList texts;
        for (int row = 0; row < report.rowCount(); ++row)
            for (int field = 0; field < report.fieldCount(); ++field)
                texts << report.text(row, field);
        return texts;
    };
    TCompetitorInfo &car = LiveCompetitors.last();
    const auto addLap = [&car](const char *driver, qint64 time, const char *flag) {
        appendLap(car, driver, time, flag);
        car.TimeOrder.update(car.LapList);
    };
    EXPECT_EQ(rows(&tally), rows(nullptr));
    addLap("Bob", 97000, "G");
    addLap("Ann", 88000, "Y");
    addLap("Ann", 0, "G");
    EXPECT_EQ(rows(&tally), rows(nullptr)) << "new laps";
    // Her six laps plus the two just added; the yellow one and the untimed one both count.
    EXPECT_EQ(tally.drivers(car).value(QStringLiteral("Ann")).laps, 8);

    // Laps 0 to 3 remain, all of them Ann's, so Bob has no laps left. The tally had counted up to
    // lap 11 and now meets lap 3, which makes it start over.
    car.LapList.setLength(4);
    car.Laps = 3;
    car.TimeOrder.rebuild(car.LapList);
    EXPECT_EQ(rows(&tally), rows(nullptr)) << "laps cut";
    // The edit leaves the car at three laps, so the tally does not meet fewer laps than it
    // counted; clearing it is what makes it read lap 2 again.
    car.LapList[2].LapTime = 99000;
    car.TimeOrder.update(car.LapList);
    tally.clear();
    EXPECT_EQ(rows(&tally), rows(nullptr)) << "a lap edited, the tally cleared";
}

// The start is nobody's lap, and a lap counts once it is completed: a refresh while the car is on its next
// lap (its record made by the crossings, without driver or flag yet) leaves that lap for the refresh after it
// completes, so a kept tally and a count from nothing (a restore's) agree.
TEST_F(DriverPerformanceTest, OnlyCompletedLapsCountAndTheStartIsNobodysIssue170)
{
    DriverLapTally tally;
    TCompetitorInfo &car = LiveCompetitors.last();
    // Seven records carry Ann's name, but lap 0 is the start and is left out of both the laps and
    // the green laps.
    EXPECT_EQ(tally.drivers(car).value(QStringLiteral("Ann")).laps, 6);
    EXPECT_EQ(tally.drivers(car).value(QStringLiteral("Ann")).greenLaps, 4);

    // The record exists while Laps is still 8, which marks lap 9 as not completed.
    car.LapList.append(TLapTimes{}); // lap 9 under way
    car.TimeOrder.update(car.LapList);
    // The result is not needed: the call makes the tally pass over the open lap. Were lap 9 taken
    // as counted here, Bob's lap would be missing from the checks below.
    tally.drivers(car);
    car.LapList.last().Driver = QStringLiteral("Bob");
    car.LapList.last().TrackStatus = QStringLiteral("G");
    car.LapList.last().LapTime = 98000;
    // Only now is lap 9 complete, bringing Bob from two laps to three.
    car.Laps = 9;
    car.TimeOrder.update(car.LapList);
    DriverLapTally fresh;
    EXPECT_EQ(tally.drivers(car).value(QStringLiteral("Bob")).laps, 3);
    EXPECT_EQ(tally.drivers(car).value(QStringLiteral("Bob")).greenLaps, 3);
    EXPECT_EQ(tally.drivers(car).value(QStringLiteral("Bob")).times,
              fresh.drivers(car).value(QStringLiteral("Bob")).times);
}

TEST_F(DriverPerformanceTest, OnlyTheLiveSessionsStintsOfTheChosenCarsAreRead)
{
    DbTable stints = m_db->connection().table(u"Stints");
    // Each row tests one rule: a repeated driver is listed once, while car 8, the other session
    // and the empty driver name are left out.
    const std::tuple<const char *, const char *, const char *> rows[] = {
        {LiveCode, "7", "Ann"}, {LiveCode, "7", "Bob"}, {LiveCode, "7", "Ann"},
        {LiveCode, "8", "Cy"},  {"Q1", "7", "Dee"},     {LiveCode, "7", ""},
    };
    for (const auto &[session, car, driver] : rows)
        stints.insert(stints.row()
                          .set(u"SessionCode", QString::fromLatin1(session))
                          .set(u"Number", QString::fromLatin1(car))
                          .set(u"DriverName", QString::fromLatin1(driver)));
    QList<std::pair<QString, QString>> drivers;
    QString error;
    ASSERT_TRUE(StintDrivers(m_db->connection(), QString::fromLatin1(LiveCode), {QStringLiteral("7")},
                             drivers, &error))
        << error.toStdString();
    EXPECT_EQ(drivers, (QList<std::pair<QString, QString>>{{"Ann", "7"}, {"Bob", "7"}}));
}

TEST_F(DriverPerformanceTest, CarListFromFollowedCheckedAndShownClasses)
{
    LiveCompetitors.clear();
    const std::tuple<const char *, const char *, int, bool> cars[] = {
        {"1", "GT", 0, false}, {"2", "GT", 0, true}, {"3", "LMP", 1, false}, {"4", "LMP", 1, false}};
    for (const auto &[number, name, nr, selected] : cars) {
        TCompetitorInfo car;
        car.Number = QString::fromLatin1(number);
        car.Class = QString::fromLatin1(name);
        car.ClassNr = nr;
        car.Selected = selected;
        LiveCompetitors.append(car);
    }
    DriverPerformanceChoice choice;
    choice.followedCars = QStringLiteral("4");
    // Car 2 is in because it is selected, car 4 because it is followed.
    EXPECT_EQ(BuildCarList(choice), (QStringList{"2", "4"}));
    choice.showAllCars = true;
    choice.teamClass = QStringLiteral("LMP");
    choice.teamClassNr = 1;
    // Showing all cars within the team class adds car 3. Car 2 stays although it is a GT car,
    // since a selected car is kept whatever its class.
    EXPECT_EQ(BuildCarList(choice), (QStringList{"2", "3", "4"}));
    choice.excludeOtherClasses = false;
    choice.checkedClasses = {QStringLiteral("GT")};
    // The checked class now decides: GT brings in cars 1 and 2, car 4 comes in as followed, and
    // car 3 drops out.
    EXPECT_EQ(BuildCarList(choice), (QStringList{"1", "2", "4"}));
    choice.excludeOtherClasses = true;
    choice.teamClass.clear();
    EXPECT_EQ(BuildCarList(choice), (QStringList{"1", "2", "3", "4"})) << "no team class to keep";

    for (TCompetitorInfo &car : LiveCompetitors)
        car.Selected = false;
    DriverPerformanceChoice none;
    // With no car selected or followed the list is empty, and showAllCars is on after the call.
    EXPECT_TRUE(BuildCarList(none).isEmpty());
    EXPECT_TRUE(none.showAllCars);
}

// A road race with driver changes at the pit stops through the real decoder: every driver's laps and best
// lap in each car equal what the log's `$C` lines of completed laps (not the start's) give.
TEST_F(DriverPerformanceTest, LapsAndBestLapOfEveryDriverFollowTheLog)
{
    LiveCompetitors.clear();
    DbStintRows stints(m_db->connection());
    // The global points at a local object while the log is decoded. It is set back to null before
    // the first ASSERT, which could leave the test early and let the pointer outlive the object.
    StintsTable = &stints;
    const QList<QByteArray> lines = recordedRaceLines(QStringLiteral("driver-changes.log"));
    std::map<std::pair<QString, QString>, std::pair<int, qint64>> expected; // (car, driver) → laps, best
    for (const QByteArray &line : lines) {
        // Every line goes through the decoder, not only the completed laps, because the session,
        // cars and stints have to be built up as well.
        process(line);
        if (!line.startsWith("$C"))
            continue;
        const QList<QByteArray> f = line.split('\xa6');
        if (f[CompletedLap::Laps].toInt(nullptr, 16) == 0)
            continue; // the start, not a lap
        // A new pair starts at zero laps and a best of 0, which here means no timed lap yet.
        auto &[laps, best] = expected[{QString::fromLatin1(f[CompletedLap::Number]),
                                       QString::fromLatin1(f[CompletedLap::Driver])}];
        ++laps;
        const qint64 time = f[CompletedLap::LapTime].toLongLong(nullptr, 16);
        // A lap without a time is counted above but can never become the best.
        if (time > 0 && (best == 0 || time < best))
            best = time;
    }
    StintsTable = nullptr;
    // Guards against a log that yields little or nothing, with which the comparisons below would
    // prove nothing.
    ASSERT_GE(expected.size(), 6u);
    QStringList cars;
    for (const auto &[key, counts] : expected)
        if (!cars.contains(key.first))
            cars << key.first;
    QString error;
    DriverLapTally tally;
    ASSERT_TRUE(BuildDriverPerformance(table, m_db->connection(), LiveSessionInfo.SessionCode, cars, 3, 10,
                                       {}, tally, &error))
        << error.toStdString();
    ASSERT_EQ(size_t(table.rowCount()), expected.size());
    for (int row = 0; row < table.rowCount(); ++row) {
        const auto key = std::pair(field(row, "Car").toString(), field(row, "Driver").toString());
        // Checked before the lookups below, because indexing the map with a missing key would
        // insert an empty entry.
        ASSERT_TRUE(expected.count(key)) << key.first.toStdString() << ' ' << key.second.toStdString();
        EXPECT_EQ(field(row, "Laps"), expected[key].first) << key.second.toStdString();
        // Ticks become seconds by dividing by 1000 and by the session's ticks per millisecond; the
        // tolerance only absorbs floating-point rounding.
        EXPECT_NEAR(field(row, "FastTime").toDouble(),
                    double(expected[key].second) / 1000.0 / LiveSessionInfo.TicksPerMs, 1e-9)
            << key.second.toStdString();
    }
}

} // namespace
