/*
 * Turns session figures into the laps a chart shows and their pixels per lap. VisibleLapRange
 * picks the span and the scale, x() maps laps to pixels with them, and LapLabelStep spaces the
 * axis labels to suit that scale.
 */
#include "windows/strategy/PitWindowsRange.h"

#include "common/Saturate.h"
#include "ui/grid/TextMetrics.h"

#include <algorithm>

int PitWindowsRange::x(double lap) const
{
    return SaturatingRound<int>((lap - first) * scale);
}

double LapsPerTank(const PitWindowsRangeInputs &inputs)
{
    if (inputs.trackLength <= 0 || inputs.teamCarEconomy <= 0)
        return 0;
    return inputs.teamCarEconomy * inputs.fuelCapacity / inputs.trackLength;
}

PitWindowsRange VisibleLapRange(const PitWindowsRangeInputs &inputs, int imageWidth)
{
    PitWindowsRange range;
    const double lapsPerTank = LapsPerTank(inputs);
    if (inputs.zoomIn && lapsPerTank > 0) {
        range.first = std::max(inputs.teamCarLaps - SaturatingRound<int>(1.5 * lapsPerTank), 0);
        range.last = std::max(std::min(inputs.leaderLap + inputs.raceLapsToGo - 1,
                                       SaturatingRound<int>(inputs.teamCarLaps + 2 * lapsPerTank)),
                              20);
    } else if (inputs.runType != u"R") {
        range.last = std::max(inputs.sessionMaxLaps + 2, 20);
    } else if (inputs.leaderLap >= inputs.scheduledLaps && inputs.leaderLaps) {
        range.last = std::max(inputs.raceLapsToGo + *inputs.leaderLaps, 20);
    } else {
        range.last = std::max(inputs.scheduledLaps, 20);
    }
    // The last lap is at least 20, so pulling first back leaves a span of at least 20 and the
    // division below never meets zero. A zoomed range of 35 to 52 becomes 32 to 52.
    if (range.span() <= 20)
        range.first = std::max(range.last - 20, 0);
    range.scale = double(imageWidth - 20) / range.span();
    return range;
}

int LapLabelStep(const PitWindowsRange &range, const TextMetrics &metrics)
{
    // Integer division below takes a step of 1 to 5, then 5 to 10 and 10 to 15.
    int step = range.span() > 20 ? 5 : 1;
    const int labelWidth = metrics.width(QStringLiteral("000"));
    // A scale of zero or less (an image narrower than its margin) would never make room.
    while (labelWidth > step * range.scale && step < range.span())
        step = (step + 5) / 5 * 5;
    return step;
}
