/*
 * Pins colour arithmetic to exact results: legible text for a background, brightness from 0 to
 * 100, changes by a percentage, and conversions between hue-based models and packed colours.
 * Colours are packed as 0xBBGGRR, so 0x0000FF is red. A top byte of FF marks a system colour,
 * whose low bytes are an index rather than channels.
 */
#include "common/Colors.h"

#include <gtest/gtest.h>

TEST(Colors, ReadableTextColor)
{
    struct Case
    {
        TColor background;
        TColor text;
        TColor expected;
    };
    // The shift is a quarter: 0x90 is 144 and 144 * 0.75 = 108 = 0x6C, while 0x30 is 48 and 48 *
    // 1.25 = 60 = 0x3C. Black on black has to turn white outright, since scaling zero leaves zero.
    const Case cases[] = {
        {clBlack, clBlack, clWhite},
        {clWhite, clWhite, clBlack},
        {clWhite, clBlack, clBlack},
        {0x808080, 0x909090, 0x6C6C6C}, // mid-grey: not below 50, so darkened
        {0x202020, 0x303030, 0x3C3C3C}, // dark: brightened
        {0x808080, clBlack, clBlack},   // differ by 50.2 only, still not below 50: darker black is black
        {TColor(0xFF00000F), clBlack, clBlack}, // system button face resolves to a light grey
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReadableTextColor(c.background, c.text), c.expected)
            << std::hex << c.background << " " << c.text;
}

TEST(Colors, BrightnessAndPercentages)
{
    // The three primaries show the weights: half for green, a quarter each for red and blue.
    EXPECT_DOUBLE_EQ(ColorBrightness(0x00FF00), 50.0);
    EXPECT_DOUBLE_EQ(ColorBrightness(0x0000FF), 25.0);
    EXPECT_DOUBLE_EQ(ColorBrightness(0xFF0000), 25.0);
    EXPECT_DOUBLE_EQ(ColorBrightness(clWhite), 100.0);
    EXPECT_NEAR(ColorBrightness(0x808080), 50.196, 0.001);

    EXPECT_EQ(BrightenColorByPercent(0xC8C8C8, 25), 0xFAFAFA);
    EXPECT_EQ(BrightenColorByPercent(0xF0F0F0, 25), 0xFFFFFF);
    EXPECT_EQ(BrightenColorByPercent(0x030303, 50), 0x040404); // 4.5 rounds to even
    // Lightening adds a share of 255 to each channel instead of multiplying, so even a zero
    // channel rises.
    EXPECT_EQ(LightenColorByPercent(0x000010, 50), 0x808090);  // 127.5 -> 128, 16 + 127.5 -> 144
    EXPECT_EQ(DarkenColorByPercent(0x909090, 25), 0x6C6C6C);
    EXPECT_EQ(DarkenColorByPercent(TColor(0xFF123456), 100), clBlack);
}

TEST(Colors, Issue14OnlyReadableTextColorResolvesSystemColors)
{
    const TColor buttonFace = TColor(0xFF00000F); // index 15 of the scheme; its low bytes are 0F 00 00
    // A change of 0 percent leaves the channels alone and drops the top byte, which exposes
    // whether the index was looked up.
    EXPECT_EQ(BrightenColorByPercent(TColor(0xFF000005), 0), 0x000005);
    EXPECT_EQ(LightenColorByPercent(buttonFace, 0), 0x00000F);
    EXPECT_EQ(DarkenColorByPercent(buttonFace, 0), 0x00000F);
    EXPECT_DOUBLE_EQ(ColorBrightness(buttonFace), ColorBrightness(0x00000F));
    EXPECT_DOUBLE_EQ(ColorToHsb(buttonFace).Brightness, ColorToHsb(0x00000F).Brightness);
    EXPECT_EQ(ColorToRgb(buttonFace), 0xF0F0F0);
}

TEST(Colors, HsvAndHsl)
{
    EXPECT_EQ(HsvToColor(0, 1, 100), 0x0000FF);
    EXPECT_EQ(HsvToColor(120, 1, 100), 0x00FF00);
    EXPECT_EQ(HsvToColor(240, 1, 100), 0xFF0000);
    // Hue is in degrees and wraps: 360 equals 0, and -240 equals 120.
    EXPECT_EQ(HsvToColor(360, 1, 100), 0x0000FF);
    EXPECT_EQ(HsvToColor(-240, 1, 100), 0x00FF00);
    // 127.5 is cut to 127 here, whereas HslToColor rounds the same half to 128.
    EXPECT_EQ(HsvToColor(240, 0, 50), 0x7F7F7F);
    // Out-of-range input is kept within a channel instead of spilling into the next one.
    EXPECT_EQ(HsvToColor(0, 1, 200), 0x0000FF);
    EXPECT_EQ(HsvToColor(0, 0, 150), 0xFFFFFF);
    EXPECT_EQ(HsvToColor(0, 0, -5), 0);

    EXPECT_EQ(HslToColor(0, 1, 0.5f), 0x0000FF);
    // This hue is a fraction of the circle, so a third means 120 degrees.
    EXPECT_EQ(HslToColor(1.0f / 3, 1, 0.5f), 0x00FF00);
    EXPECT_EQ(HslToColor(0, 0, 0.5f), 0x808080); // 127.5 -> 128, half to even
    EXPECT_EQ(HslToColor(2.0f / 3, 1, 0.5f), 0xFF0000);

    const THsb red = RgbToHsb(255, 0, 0);
    EXPECT_DOUBLE_EQ(red.Hue, 0);
    EXPECT_DOUBLE_EQ(red.Saturation, 100);
    EXPECT_DOUBLE_EQ(ColorToHsb(0xFF0000).Hue, 240);
    EXPECT_DOUBLE_EQ(ColorToHsb(0xFF00FF).Hue, 300);
    EXPECT_DOUBLE_EQ(ColorToHsb(clBlack).Saturation, 0);
}
