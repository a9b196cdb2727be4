#include "session/CurrentSection.h"

#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/TrackLookups.h"

#include <gtest/gtest.h>

namespace {

// Timelines SF, T1, T1T (end of a speed trap), PI, PO. Sections: the pit lane PI-PO ("P"), S1 SF-T1,
// the trap T1-T1T ("T") inside S2 T1-SF, and a pit-road section PO-SF ("PS").
class CurrentSection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetModelGlobals();
        for (const char *name : {"SF", "T1", "T1T", "PI", "PO"}) {
            TTimeLine line;
            line.Name = QString::fromLatin1(name);
            Track.TimeLines.append(line);
        }
        addSection("L2", "PI", "PO", "P", 500);
        addSection("S1", "SF", "T1", "S", 0);
        addSection("TRAP", "T1", "T1T", "T", 300);
        addSection("S2", "T1", "SF", "S", 300);
        addSection("PR", "PO", "SF", "PS", 900);
        car.Telemetry.CurrentSection = -5;
        car.Telemetry.LastLineDistance = -7;
        car.Status = QStringLiteral("Active");
    }
    void TearDown() override { ResetModelGlobals(); }

    void addSection(const char *name, const char *start, const char *end, const char *type, double distance)
    {
        TSectionData s;
        s.Name = QString::fromLatin1(name);
        s.Start = QString::fromLatin1(start);
        s.End = QString::fromLatin1(end);
        s.Type = QString::fromLatin1(type);
        s.StartDistance = distance;
        s.Active = true;
        Track.SectionList.append(s);
    }

    TCompetitorInfo car;
};

TEST_F(CurrentSection, SectionFollowsTheLastLine)
{
    struct Case
    {
        const char *line;
        const char *status;
        int section;
        double distance;
    };
    const Case cases[] = {
        {"SF", "Active", 1, 0},   //
        {"PI", "In Pit", 0, 500}, // the line-crossing handler's "In Pit" takes the pit section
        {"PI", "IN PIT", -5, -7}, // other writers' "IN PIT" does not; nothing else starts there
        {"PO", "Active", 4, 900}, // a kind such as "PS" is not passed over
        {"T1", "Active", 2, 300}, // the first active section starting at the line
    };
    for (const Case &c : cases) {
        TCompetitorInfo probe = car;
        probe.Telemetry.LastLine = QString::fromLatin1(c.line);
        probe.Status = QString::fromLatin1(c.status);
        UpdateCurrentSection(probe);
        EXPECT_EQ(probe.Telemetry.CurrentSection, c.section) << c.line << " " << c.status;
        EXPECT_EQ(probe.Telemetry.LastLineDistance, c.distance) << c.line << " " << c.status;
        EXPECT_EQ(probe.Telemetry.LastTimeLineIndex, FindTimeLine(QString::fromLatin1(c.line)));
    }
}

TEST_F(CurrentSection, LineThatOnlyEndsATrapGoesBackToTheTrapStart)
{
    car.CrossingLap = 2;
    car.LapList.setLength(3);
    car.LapList[2].Sections.setLength(4);
    car.LapList[2].Sections[2].ElapsedTime = 50000;
    car.LapList[2].Sections[2].SectionTime = 4000;
    car.Telemetry.LastLine = QStringLiteral("T1T");
    UpdateCurrentSection(car);
    EXPECT_EQ(car.Telemetry.LastTimeLineIndex, 2); // from the label as it came in
    EXPECT_EQ(car.Telemetry.LastLine, QStringLiteral("T1"));
    EXPECT_EQ(car.LastLineTime, 46000);         // when the car entered the trap
    EXPECT_EQ(car.Telemetry.CurrentSection, 3); // the longer section, not the trap again
    EXPECT_EQ(car.Telemetry.LastLineDistance, 300);
}

TEST_F(CurrentSection, UnchangedSectionLeavesTheDistance)
{
    car.Telemetry.LastLine = QStringLiteral("SF");
    car.Telemetry.CurrentSection = 1;
    UpdateCurrentSection(car);
    EXPECT_EQ(car.Telemetry.LastLineDistance, -7);
}

TEST_F(CurrentSection, CarThatCrossedNoLineTakesThePitLaneNameAsTimeline)
{
    UpdateCurrentSection(car); // no timeline is named "L2"
    EXPECT_EQ(car.Telemetry.CurrentSection, -1);
    EXPECT_EQ(car.Telemetry.LastLineDistance, -7);

    PitLaneSectionName = QStringLiteral("PI");
    UpdateCurrentSection(car);
    EXPECT_EQ(car.Telemetry.CurrentSection, 3);
    EXPECT_EQ(car.Telemetry.LastLineDistance, 300);
}

} // namespace
