/*
 * Turns the option menu's checks and the text typed at its prompts into values a map window can
 * use. An empty optional means the answer is refused.
 */
#include "maps/window/MapMenuState.h"

#include "common/NumberText.h"

#include <cmath>

MapMenuVisibility MenuVisibility(const std::function<bool(const QString &)> &checked)
{
    MapMenuVisibility shown;
    shown.flag = checked(QStringLiteral("mnuEnableTrackStatusFlag"));
    shown.vsP1 = checked(QStringLiteral("mnuDisplayTypeVsBestSplits"));
    shown.analysisOptions = !checked(QStringLiteral("mnuDisplayTypeDefault"));
    shown.telemetry = checked(QStringLiteral("mnuDisplayTypeTelemetry"));
    return shown;
}

std::optional<int> MapRefreshIntervalAnswer(const QString &text)
{
    const std::optional<int> interval = ReadInt32(text);
    // A period below 1 ms would stop the map or spin it.
    if (!interval || *interval < 1)
        return std::nullopt;
    return interval;
}

std::optional<int> CarAlphaAnswer(const QString &text)
{
    const std::optional<int> percent = ReadInt32(text);
    if (!percent)
        return std::nullopt;
    // Percent to the 0..255 scale, rounded, then held within 25..255 rather than refused: 50 gives
    // 128, while 5 gives 13 and is raised to 25.
    const long alpha = std::lround(double(*percent) * 255 / 100);
    return int(std::clamp(alpha, 25L, 255L));
}

std::optional<int> WindowAlphaAnswer(const QString &text)
{
    const std::optional<int> percent = ReadInt32(text);
    if (!percent)
        return std::nullopt;
    const long alpha = std::lround(double(*percent) * 255 / 100);
    // Out of range is refused here, not clamped: 101 gives 258 and leaves the window as it was.
    if (alpha < 0 || alpha > 255)
        return std::nullopt;
    return int(alpha);
}

double WindowOpacityOf(int alpha)
{
    return alpha > 0 && alpha < 255 ? alpha / 255.0 : 1.0;
}

int AlphaPercent(int alpha)
{
    // Integer division drops the fraction: 128 reads as 50, 127 as 49.
    return alpha * 100 / 255;
}

bool SavesAsPng(const QString &fileName)
{
    return fileName.contains(QLatin1String(".png"), Qt::CaseSensitive);
}
