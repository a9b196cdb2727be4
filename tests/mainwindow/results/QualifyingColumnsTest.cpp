/*
 * Checks the cells of oval qualifying: the laps of a run, its total and average, the target for
 * the car now running and the projected total. Cells are written against LiveSessionInfo, so a
 * change there or in the display options shows in the next write. QualifyingCarIndex is a global
 * index into LiveCompetitors, with -1 for nobody on a run, and is reset before and after each
 * test.
 */
#include "ResultsFixture.h"
#include "feed/QualifyingStandings.h"

// A 2.5-mile oval with runs of a warm-up and four timed laps; one tick per millisecond, three decimals.
class QualifyingColumnsTest : public ResultsFixture
{
protected:
    void SetUp() override
    {
        ResultsFixture::SetUp();
        ResultsDigits = 3;
        LiveSessionInfo.TrackLength = 2.5;
        LiveSessionInfo.QLaps = 4;
        QualifyingCarIndex = -1;
        car = NewCompetitorInfo(QStringLiteral("7"), -1, -1, 0);
    }
    void TearDown() override
    {
        QualifyingCarIndex = -1;
        ResultsFixture::TearDown();
    }

    QString write(const QString &code) const { return writeCell(code, car, LiveSessionInfo).text; }

    QStringList runCells()
    {
        QStringList cells;
        for (const char *code : {"QWU", "QL1", "QL2", "QL3", "QL4"})
            cells << write(code);
        return cells;
    }

    // The position in the list is the lap number, and a time of 0 stands for a lap without one.
    static TLapTimesArray laps(std::initializer_list<qint64> times)
    {
        TLapTimesArray list;
        for (qint64 time : times) {
            TLapTimes lap;
            lap.LapTime = time;
            list.append(lap);
        }
        return list;
    }

    TCompetitorInfo car;
};

TEST_F(QualifyingColumnsTest, RunLapsFromTheRunListOrTheLapList)
{
    car.LapList = laps({0, 40000, 40500});
    EXPECT_EQ(runCells(), QStringList({"N/A", "40.000", "40.500", "N/A", "N/A"})); // run list not filled
    // Once the run list is filled it replaces the lap list: index 0 is the warm-up, and a lap
    // still at 0 shows a dash instead of N/A.
    car.QualifyingLaps = laps({45000, 40000, 40250, 0, 0});
    EXPECT_EQ(runCells(), QStringList({"45.000", "40.000", "40.250", "-", "-"}));

    results.options().showAsSpeed = true;
    EXPECT_EQ(write("QL1"), "225.000");
    LiveSessionInfo.Metric = true;
    EXPECT_EQ(write("QL1"), "362.102");
    EXPECT_EQ(write("QL3"), "-");
    LiveSessionInfo.Metric = false;
    results.options().showAsSpeed = false;
    ShowMinutes = true;
    EXPECT_EQ(write("QL1"), "40.000");
}

TEST_F(QualifyingColumnsTest, RunTotalsAndAverages)
{
    EXPECT_EQ(write("QSpeed"), "N/A");
    EXPECT_EQ(write("QLTime"), "N/A");
    EXPECT_EQ(write("QTotal"), "0.000");
    car.QLaps = 4;
    car.QTime = 161000;
    car.QualifyingPosition = 3;
    car.QAttempt = 2;
    car.QDay = 1;
    car.QStatus = QStringLiteral("Qualified");
    // 161 s over four laps average 40.250 s, and ten miles in 161 s are 223.602 mph. In speed mode
    // the total shows this same average.
    EXPECT_EQ(write("QLTime"), "40.250");
    EXPECT_EQ(write("QSpeed"), "223.602");
    EXPECT_EQ(write("QTotal"), "161.000");
    results.options().showAsSpeed = true;
    EXPECT_EQ(write("QTotal"), "223.602");
    EXPECT_EQ(QStringList({write("QLaps"), write("QRank"), write("QAttempt"), write("QDay"), write("QStatus")}),
              QStringList({"4", "3", "2", "1", "Qualified"}));
}

TEST_F(QualifyingColumnsTest, TargetForTheCarOnItsRunAndProjectedTotal)
{
    rankCars({"1"});
    TCompetitorInfo &running = LiveCompetitors[0];
    running.QLaps = 1;
    running.QTime = 40500;
    car.QLaps = 4;
    car.QTime = 160000;
    EXPECT_EQ(write("QTarget"), "-.----"); // nobody on a run
    results.options().showAsSpeed = true;
    EXPECT_EQ(write("QTarget"), "-.---");
    QualifyingCarIndex = 0;
    results.options().showAsSpeed = false;
    // To match the 160 s of car 7, the running car has 160000 - 40500 ticks left for three laps.
    // The speed below comes from the whole-tick result: 2.5 miles in 39.833 s are 225.943 mph,
    // while the unrounded time would give 225.941.
    EXPECT_EQ(write("QTarget"), "39.833"); // 119500 div 3
    results.options().showAsSpeed = true;
    EXPECT_EQ(write("QTarget"), "225.943");
    QualifyingCarIndex = 3; // an index past the list
    EXPECT_EQ(write("QTarget"), "-.---");

    results.options().showAsSpeed = false;
    car.ProjectedQTime = 161234;
    EXPECT_EQ(write("QTotal+"), ""); // the run is complete
    car.QLaps = 2;
    ShowMinutes = true; // never in minutes
    EXPECT_EQ(write("QTotal+"), "161.234");
    results.options().showAsSpeed = true;
    // The projected time covers the full run, so the speed uses all four laps, ten miles in
    // 161.234 s, although only two are done.
    EXPECT_EQ(write("QTotal+"), "223.278");
}
