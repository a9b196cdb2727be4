/*
 * Computes each chart colour from its index and the saturation alone, so rebuilding with a larger
 * Count keeps the earlier colours.
 */
#include "session/ColorPalette.h"

#include "common/Colors.h"
#include "session/ModelGlobals.h"

#include <array>
#include <cmath>

namespace {

constexpr double GoldenRatioConjugate = 0.618033988749895;
constexpr int EntriesPerLightness = 13;
constexpr std::array<float, 10> LightnessSteps{0.3f, 0.4f,  0.5f,  0.6f,  0.7f,
                                               0.8f, 0.55f, 0.45f, 0.65f, 0.35f};

float lightnessOf(int entry)
{
    // Entries 0 to 12 get 0.3 and 13 to 25 get 0.4; from entry 130 on, lightness stays at 0.5.
    const int step = entry / EntriesPerLightness;
    return step < int(LightnessSteps.size()) ? LightnessSteps[step] : 0.5f;
}

} // namespace

void BuildColorPalette(qint32 Count, float Saturation)
{
    GraphColors.setLength(Count);
    for (int i = 0; i < Count; ++i) {
        const double turns = (i + 1) * GoldenRatioConjugate;
        // Only the fraction of a turn matters: entry 1 gives 1.236 turns, so hue 0.236.
        const auto hue = float(turns - std::floor(turns));
        GraphColors[i] = HslToColor(hue, Saturation, lightnessOf(i));
    }
}
