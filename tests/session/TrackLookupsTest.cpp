/*
 * Checks the lookups of sections and timelines against a small global track. Results are
 * positions, so the expected numbers follow the order in which SetUp appends the entries. One
 * timeline lookup can also grow the list, which makes the order of the expectations in that test
 * matter.
 */
#include "session/TrackLookups.h"

#include "session/ModelGlobals.h"

#include <gtest/gtest.h>

namespace {

class TrackLookupsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetModelGlobals();
        // Index 2 has neither name nor alias and index 3 has a lower-case name, for the empty and
        // the mixed-case lookups.
        const std::pair<const char *, const char *> sections[] = {
            {"S1", "T1"}, {"L2", "Pit"}, {"", ""}, {"s3", ""}};
        for (const auto &[name, alias] : sections) {
            TSectionData section;
            section.Name = QString::fromLatin1(name);
            section.Alias = QString::fromLatin1(alias);
            Track.SectionList.append(section);
        }
        for (const char *name : {"SF", "PI"}) {
            TTimeLine timeLine;
            timeLine.Name = QString::fromLatin1(name);
            timeLine.LapDistance = 100;
            Track.TimeLines.append(timeLine);
        }
    }
    void TearDown() override { ResetModelGlobals(); }
};

TEST_F(TrackLookupsTest, SectionsByNameThenAlias)
{
    struct Case
    {
        const char *text;
        int expected;
    };
    // Names ignore case; aliases do not. An empty text finds the unnamed section.
    const Case cases[] = {{"l2", 1}, {"S3", 3}, {"T1", 0}, {"pit", -1}, {"Pit", 1}, {"", 2}, {"X", -1}};
    for (const Case &c : cases)
        EXPECT_EQ(FindSection(QString::fromLatin1(c.text)), c.expected) << c.text;
    EXPECT_EQ(FindSectionByAlias(QStringLiteral("T1")), 0);
    // "S1" is the name of section 0, not an alias, so the lookup by alias alone misses it.
    EXPECT_EQ(FindSectionByAlias(QStringLiteral("S1")), -1);
}

TEST_F(TrackLookupsTest, TimeLinesExactAndAddedAtTheEnd)
{
    EXPECT_EQ(FindTimeLine(QStringLiteral("PI"), true), 1);
    EXPECT_EQ(FindTimeLine(QStringLiteral("pi")), -1);
    // An empty name is not added even with the flag set; the size of 2 below confirms it.
    EXPECT_EQ(FindTimeLine(QString(), true), -1);
    EXPECT_EQ(Track.TimeLines.size(), 2);
    // T5 is new, so the flag appends it at index 2 with -1 as its unknown distance.
    EXPECT_EQ(FindTimeLine(QStringLiteral("T5"), true), 2);
    EXPECT_EQ(Track.TimeLines[2].Name, QStringLiteral("T5"));
    EXPECT_EQ(Track.TimeLines[2].LapDistance, -1.0);
}

} // namespace
