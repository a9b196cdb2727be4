#include "ColumnWriterFixture.h"

// A track of a half-mile section "S1" opened at "SF" and a 0.1-mile speed trap "T1" opened at "T1S"; the
// session's best times there are 28.000 s and 1.900 s (one tick per millisecond, three decimals). Car 7 is on
// lap 6 after five completed laps, with its own best S1 of 29.000 s.
class SectionColumnsTest : public ColumnWriterFixture
{
protected:
    void SetUp() override
    {
        ColumnWriterFixture::SetUp();
        ResultsDigits = 3;
        const std::tuple<const char *, const char *, double, const char *> sections[] = {
            {"S1", "S", 0.5, "SF"}, {"T1", "T", 0.1, "T1S"}};
        for (const auto &[name, type, length, start] : sections) {
            TSectionData section;
            section.Name = QString::fromLatin1(name);
            section.Type = QString::fromLatin1(type);
            section.Length = length;
            section.Start = QString::fromLatin1(start);
            Track.SectionList.append(section);
        }
        TheoreticalBestLap.Sections = times({28000, 1900});
        car.Laps = 5;
        car.CrossingLap = 6;
        car.LapList.setLength(7);
        car.BestSections.Sections = times({29000, 2000});
    }

    static DynArray<TSectionTimes> times(std::initializer_list<qint64> list, const char *flag = "G")
    {
        DynArray<TSectionTimes> sections;
        for (qint64 time : list) {
            TSectionTimes section;
            section.SectionTime = time;
            section.TrackStatus = QString::fromLatin1(flag);
            sections.append(section);
        }
        return sections;
    }
};

TEST_F(SectionColumnsTest, LatestTimeInTheSection)
{
    EXPECT_EQ(write("S1"), ""); // neither lap has the section

    car.LapList[5].Sections = times({30000, 2500}, "Y");
    EXPECT_EQ(write("S1"), "Y30.000"); // the lap in progress has not reached it yet
    EXPECT_EQ(write("s1"), "Y30.000"); // names are found without regard to case
    EXPECT_EQ(write("T1"), "Y144.000");
    session.Metric = true;
    EXPECT_EQ(write("T1"), "Y231.745");
    session.Metric = false;

    car.LapList[6].Sections = times({28000}, "Y");
    EXPECT_EQ(write("S1"), "**28.000"); // the session best wins over the flag letter
    car.LapList[6].Sections = times({29000}, "Y");
    EXPECT_EQ(write("S1"), "*29.000");
    EXPECT_EQ(write("T1"), "Y144.000"); // the lap in progress lacks the trap: the last lap's
}

TEST_F(SectionColumnsTest, BestLapAndBestSection)
{
    EXPECT_EQ(write("BS_S1"), "*29.000");
    EXPECT_EQ(write("BS_T1"), "*180.000");
    car.BestSections.Sections = times({28000, 1900});
    EXPECT_EQ(write("BS_S1"), "**28.000");
    EXPECT_EQ(write("BS_T1"), "**189.474");

    EXPECT_EQ(write("BL_S1"), ""); // no best lap yet
    car.FastLapTimes.Sections = times({30000, 3600000}, "Y");
    EXPECT_EQ(write("BL_S1"), "Y30.000");
    EXPECT_EQ(write("BL_T1"), ""); // the placeholder time
}

TEST_F(SectionColumnsTest, DeltasToTheLeader)
{
    rankCars({"1", "2"});
    LiveCompetitors[0].FastLapTimes.Sections = times({30000, 2000});
    LiveCompetitors[1].FastLapTimes.Sections = times({30250, 2500});
    const auto writeFor = [&](const char *code, int index) {
        car = LiveCompetitors[index];
        return write(QString::fromLatin1(code));
    };
    EXPECT_EQ(writeFor("BLD_S1", 0), "<30.000>");
    EXPECT_EQ(writeFor("BLD_S1", 1), "0.250");
    EXPECT_EQ(writeFor("BLD_T1", 0), "<180.000>");
    EXPECT_EQ(writeFor("BLD_T1", 1), "-36.000"); // 144 against the leader's 180
    session.Metric = true;
    EXPECT_EQ(writeFor("BLD_T1", 0), "<289.682>");
    session.Metric = false;

    LiveCompetitors[0].FastLapTimes.Sections = times({28000});
    EXPECT_EQ(writeFor("BLD_S1", 0), "**<28.000>");
    EXPECT_EQ(writeFor("BLD_T1", 0), ""); // the leader has no time in the trap
    EXPECT_EQ(writeFor("BLD_T1", 1), "0.000"); // nothing to compare with

    LiveCompetitors[1].BestSections.Sections = times({29500});
    LiveCompetitors[0].BestSections.Sections = times({29000});
    EXPECT_EQ(writeFor("BSD_S1", 1), "0.500");

    // Against the class leader: a class without one leaves nothing to compare with.
    results.options().excludeOtherClasses = true;
    ClassLeaders.setLength(1);
    ClassLeaders[0].LeaderIndex = -1;
    LiveCompetitors[1].ClassNr = 0;
    EXPECT_EQ(writeFor("BSD_S1", 1), "0.000");
    ClassLeaders[0].LeaderIndex = 1;
    EXPECT_EQ(writeFor("BSD_S1", 1), "<29.500>");
}

TEST_F(SectionColumnsTest, WhereTheCarIsNow)
{
    EXPECT_EQ(write("Sec"), "N/A");
    EXPECT_EQ(write("SecSpd"), "N/A");
    car.Telemetry.CurrentSection = 0;
    car.Telemetry.LastLine = QStringLiteral("SF");
    EXPECT_EQ(write("CurrentSection"), "S1");
    EXPECT_EQ(write("Line"), "SF");
    car.Telemetry.CurrentSection = 1;
    EXPECT_EQ(write("Section"), "?T1?");
    EXPECT_EQ(write("LastLine"), "SF");

    car.Telemetry.CurrentSection = 0;
    EXPECT_EQ(write("SecSpd"), "N/A");
    ReferenceLap.Sections = times({36000});
    EXPECT_EQ(write("SectionSpeed"), "~50.000");
    car.LapList[6].Sections = times({30000});
    EXPECT_EQ(write("SecSpd"), "60.000");
    // The units are the row's session's, as in every speed column: in replay viewing the live session's
    // differ (issue 131).
    LiveSessionInfo.Metric = true;
    EXPECT_EQ(write("SecSpd"), "60.000");
    LiveSessionInfo.Metric = false;
    session.Metric = true;
    EXPECT_EQ(write("SecSpd"), "96.561");
}
