#include "mainwindow/results/DriverColumns.h"

#include "ResultsFixture.h"

class DriverColumnsTest : public ResultsFixture
{
protected:
    // The text the code's writer gives for the car.
    QString write(const QString &code, const TCompetitorInfo &car) const
    {
        return writeCell(code, car, LiveSessionInfo).text;
    }

    static TStint stint(int32_t startLap, int32_t endLap, const char *tire)
    {
        TStint s;
        s.StartLap = startLap;
        s.EndLap = endLap;
        s.TireType = QString::fromLatin1(tire);
        return s;
    }
};

TEST_F(DriverColumnsTest, SingleFactsOfTheCar)
{
    TCompetitorInfo car = NewCompetitorInfo(QStringLiteral("7"), -1, -1, 0);
    EXPECT_EQ(write("MKR", car), "-1"); // no overall results message yet
    car.StartPosition = 8;
    car.Rank = 3;
    EXPECT_EQ(write("Imp", car), "5");
    car.StartPosition = 3;
    car.Rank = 8;
    EXPECT_EQ(write("Imp", car), "-5");

    const std::vector<std::pair<int, QString>> markers{{0, ""}, {4, "*\u2B9D"}, {5, "-\u2B9F"}, {2, "2"}};
    for (const auto &[value, expected] : markers) {
        car.OverallMessageValue = value;
        EXPECT_EQ(write("MKR", car), expected) << value;
    }

    car.DriverId = 123;
    EXPECT_EQ(write("DriverID", car), "123");
    car.TextList = {QStringLiteral("A")};
    EXPECT_EQ(write("DriverID", car), "123");
    car.TextList = {QStringLiteral("A"), QStringLiteral("77")};
    EXPECT_EQ(write("DriverID", car), "77/123");
    car.TextList = {QStringLiteral("A"), QStringLiteral("123")};
    EXPECT_EQ(write("DriverID", car), "123");

    EXPECT_EQ(write("License", car), "");
    EXPECT_EQ(write("Rating", car), "");

    car.Telemetry.HybridRemain = 85.4;
    EXPECT_EQ(write("Hybrid", car), "85");
    car.Telemetry.DeployActive = true;
    car.Telemetry.RegenActive = true;
    EXPECT_EQ(write("Hybrid", car), "+*85");
}

TEST_F(DriverColumnsTest, TireLapsCountCompletedStintsOnTheirTyresAndTheRunningOneOnTheTyresFitted)
{
    TCompetitorInfo car = NewCompetitorInfo(QStringLiteral("7"), -1, -1, 0);
    EXPECT_EQ(write("TireLaps", car), "0/0/0");
    car.CrossingLap = 16;
    car.TireType = QStringLiteral("A");
    car.Stints = {stint(1, 10, "P"), stint(11, 0, "P")}; // the second stint runs
    EXPECT_EQ(write("TireLaps", car), "10/5/0");

    car.TireType = QStringLiteral("W");
    car.Stints = {stint(1, 4, "Alt"), stint(5, 9, "W"), stint(10, 16, "")}; // the last ends at the lap run
    EXPECT_EQ(write("TireLaps", car), "0/4/11");
    car.Stints = {stint(20, 0, "P")}; // a stint not begun yet adds nothing
    EXPECT_EQ(write("TireLaps", car), "0/0/0");
}

TEST_F(DriverColumnsTest, DriverFastLapIsTheCurrentDriversOrTheCars)
{
    TCompetitorInfo car = NewCompetitorInfo(QStringLiteral("7"), -1, -1, 0);
    EXPECT_EQ(write("DriverFL", car), "");
    EXPECT_EQ(write("DriverFLTime", car), "0.000"); // no best lap yet: a zero time
    car.FastLap = 12;
    car.FastTime = 83456;
    EXPECT_EQ(write("DriverFL", car), "12");
    EXPECT_EQ(write("DriverFLTime", car), "83.456");
    car.FastTime = 3599000; // an hour is no lap time
    EXPECT_EQ(write("DriverFLTime", car), "");

    TTeamDriver first;
    first.DisplayName = QStringLiteral("A. Driver");
    first.DriverValue1 = 84000;
    first.DriverValue2 = 4;
    car.TeamDrivers = {first};
    car.Driver = QStringLiteral("A. Driver");
    EXPECT_EQ(write("DriverFL", car), "4");
    EXPECT_EQ(write("DriverFLTime", car), "84.000");
    car.Driver = QStringLiteral("B. Other"); // not in the team: no lap, and the team list stays as it was
    EXPECT_EQ(write("DriverFL", car), "");
    EXPECT_EQ(write("DriverFLTime", car), "");
    EXPECT_EQ(car.TeamDrivers.size(), 1);
}

TEST_F(DriverColumnsTest, LapsToPassDivideTheGapByTheDifferenceOfAverageLaps)
{
    rankCars({"1", "2"});
    TCompetitorInfo &team = LiveCompetitors[0];
    team.ElapsedTime = 100000;
    team.LapTime = 60000;
    team.GreenAverageLapTime = 61000;
    TCompetitorInfo car = LiveCompetitors[1];
    car.ElapsedTime = 104000;
    car.GreenAverageLapTime = 60000;
    EXPECT_EQ(write("L2Pass", car), "-"); // no team car chosen

    TeamCar = team;
    TeamCarIndex = 0;
    SelectDisplayView();
    EXPECT_EQ(write("L2Pass", team), "-"); // the team car's own row
    // Faster by 1000 a lap and 4000 behind: this car reaches the team car in 4 laps (negative).
    EXPECT_EQ(write("L2Pass", car), "-4.000");
    // Slower and 4000 ahead: the team car closes at 500 a lap.
    car.GreenAverageLapTime = 61500;
    car.ElapsedTime = 96000;
    EXPECT_EQ(write("L2Pass", car), "8.000");
    // Slower and behind: the team car must gain the gap plus its last lap.
    car.ElapsedTime = 101000;
    EXPECT_EQ(write("L2Pass", car), "118.000");
    car.GreenAverageLapTime = 61000;
    EXPECT_EQ(write("L2Pass", car), "-");
    car.ElapsedTime = 100000 + (qint64(1) << 32); // a gap beyond 32 bits is no gap
    car.GreenAverageLapTime = 60000;
    EXPECT_EQ(write("L2Pass", car), "-");
    TeamCarIndex = 5; // an index past the list
    EXPECT_EQ(write("L2Pass", car), "-");
}
