/*
 * Swaps the red and blue bytes of colours and scales column widths, in both directions.
 */
#include "OfficeUnits.h"

#include <cmath>

qint32 OfficeColor(TColor color)
{
    // A system colour must become plain RGB before its bytes are taken apart.
    const TColor rgb = ColorToRgb(color);
    return (RedOf(rgb) << 16) | (GreenOf(rgb) << 8) | BlueOf(rgb);
}

TColor ColorFromOffice(qint32 officeColor)
{
    return RgbColor((officeColor >> 16) & 0xFF, (officeColor >> 8) & 0xFF, officeColor & 0xFF);
}

qint32 OfficeColumnWidth(double characters)
{
    return qint32(std::lround(characters * HundredthsMmPerCharacter));
}

double ColumnWidthFromOffice(qint32 hundredthsMm)
{
    return hundredthsMm / HundredthsMmPerCharacter;
}
