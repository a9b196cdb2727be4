/*
 * Computes where the legend's entries go and leaves the painting to the caller. LegendLayout moves
 * a pen position (x, y) down through the car rows and then the colour bars, keeping the right edge
 * of the widest entry so far. When the next entry would pass the bottom of the window, the pen
 * jumps to a new column beyond that edge. Spacing follows the symbol size, which LegendSymbolSize
 * derives from the text height.
 */
#include "windows/race/MapLegend.h"

#include <algorithm>
#include <cmath>

namespace {

const QString WidestBar = QStringLiteral("YELLOW FLAG");

int halfEven(double value)
{
    return int(std::nearbyint(value));
}

} // namespace

int LegendSymbolSize(int textHeight)
{
    return halfEven(0.75 * textHeight);
}

TColor ContrastColour(TColor fill)
{
    const TColor rgb = ColorToRgb(fill);
    // The weights add up to 256, so the result stays within 0 to 255: pure red gives 60 and white
    // text, yellow 234 and black text.
    const int intensity = (61 * RedOf(rgb) + 174 * GreenOf(rgb) + 21 * BlueOf(rgb)) / 256;
    return intensity < 150 ? clWhite : clBlack;
}

LegendPlan LegendLayout(const LegendInput &in)
{
    const int s = in.symbolSize;
    const bool race = in.sessionType == u"R";
    const int barWidth = in.textWidth(WidestBar);
    int x = 2 * s;
    int y = 2 * s;
    int widest = 0;
    QString sample;
    // A slot or index out of range leaves `sample` as it was, so a row can repeat the number of
    // the row above.
    const auto carIn = [&](qsizetype slot) {
        if (!in.results || !in.cars || in.results->size() <= slot || slot < 0)
            return;
        const int index = (*in.results)[slot].Index;
        if (in.cars->isValidIndex(index))
            sample = (*in.cars)[index].Number;
    };

    LegendPlan plan;
    enum class After { Leader, OnTrack, InPit, Slow };
    const auto row = [&](LegendSymbol symbol, TColor fill, const QString &label, After after) {
        plan.rows.append({symbol, {x, y}, fill, sample, label, {x + 2 * s, halfEven(y - s / 2.0)}});
        widest = std::max(widest, x + 2 * s + in.textWidth(label));
        y += 3 * s;
        if (y + s <= in.clientHeight)
            return;
        // The slow row is the last one, so the new column belongs to the bars and `widest` starts
        // again from their width.
        if (after == After::Slow) {
            y = s;
            x = widest + 3 * s;
            widest = x + 2 * s + barWidth;
            return;
        }
        y = 2 * s;
        x = widest + (after == After::Leader ? 2 : 3) * s;
    };
    if (race || in.highlightLeaderInPQ) {
        carIn(1);
        row(LegendSymbol::Diamond, in.leaderColor,
            race ? QStringLiteral("Race Leader") : QStringLiteral("Leader"), After::Leader);
    }
    carIn(2);
    row(LegendSymbol::Circle, in.defaultCarColor, QStringLiteral("On Track"), After::OnTrack);
    if (!in.hidePitCars)
        row(LegendSymbol::Circle, in.pitColor, QStringLiteral("In Pit Lane"), After::InPit);
    if (in.results && in.results->size() >= 2)
        carIn(in.results->size() - 1);
    row(LegendSymbol::Square, in.slowColor, race ? QStringLiteral("Lapped Cars") : QStringLiteral("Out Lap"),
        After::Slow);

    // The bands are as high as a bar row less a gap and reach s past the widest label, so that each colour
    // shows around its label.
    const int barStep = halfEven(1.5 * s);
    const int barHeight = std::max(2, barStep - 2);
    const TColor track = !in.trackFlag ? in.trackColor : ColorBrightness(in.bgColor) < 50 ? clLime : clGreen;
    const struct
    {
        const char *label;
        TColor fill;
    } bars[] = {{"TRACK", track}, {"YELLOW FLAG", clYellow}, {"RED FLAG", clRed}, {"PIT LANE", in.pitColor}};
    for (const auto &bar : bars) {
        const QString label = QString::fromLatin1(bar.label);
        plan.bars.append({label, x - s, y, 3 * s + barWidth, barHeight, bar.fill, {x + s, y}});
        if (label == u"PIT LANE")
            break;
        y += barStep;
        if (y + s > in.clientHeight) {
            y = s;
            x = widest + 3 * s;
            widest = x + 2 * s + barWidth;
        }
    }
    return plan;
}
