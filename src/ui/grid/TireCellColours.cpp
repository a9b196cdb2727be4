/*
 * Sets a tyre cell's fill and text colour by the first character of its text; the match is
 * case-sensitive, so a lowercase letter gets the default white.
 */
#include "ui/grid/TireCellColours.h"

void ColourTireCell(CellStyle &style, const TireColours &colours)
{
    if (style.text.isEmpty())
        return;
    switch (style.text.front().unicode()) {
    case 'A':
        style.brush = colours.alternate;
        style.font = colours.alternateText;
        break;
    case 'P':
        style.brush = clBlack;
        style.font = clWhite;
        break;
    case 'W':
        style.brush = colours.wet;
        style.font = colours.wetText;
        break;
    default:
        style.brush = clWhite;
        style.font = clBlack;
    }
}
