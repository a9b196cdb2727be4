/*
 * Checks where a car would rejoin the track after losing time in the pits. ComputePostPit walks
 * the lost time back through the section times and returns a dot, a stretch or nothing;
 * PostPitBasis picks the section times by flag. The fixture sets up a simple lap, and its tests
 * change the input or track before they call compute().
 */
#include "maps/cars/PostPitWindow.h"

#include "common/Units.h"

#include <gtest/gtest.h>

namespace {

constexpr double L = MetresPerMile / 2; // every section

// Four half-mile sections SF-A-B-C-SF of 30 s each; the car 20 s into the third.
class PostPitWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char *lines[] = {"SF", "A", "B", "C", "SF"};
        for (int s = 0; s < 4; ++s) {
            TSectionData section;
            section.Name = QStringLiteral("S%1").arg(s + 1);
            section.Start = QString::fromLatin1(lines[s]);
            section.End = QString::fromLatin1(lines[s + 1]);
            section.Type = QStringLiteral("S");
            section.Active = true;
            // Length is in miles but StartDistance is in metres; both describe the same half mile.
            section.Length = 0.5;
            section.StartDistance = s * L;
            track.SectionList.append(section);
        }
        input.track = &track;
        input.basis = {30000, 30000, 30000, 30000};
        input.section = 2;
        // Must agree with the section above: 20 s into the third section is 80 s after the line.
        input.EstimatedLapDistance = 2 * L + L * 20 / 30;
        input.lastLapTime = 120000;
    }

    PostPitStretch compute() const { return ComputePostPit(input); }

    TTrackData track;
    PostPitInput input;
};

TEST_F(PostPitWindowTest, RejoinPoint)
{
    const struct
    {
        const char *name;
        // Milliseconds lost; a negative value puts the point ahead of the car.
        qint64 start;
        qint64 lastLap;
        double fuelFlow;
        double expected;
    } cases[] = {
        {"5 s lost: 15 s into the section", 5000, 120000, 0, 2 * L + L * 15 / 30},
        {"150 s on a 100 s lap: 50 s behind", 150000, 100000, 0, L},
        {"refuelling 10 gal at 0.5 gal/s adds 20 s", 5000, 120000, 0.5, L + L * 25 / 30},
        {"20 s ahead", -20000, 120000, 0, 3 * L + L * 10 / 30},
    };
    // From 80 s into the lap, losing 150 s on a 100 s lap leaves 50 s, so the point is at 30 s,
    // distance L. Fuel of 10 at a rate of 0.5 adds 20 s to the 5 s, giving 55 s. A rate of 0 adds
    // nothing.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        input.start = c.start;
        input.lastLapTime = c.lastLap;
        input.fuelFlowRate = c.fuelFlow;
        input.fuelUsed = 10;
        input.tankCapacity = 18.5;
        const PostPitStretch window = compute();
        EXPECT_EQ(window.kind, PostPitStretch::Kind::Dot);
        EXPECT_NEAR(window.start, c.expected, 1e-6);
    }
}

TEST_F(PostPitWindowTest, RangeBehindAndOverTheLine)
{
    input.start = 5000;
    // The range lies behind the rejoin point: that point is 15 s into the section, so the stretch
    // starts at 5 s and runs for 10 s.
    input.range = 10000;
    PostPitStretch window = compute();
    EXPECT_EQ(window.kind, PostPitStretch::Kind::Stretch);
    EXPECT_NEAR(window.start, 2 * L + L * 5 / 30, 1e-6);
    EXPECT_NEAR(window.length, L * 10 / 30, 1e-6);

    // 5 s into the lap, 2 s lost: the far end lies in the last section, so the stretch passes the line.
    input.section = 0;
    // The rejoin point is 3 s into the lap and the far end 10 s before it, 23 s into the last
    // section. Length is end minus start, so a negative length tells the drawing code that the
    // line is crossed.
    input.EstimatedLapDistance = L * 5 / 30;
    input.start = 2000;
    window = compute();
    EXPECT_NEAR(window.start, 3 * L + L * 23 / 30, 1e-6);
    EXPECT_NEAR(window.length, L * 3 / 30 - (3 * L + L * 23 / 30), 1e-6);
    EXPECT_LT(window.length, 0);

    // Ahead of the car the stretch runs on from the rejoin point.
    input.section = 2;
    input.EstimatedLapDistance = 2 * L + L * 20 / 30;
    input.start = -20000;
    input.range = 5000;
    window = compute();
    EXPECT_NEAR(window.start, 3 * L + L * 10 / 30, 1e-6);
    EXPECT_NEAR(window.length, L * 5 / 30, 1e-6);
}

TEST_F(PostPitWindowTest, NoUsableSectionDrawsNothing)
{
    for (TSectionData &section : track.SectionList)
        section.Type = QStringLiteral("L");
    // 50 s reaches back beyond the car's own section, and no section of type "S" is left to take
    // the time from.
    input.start = 50000;
    EXPECT_EQ(compute().kind, PostPitStretch::Kind::Nothing);
}

TEST(PostPitBasis, ByFlag)
{
    TLapTimes reference, ideal;
    reference.Sections.setLength(4);
    ideal.Sections.setLength(4);
    // The one time set in either lap, so the 33 found under "Y" can have come from the ideal lap
    // alone.
    ideal.Sections[1].SectionTime = 33;
    const QList<int64_t> own = {10, 11, 12, 13};
    EXPECT_EQ(PostPitBasis(QStringLiteral("G"), 1, own, reference, ideal), own);
    EXPECT_EQ(PostPitBasis(QStringLiteral("Y"), 1, own, reference, ideal).value(1), 33);
    EXPECT_TRUE(PostPitBasis(QStringLiteral("K"), 1, own, reference, ideal).isEmpty());
    // Index 5 is past the four sections and gives an empty basis.
    EXPECT_TRUE(PostPitBasis(QStringLiteral("G"), 5, own, reference, ideal).isEmpty());
}

} // namespace
