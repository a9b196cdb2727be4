/*
 * Checks that BuildColorPalette fills the global GraphColors with as many entries as asked for,
 * stepping the hue by the golden ratio and the lightness by groups of entries.
 */
#include "session/ColorPalette.h"

#include "common/Colors.h"
#include "session/ModelGlobals.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

TEST(ColorPalette, GoldenRatioHuesAndLightnessSteps)
{
    ResetModelGlobals();
    BuildColorPalette(0, 1.0f);
    EXPECT_TRUE(GraphColors.isEmpty());

    BuildColorPalette(99, 1.0f);
    ASSERT_EQ(GraphColors.size(), 99);
    // Keeps only the fraction of the turns, so the hue stays between 0 and 1: entry 0 gives 0.618,
    // entry 1 gives 1.236 and so 0.236.
    const auto hueOf = [](int entry) {
        const double turns = (entry + 1) * 0.618033988749895;
        return float(turns - std::floor(turns));
    };
    struct Case
    {
        int entry;
        float lightness;
    };
    // The lightness changes every 13 entries: 12 is the last at 0.3 and 13 the first at 0.4, while
    // 78 is 6 * 13 and 91 is 7 * 13.
    const Case cases[] = {{0, 0.3f}, {12, 0.3f}, {13, 0.4f}, {78, 0.55f}, {91, 0.45f}, {98, 0.45f}};
    for (const Case &c : cases)
        EXPECT_EQ(GraphColors[c.entry], HslToColor(hueOf(c.entry), 1.0f, c.lightness)) << c.entry;
    EXPECT_NEAR(hueOf(0), 0.618034, 1e-6);
    // Neighbours differ clearly, and the same hue comes back lighter 13 entries on.
    EXPECT_NE(GraphColors[0], GraphColors[1]);
    EXPECT_NE(GraphColors[0], GraphColors[13]);

    BuildColorPalette(140, 0.5f);
    EXPECT_EQ(GraphColors[139], HslToColor(hueOf(139), 0.5f, 0.5f)); // past the table: 0.5
    ResetModelGlobals();
}

} // namespace
