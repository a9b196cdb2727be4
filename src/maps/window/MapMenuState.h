#pragma once

#include <QString>
#include <functional>
#include <optional>

// Which items of a map window's option menu are shown for its checks: the flag picture with "Enable", "vs P1"
// only with "Vs. Best Splits", the analysis options ("Hide %", "Show Speed", "Compare 2 cars") away from
// "Default", the telemetry values only with "Telemetry".
struct MapMenuVisibility
{
    bool flag = false;
    bool vsP1 = false;
    bool analysisOptions = false;
    bool telemetry = false;
};
MapMenuVisibility MenuVisibility(const std::function<bool(const QString &)> &checked);

// Answers of the value prompts; none when the answer is refused and the value held stays.
// "Refresh Rate (ms)": a whole number of at least 1.
std::optional<int> MapRefreshIntervalAnswer(const QString &text);
// "Car Transparency (%)": a whole percentage as an opacity 25..255.
std::optional<int> CarAlphaAnswer(const QString &text);
// "Transparency (0..100%)": the window's alpha-blend value 0..255 (0 and 255 both draw it opaque).
std::optional<int> WindowAlphaAnswer(const QString &text);
// The window opacity an alpha-blend value gives.
double WindowOpacityOf(int alpha);
// The percentage shown for an opacity 0..255.
int AlphaPercent(int alpha);

// "Save > Image" writes PNG only when the chosen name holds ".png" as written; any other name gets BMP data.
bool SavesAsPng(const QString &fileName);
