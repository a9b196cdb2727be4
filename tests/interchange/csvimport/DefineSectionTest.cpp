/*
 * Checks how a section's name, its "X to Y" text and its length change the track's section lists,
 * timing lines and pit lines. Each test calls DefineSection on Track and then reads Track back, so
 * calls within one test build on each other. Lengths go in as miles, while line and section
 * distances are kept in metres, with -1 for a distance not known.
 */
#include "interchange/csvimport/DefineSection.h"

#include "ImportFixture.h"
#include "session/TrackLookups.h"

namespace {

// A 2.5-mile track whose control line is SF and pit control line SFP; T1 is known without a distance.
class DefineSectionTest : public ImportFixture
{
protected:
    void SetUp() override
    {
        ImportFixture::SetUp();
        Track.TrackLength = 2.5;
        Track.TimeLines[FindTimeLine(QStringLiteral("T1"))].LapDistance = -1.0;
        Track.TimeLines[FindTimeLine(QStringLiteral("SF"))].LapDistance = 0.0;
    }
    static double distance(const char *label)
    {
        const int index = FindTimeLine(QLatin1String(label));
        // -99 marks a line that does not exist, as distinct from -1 for a known line without a
        // distance.
        return index < 0 ? -99.0 : Track.TimeLines[index].LapDistance;
    }
};

} // namespace

TEST_F(DefineSectionTest, DistancesFromAndToTheControlLine)
{
    ASSERT_TRUE(DefineSection(Track, QStringLiteral("S1"), QStringLiteral("SF to T1"), 0.4));
    ASSERT_TRUE(DefineSection(Track, QStringLiteral("S9"), QStringLiteral("T9 to SF"), 0.3));
    ASSERT_TRUE(DefineSection(Track, QStringLiteral("S0"), QStringLiteral("SFP to SF"), 0.1));
    ASSERT_EQ(Track.SectionList.size(), 3);
    EXPECT_EQ(Track.Sections, 3);

    const TSectionData &s1 = Track.SectionList[0];
    EXPECT_EQ(s1.Name, QStringLiteral("S1"));
    EXPECT_EQ(s1.Start, QStringLiteral("SF"));
    EXPECT_EQ(s1.End, QStringLiteral("T1"));
    EXPECT_DOUBLE_EQ(s1.StartDistance, 0.0);
    // 0.4 miles times 1609.344 metres.
    EXPECT_DOUBLE_EQ(s1.LapDistance, 643.7376);
    EXPECT_DOUBLE_EQ(distance("T1"), 643.7376); // a known line without a distance learns it

    // A section that ends at the control line is measured back from the full lap: 2.5 - 0.3 = 2.2
    // miles, or 3540.5568 metres.
    EXPECT_DOUBLE_EQ(Track.SectionList[1].StartDistance, 3540.5568);
    EXPECT_DOUBLE_EQ(Track.SectionList[1].LapDistance, 4023.36);
    EXPECT_DOUBLE_EQ(distance("T9"), 3540.5568); // new

    // Both ends control lines: the end decides.
    EXPECT_DOUBLE_EQ(Track.SectionList[2].StartDistance, 2.4 * 1609.344);
    EXPECT_DOUBLE_EQ(Track.SectionList[2].LapDistance, 4023.36);
    // SF stays at 0 although sections ending there have 4023.36 as their end distance.
    EXPECT_DOUBLE_EQ(distance("SF"), 0.0);
    EXPECT_EQ(Track.SSections, 3);
}

TEST_F(DefineSectionTest, PitLaneSectionSetsThePitLinesAndEntersNoList)
{
    ASSERT_TRUE(DefineSection(Track, QStringLiteral("L2"), QStringLiteral("PIN to POUT"), 0.2));
    EXPECT_EQ(PitInTimeline, QStringLiteral("PIN"));
    EXPECT_EQ(PitOutTimeline, QStringLiteral("POUT"));
    EXPECT_EQ(Track.SSectionList.size(), 0);
    EXPECT_EQ(Track.SpeedTraps.size(), 0);
    // The pit lane's length gives its lines no place on the lap, so the distance stays unknown.
    EXPECT_DOUBLE_EQ(distance("PIN"), -1.0);
    // The section still counts here, though it is in neither of the two lists above.
    EXPECT_EQ(Track.Sections, 1);
}

TEST_F(DefineSectionTest, ShortNamesThatGoIntoTheSpeedTrapList)
{
    for (const char *name : {"TSF", "P12", "T1", "P1", "T12", "X1", "Stop"})
        ASSERT_TRUE(DefineSection(Track, QLatin1String(name), QStringLiteral("T1 to PO"), 0.1));
    QStringList traps;
    for (const TSectionData &s : Track.SpeedTraps)
        traps << s.Name;
    // T1 goes in but T12 does not, while P1 and P12 both do; Sections counts all seven names.
    EXPECT_EQ(traps, QStringList({"TSF", "P12", "T1", "P1"}));
    EXPECT_EQ(Track.SPSections, 4);
    EXPECT_EQ(Track.SSections, 1);
    EXPECT_EQ(Track.Sections, 7);
}

// Without a track definition the report's names give the kinds a track message gives, so the optimal laps
// find their timing sections (issue 145).
TEST_F(DefineSectionTest, Issue145SectionsTakeTheKindTheirNameGives)
{
    // The first letter alone does not settle the kind: S1 gives L but S2 gives S, and L2 gives P
    // but L3 gives L.
    const struct
    {
        const char *name;
        const char *lines;
        const char *kind;
    } cases[] = {
        {"S1A", "SF to T1", "S"},       {"S1", "SF to T2", "L"}, {"S2", "T2 to T3", "S"},
        {"S3", "T3 to PI", "SP"},       {"L2", "PI to PO", "P"}, {"T1", "T2 to T3", ""},
        {"I1", "T1 to T2", "I"},        {"L3", "T1 to T3", "L"}, {"SPD", "T1 to T2", "LP"},
        {"STOPTIME", "SF to SF", "LP"},
    };
    for (const auto &c : cases)
        ASSERT_TRUE(DefineSection(Track, QLatin1String(c.name), QLatin1String(c.lines), 0.1)) << c.name;
    // Checked after all are defined, so a later section that changed an earlier one's kind would
    // show.
    for (const auto &c : cases)
        EXPECT_EQ(Track.SectionList[FindSection(QLatin1String(c.name))].Type, QLatin1String(c.kind))
            << c.name;
}

TEST_F(DefineSectionTest, NameWithoutToIsTheStartLineOnly)
{
    ASSERT_TRUE(DefineSection(Track, QStringLiteral("S1"), QStringLiteral(" NEW "), 0.0));
    EXPECT_EQ(Track.SectionList[0].Start, QStringLiteral("NEW"));
    EXPECT_EQ(Track.SectionList[0].End, QString());
    // The fixture's five lines plus NEW.
    EXPECT_EQ(Track.TimeLines.size(), 6); // no unnamed line
    EXPECT_DOUBLE_EQ(distance("NEW"), -1.0);
}

TEST_F(DefineSectionTest, FullTrackRefusesMoreSectionsAndLines)
{
    // Starts at 5 because the fixture already has five lines; the loop fills the list exactly to
    // its limit.
    for (int i = 5; i < MaxImportTimelines; ++i) {
        TTimeLine line;
        line.Name = QString::number(i);
        Track.TimeLines.append(line);
    }
    EXPECT_FALSE(DefineSection(Track, QStringLiteral("S1"), QStringLiteral("SF to NEW"), 0.4));
    // Both lines are known, so a full line list does not stand in the way.
    EXPECT_TRUE(DefineSection(Track, QStringLiteral("S1"), QStringLiteral("SF to T1"), 0.4));
    Track.SectionList.setLength(MaxImportSections);
    EXPECT_FALSE(DefineSection(Track, QStringLiteral("S2"), QStringLiteral("SF to T1"), 0.4));
    // The refused calls have left both lists at their limits.
    EXPECT_EQ(Track.TimeLines.size(), MaxImportTimelines);
    EXPECT_EQ(Track.SectionList.size(), MaxImportSections);
}
