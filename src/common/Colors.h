#pragma once

#include <QtGlobal>

// A colour in the Windows layout $00BBGGRR (red in the lowest byte) as settings files store it. Values
// with the top byte $FF name a system colour (such as the button face) by its index in the low byte.
using TColor = qint32;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clOrange = 0x00A5FF;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clMoneyGreen = 0xC0DCC0;
inline constexpr TColor clBtnFace = TColor(0xFF00000F); // the system colour of button faces

constexpr int RedOf(TColor color)
{
    return color & 0xFF;
}
constexpr int GreenOf(TColor color)
{
    return (color >> 8) & 0xFF;
}
constexpr int BlueOf(TColor color)
{
    return (color >> 16) & 0xFF;
}
constexpr TColor RgbColor(int red, int green, int blue)
{
    return red | (green << 8) | (blue << 16);
}

struct THsb
{
    double Hue = 0;        // degrees; 0 for a grey, where it is not defined
    double Saturation = 0; // percent
    double Brightness = 0; // percent
};

// The RGB value of a colour, resolving system colours to the standard desktop scheme.
TColor ColorToRgb(TColor color);

// Hue in degrees, Saturation 0..1, Value 0..100; channels are truncated and kept within 0..255.
TColor HsvToColor(double hue, double saturation, double value);
// Standard HSL with every value a fraction 0..1.
TColor HslToColor(float hue, float saturation, float lightness);
THsb RgbToHsb(int red, int green, int blue);
// These and the brighten, lighten and darken routines take the three low bytes of the value as they are,
// without resolving a system colour.
THsb ColorToHsb(TColor color);
// Perceived brightness in percent: (R + 2G + B) / 4 scaled to 0..100.
double ColorBrightness(TColor color);

TColor BrightenColorByPercent(TColor color, int percent);
TColor LightenColorByPercent(TColor color, int percent);
TColor DarkenColorByPercent(TColor color, int percent);

// A text colour readable on the background: the text colour itself when the two differ enough in
// brightness, otherwise a lighter or darker version of it (white or black for black or white text).
TColor ReadableTextColor(TColor background, TColor text);
