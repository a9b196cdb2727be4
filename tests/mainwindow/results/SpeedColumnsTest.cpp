/*
 * Checks the result columns that turn lap times, section times and stored speeds into text. SetUp
 * lays out the track sections, and each test then fills a competitor's fields and compares the
 * text of one cell at a time. Section times belong to track sections by position, so index 1 is
 * the 0.1-mile trap throughout. Options and units are switched in the middle of a test, so the
 * order of the statements matters.
 */
#include "ResultsFixture.h"

#include "mainwindow/results/ResultFieldCodes.h"
#include "mainwindow/results/ResultWriters.h"

// One tick per millisecond, three decimals; a track of a 0.1-mile trap "T1", a plain section and a
// trap of zero length.
class SpeedColumnsTest : public ResultsFixture
{
protected:
    void SetUp() override
    {
        ResultsFixture::SetUp();
        ResultsDigits = 3;
        const std::pair<const char *, double> sections[] = {{"S", 1.0}, {"T", 0.1}, {"T", 0.0}};
        for (const auto &[type, length] : sections) {
            TSectionData section;
            section.Type = QString::fromLatin1(type);
            section.Length = length;
            Track.SectionList.append(section);
        }
    }

    QString write(const QString &code, const TCompetitorInfo &car) const
    {
        return writeCell(code, car, LiveSessionInfo).text;
    }

    static DynArray<TSectionTimes> sectionTimes(std::initializer_list<qint64> times)
    {
        DynArray<TSectionTimes> sections;
        for (qint64 time : times) {
            TSectionTimes section;
            section.SectionTime = time;
            sections.append(section);
        }
        return sections;
    }
};

TEST_F(SpeedColumnsTest, PaceAgainstTheLeadersLastLap)
{
    TCompetitorInfo lone = NewCompetitorInfo(QStringLiteral("9"), -1, -1, 0);
    EXPECT_EQ(write("Pace", lone), "-.---"); // no running order yet

    rankCars({"1", "2", "3"});
    LiveCompetitors[0].LapTime = 80000;
    LiveCompetitors[1].LapTime = 81234;
    LiveCompetitors[2].LapTime = 79433;
    // The leader's own cell repeats its LastTime cell, or stays empty while no writer is
    // registered for that code; the expectation follows whichever holds.
    const bool lastTimeWritten = ResultWriterFor(MatchResultField("LastTime", 0, Track).rule) != nullptr;
    EXPECT_EQ(write("Pace", LiveCompetitors[0]), lastTimeWritten ? write("LastTime", LiveCompetitors[0]) : "");
    EXPECT_EQ(write("Pace", LiveCompetitors[1]), "1.234");
    // The gap is own lap minus the leader's, so a faster lap is negative: 79433 - 80000 = -567
    // ticks.
    EXPECT_EQ(write("Pace", LiveCompetitors[2]), "-0.567");

    results.options().showAsSpeed = true;
    // As speeds, the leader shows LapSpeed and the others AverageSpeed, which is printed as stored
    // and not derived from the lap times.
    LiveCompetitors[0].LapSpeed = 112.5;
    LiveCompetitors[1].AverageSpeed = -1.75;
    EXPECT_EQ(write("Pace", LiveCompetitors[0]), "112.500");
    EXPECT_EQ(write("Pace", LiveCompetitors[1]), "-1.750");
}

TEST_F(SpeedColumnsTest, TrapSpeedsOfTheBestSectionsAndOfTheLastLap)
{
    TCompetitorInfo car = NewCompetitorInfo(QStringLiteral("7"), -1, -1, 0);
    EXPECT_EQ(write("TopSpeed", car), "0.000");
    EXPECT_EQ(write("LastTrap", car), "");

    car.BestSections.Sections = sectionTimes({20000, 2000, 1000});
    EXPECT_EQ(write("TopSpeed", car), "180.000"); // 0.1 mile in 2 s; the plain section and the empty trap
    LiveSessionInfo.Metric = true;
    EXPECT_EQ(write("TopSpeed", car), "289.682");
    LiveSessionInfo.Metric = false;

    // Laps is also the index of the last lap in LapList, so one lap needs a list of length 2. The
    // trap then gives 0.1 mile in 2.4 s: 0.1 * 3600 / 2.4 = 150.
    car.Laps = 1;
    car.LapList.setLength(2);
    car.LapList[1].Sections = sectionTimes({20000, 2400});
    EXPECT_EQ(write("LastTrap", car), "150.000");
    car.BestSections.Sections = sectionTimes({20000, 0});
    EXPECT_EQ(write("LastTrap", car), ""); // no best time at the trap
    car.Laps = 5;                          // past the lap list
    EXPECT_EQ(write("LastTrap", car), "");
}

TEST_F(SpeedColumnsTest, StoredSpeedsAndTimes)
{
    TCompetitorInfo car = NewCompetitorInfo(QStringLiteral("7"), -1, -1, 0);
    car.FastSpeed = 180;
    car.LapSpeed = 175.25;
    car.OverallBestTime = 80123;
    car.RollingLapTime = 81000;
    car.GreenAverageLapTime = 82000;
    LiveSessionInfo.TrackLength = 2.5;
    EXPECT_EQ(write("BestSpeed", car), "180.000");
    EXPECT_EQ(write("LastSpeed", car), "175.250");
    EXPECT_EQ(write("BestTime", car), "80.123");
    EXPECT_EQ(write("RollLap", car), "81.000");
    EXPECT_EQ(write("RollAvg", car), "82.000");
    results.options().showAsSpeed = true;
    // 2.5 miles in 81 s is 2.5 * 3600 / 81 = 111.111.
    EXPECT_EQ(write("RollLap", car), "111.111");
    car.RollingLapTime = 0;
    // A zero lap time has no speed and must not be divided by.
    EXPECT_EQ(write("RollLap", car), "0.000");
    LiveSessionInfo.Metric = true;
    EXPECT_EQ(write("BestSpeed", car), "289.682");
}
