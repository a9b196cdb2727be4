/*
 * Pins the conversions of colours and column widths between the program's units and the office's,
 * in both directions.
 */
#include "interchange/uno/OfficeUnits.h"

#include <gtest/gtest.h>

namespace {

TEST(OfficeUnitsTest, SwapsColoursBetweenTheProgramsAndTheOfficesByteOrder)
{
    struct Case
    {
        TColor program;
        qint32 office;
    };
    const Case cases[] = {
        {0x0000FF00, 0x00FF00}, // green
        {0x00FFFF00, 0x00FFFF}, // cyan
        {0x000000FF, 0xFF0000}, // red
        {0x00123456, 0x563412}, {clWhite, 0xFFFFFF},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(OfficeColor(c.program), c.office) << std::hex << c.program;
        EXPECT_EQ(ColorFromOffice(c.office), c.program) << std::hex << c.office;
    }
    // A system colour goes as the colour it stands for.
    const TColor buttonFace = TColor(0xFF00000F);
    // The high byte marks a system colour and is lost on the way, so the result is compared with
    // its plain RGB value.
    EXPECT_EQ(ColorFromOffice(OfficeColor(buttonFace)), ColorToRgb(buttonFace));
}

TEST(OfficeUnitsTest, ConvertsColumnWidthsWithOneFactor)
{
    EXPECT_EQ(OfficeColumnWidth(15), 3000);
    // The factor is 200: 8.43 times 200 is 1686.
    EXPECT_EQ(OfficeColumnWidth(8.43), 1686);
    EXPECT_DOUBLE_EQ(ColumnWidthFromOffice(OfficeColumnWidth(3)), 3.0);
}

} // namespace
