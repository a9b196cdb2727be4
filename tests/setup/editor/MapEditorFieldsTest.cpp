/*
 * Checks how text typed into the map editor's boxes becomes stored values and how those values are
 * shown again. TakeMapField parses a text into a MapEditorValues and says whether it took it, and
 * MapFieldText formats the stored value. The tests run the two in turn on the same values, so they
 * also pin the rounding between them and that a refused text changes nothing.
 */
#include "setup/editor/MapEditorFields.h"

#include "platform/FormatSettings.h"

#include <gtest/gtest.h>

namespace {

class MapEditorFieldsTest : public ::testing::Test
{
protected:
    // A fixed decimal point lets "50.5" and "0.50" read and show alike under any system locale.
    MapEditorFieldsTest() { FormatSettings::setDecimalSeparator(u'.'); }
    ~MapEditorFieldsTest() override { FormatSettings::resetToSystem(); }
};

} // namespace

TEST_F(MapEditorFieldsTest, OpacitiesTurnIntoAlphaAndBack)
{
    const struct
    {
        MapField field;
        const char *text;
        bool taken;
        int alpha;
        const char *shown;
    } cases[] = {
        {MapField::WindowOpacity, "50", true, 128, "50"}, // 127.5 rounds to even
        {MapField::WindowOpacity, "0", true, 0, "0"},
        {MapField::WindowOpacity, "100", true, 255, "100"},
        {MapField::WindowOpacity, "101", false, 200, "78"},
        {MapField::WindowOpacity, "-1", false, 200, "78"},
        {MapField::WindowOpacity, "50.5", false, 200, "78"},
        {MapField::CarOpacity, "50", true, 128, "50"},
        {MapField::CarOpacity, "12.5", true, 32, "13"},
        {MapField::CarOpacity, "150", false, 200, "78"},
        {MapField::CarOpacity, "x", false, 200, "78"},
    };
    for (const auto &c : cases) {
        // Each case starts afresh from 200, which shows as 200 / 255 = 78.4%, so "78" after a
        // refusal proves that the old alpha stayed. A car opacity may have decimals: 12.5% is
        // 31.875, stored as 32, which is 12.55% and shows as "13". The window opacity refuses
        // "50.5".
        MapEditorValues values;
        values.windowAlpha = 200;
        values.carAlpha = 200;
        EXPECT_EQ(TakeMapField(c.field, QLatin1String(c.text), values), c.taken) << c.text;
        const int alpha = c.field == MapField::WindowOpacity ? values.windowAlpha : values.carAlpha;
        EXPECT_EQ(alpha, c.alpha) << c.text;
        EXPECT_EQ(MapFieldText(c.field, values), QLatin1String(c.shown)) << c.text;
    }
}

TEST_F(MapEditorFieldsTest, NumbersAreCheckedAndShownInTheirForms)
{
    MapEditorValues values;
    EXPECT_TRUE(TakeMapField(MapField::RefreshInterval, QStringLiteral("250.4"), values));
    EXPECT_EQ(values.refreshInterval, 250);
    for (const char *refused : {"", "0", "-5", "abc"})
        EXPECT_FALSE(TakeMapField(MapField::RefreshInterval, QLatin1String(refused), values)) << refused;
    // The 250 taken from "250.4" must outlive all four refusals.
    EXPECT_EQ(values.refreshInterval, 250);
    EXPECT_FALSE(TakeMapField(MapField::TrackWidth, QStringLiteral("0"), values));
    EXPECT_TRUE(TakeMapField(MapField::TrackWidth, QStringLiteral("7"), values));
    EXPECT_TRUE(TakeMapField(MapField::CautionSpeed, QStringLiteral("45.26"), values));
    EXPECT_TRUE(TakeMapField(MapField::MinimumSpacing, QStringLiteral("0.5"), values));
    EXPECT_TRUE(TakeMapField(MapField::SlowThreshold, QStringLiteral("1.25"), values));

    EXPECT_EQ(MapFieldText(MapField::RefreshInterval, values), QStringLiteral("250"));
    EXPECT_EQ(MapFieldText(MapField::TrackWidth, values), QStringLiteral("7"));
    // The stored 45.26 shows with one decimal, while spacing and threshold show two.
    EXPECT_EQ(MapFieldText(MapField::CautionSpeed, values), QStringLiteral("45.3"));
    EXPECT_EQ(MapFieldText(MapField::MinimumSpacing, values), QStringLiteral("0.50"));
    EXPECT_EQ(MapFieldText(MapField::SlowThreshold, values), QStringLiteral("1.25"));
}
