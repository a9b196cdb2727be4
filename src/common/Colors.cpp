/*
 * Converts colours between the packed form and hue-based models, and adjusts them for display.
 * Results computed as floating point pass through channelByte, directly or after rounding, before
 * they are packed, because RgbColor does not mask its arguments and a channel over 255 would spill
 * into the next one. Callers that may hold a system colour resolve it with ColorToRgb first, as
 * ReadableTextColor does.
 */
#include "common/Colors.h"

#include <algorithm>
#include <cmath>

namespace {

// The standard desktop colour scheme, by system colour index.
constexpr TColor systemColors[] = {
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x544E43, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933, 0xF0F0F0,
};

int channelByte(double value)
{
    // Infinities and NaN become 0, since converting them to int is undefined; the clamp comes
    // before the conversion for the same reason. Fractions are cut off, so 127.5 gives 127.
    return std::isfinite(value) ? int(std::clamp(value, 0.0, 255.0)) : 0;
}

int roundedChannel(double value)
{
    return channelByte(std::nearbyint(value));
}

template <typename Adjust> TColor adjustChannels(TColor color, Adjust adjust)
{
    return RgbColor(roundedChannel(adjust(RedOf(color))), roundedChannel(adjust(GreenOf(color))),
                    roundedChannel(adjust(BlueOf(color))));
}

double brightness(int red, int green, int blue)
{
    // Green counts double: pure green gives 50, pure red or blue 25, white 100.
    return (red + 2.0 * green + blue) / 4.0 * 100.0 / 255.0;
}

} // namespace

TColor ColorToRgb(TColor color)
{
    // The cast to unsigned matters: system colours are negative as TColor, and a signed shift
    // would give -1 instead of 0xFF. clBtnFace has index 15 and resolves to 0xF0F0F0; an index
    // past the table gives black.
    if ((quint32(color) >> 24) == 0xFF) {
        const int index = color & 0xFF;
        return index < int(std::size(systemColors)) ? systemColors[index] : clBlack;
    }
    return color & 0xFFFFFF;
}

TColor HsvToColor(double hue, double saturation, double value)
{
    if (saturation == 0) {
        const int grey = channelByte(value / 100 * 255);
        return RgbColor(grey, grey, grey);
    }
    hue = std::isfinite(hue) ? std::fmod(hue, 360.0) : 0.0;
    if (hue < 0)
        hue += 360.0;
    // A tiny negative hue can round to exactly 360 when 360 is added, which would be sector 6; the
    // clamp keeps it in the last sector, where f = 1 still gives red.
    const double sector = std::clamp(std::floor(hue / 60), 0.0, 5.0);
    const double f = hue / 60 - sector;
    const double p = value * (1 - saturation);
    const double q = value * (1 - saturation * f);
    const double t = value * (1 - saturation * (1 - f));
    double r = 0, g = 0, b = 0;
    // Each sector spans 60 degrees, with one channel at value, one at p and one moving between
    // them. Hue 90, saturation 1, value 100 is sector 1 with f = 0.5, so q = 50 and p = 0, giving
    // red 127, green 255, blue 0.
    switch (int(sector)) {
    case 0:
        r = value, g = t, b = p;
        break;
    case 1:
        r = q, g = value, b = p;
        break;
    case 2:
        r = p, g = value, b = t;
        break;
    case 3:
        r = p, g = q, b = value;
        break;
    case 4:
        r = t, g = p, b = value;
        break;
    default:
        r = value, g = p, b = q;
        break;
    }
    return RgbColor(channelByte(r / 100 * 255), channelByte(g / 100 * 255), channelByte(b / 100 * 255));
}

TColor HslToColor(float hue, float saturation, float lightness)
{
    if (saturation == 0) {
        const int grey = roundedChannel(lightness * 255.0);
        return RgbColor(grey, grey, grey);
    }
    // q is the highest and p the lowest level a channel can reach; their mean is the lightness.
    const double q =
        lightness <= 0.5 ? lightness * (1.0 + saturation) : lightness + saturation - lightness * saturation;
    const double p = 2.0 * lightness - q;
    const auto channel = [p, q](float x) {
        // Wraps the hue shifted by a third of a turn back into one turn. For hue 0, saturation 1
        // and lightness 0.5, red lands at 1/3 and takes q = 1, while green lands at 0 and takes p
        // = 0.
        const float h = x - std::floor(x);
        double v = p;
        if (6 * h < 1)
            v = p + (q - p) * 6 * h;
        else if (2 * h < 1)
            v = q;
        else if (3 * h < 2)
            v = p + (q - p) * (2.0 / 3.0 - h) * 6;
        return roundedChannel(255 * v);
    };
    return RgbColor(channel(hue + 1.0f / 3.0f), channel(hue), channel(hue - 1.0f / 3.0f));
}

THsb RgbToHsb(int red, int green, int blue)
{
    THsb hsb;
    const int max = std::max({red, green, blue});
    const int min = std::min({red, green, blue});
    hsb.Saturation = max == 0 ? 0.0 : double(max - min) / max * 100.0;
    // This is the weighted brightness, not the largest channel, so pure red has 25 here and
    // HsvToColor does not turn the result back into the same colour.
    hsb.Brightness = brightness(red, green, blue);
    // For greys the span would be 0 and the hue divisions below would divide by it.
    if (max == min)
        return hsb;
    const double span = max - min;
    if (red == max)
        hsb.Hue = (green - blue) / span;
    else if (green == max)
        hsb.Hue = (blue - red) / span + 2;
    else
        hsb.Hue = (red - green) / span + 4;
    hsb.Hue *= 60;
    // Reds that lean to blue come out negative: 255, 0, 128 gives about -30, which becomes 330.
    if (hsb.Hue < 0)
        hsb.Hue += 360;
    return hsb;
}

THsb ColorToHsb(TColor color)
{
    return RgbToHsb(RedOf(color), GreenOf(color), BlueOf(color));
}

double ColorBrightness(TColor color)
{
    return brightness(RedOf(color), GreenOf(color), BlueOf(color));
}

TColor BrightenColorByPercent(TColor color, int percent)
{
    // Scales each channel, so black stays black: 25 percent turns 100 into 125.
    return adjustChannels(color, [percent](int c) { return c + c * percent / 100.0; });
}

TColor LightenColorByPercent(TColor color, int percent)
{
    // Adds the same amount to each channel, so black gets lighter too: 20 percent adds 51.
    return adjustChannels(color, [percent](int c) { return c + percent / 100.0 * 255; });
}

TColor DarkenColorByPercent(TColor color, int percent)
{
    return adjustChannels(color, [percent](int c) { return c - c * percent / 100.0; });
}

TColor ReadableTextColor(TColor background, TColor text)
{
    const TColor back = ColorToRgb(background);
    const TColor fore = ColorToRgb(text);
    const double backBrightness = ColorBrightness(back);
    if (std::fabs(backBrightness - ColorBrightness(fore)) >= 51)
        return fore;
    // Black needs its own case because brightening multiplies the channels and would leave it
    // black. White text on yellow takes the last line instead: brightness 100 against 75 is too
    // close, so the text becomes black.
    if (backBrightness < 50)
        return fore == clBlack ? clWhite : BrightenColorByPercent(fore, 25);
    return fore == clWhite ? clBlack : DarkenColorByPercent(fore, 25);
}
