/*
 * Supplies the telemetry table's column titles and their widths. ChooseTelemetryColumns takes the
 * stored comma-separated titles or falls back to the reset set, and TelemetryColumnWidth then
 * sizes a column by its title. Titles are matched exactly, with case, so a renamed column must be
 * changed in the lists here too.
 */
#include "windows/telemetry/TelemetryTitles.h"

#include "ui/grid/TextMetrics.h"

#include <algorithm>

namespace {

constexpr int MinimumGridColumns = 5;

struct SampleWidth
{
    const char *title;
    const char *sample; // measured instead of the title
    int margin;
};
const SampleWidth SampleWidths[] = {
    {"P", "00x", 0},
    {"P+", "00x", 0},
    {"RPM", "00000", 5},
    {"P2P", "00/000", 0},
    {"HybridG", "0000000", 10},
    {"FireBottle", "0000", 10},
    {"Alt", "000.0000", 10},
    {"Lat", "-000.0000000", 10},
    {"Long", "-000.0000000", 10},
    {"TOD", "00:00:00.000", 5},
    {"Freq.", "000", 10},
    // Room for a number each side of the steering wedge's centre line.
    {"Steering", "-000 -000", 14},
};

const char *const TitleWidthColumns[] = {"Car",      "Brake", "Throttle", "Speed",  "Gear",
                                         "Distance", "Tire",  "MaxSpeed", "MaxRPM", "FuelUsed"};

const char *const TireColumns[] = {"FL", "FR", "RL", "RR", "FLT", "FRT", "RLT", "RRT"};

} // namespace

QString DefaultTelemetryTitles()
{
    return QStringLiteral(
        "P,P+,Car,Brake,Throttle,Steering,Speed,RPM,Gear,Distance,P2P,Tire,HybridG,FireBottle,"
        "MaxSpeed,MaxRPM,Alt,Lat,Long,TOD,FuelUsed,Freq.");
}

// Shorter than the default set: it leaves out Distance, FireBottle and FuelUsed.
QString ResetTelemetryTitles()
{
    return QStringLiteral("P,P+,Car,Brake,Throttle,Steering,Speed,RPM,Gear,P2P,Tire,HybridG,MaxSpeed,MaxRPM,"
                          "Alt,Lat,Long,TOD,Freq.");
}

TelemetryColumnChoice ChooseTelemetryColumns(int gridColumns, QString &fieldTitles)
{
    // A grid with fewer than five columns discards the stored titles, and the caller's string is
    // emptied with them.
    if (gridColumns < MinimumGridColumns)
        fieldTitles.clear();
    if (!fieldTitles.isEmpty())
        return {fieldTitles.split(u','), true};
    // The flag tells the caller that these titles did not come from its own string.
    return {ResetTelemetryTitles().split(u','), false};
}

bool IsTireColumn(const QString &title)
{
    for (const char *tire : TireColumns)
        if (title == QLatin1String(tire))
            return true;
    return false;
}

int TelemetryColumnWidth(const QString &title, const TextMetrics &metrics, bool showTireData)
{
    // Tyre columns keep their place among the titles but get width 0 while tyre data is off.
    if (IsTireColumn(title))
        return showTireData ? metrics.width(QStringLiteral("00.00")) + 10 : 0;
    // Never narrower than its title, which would be cut.
    const int titleWidth = metrics.width(title);
    // For RPM this is the larger of the title's width and that of "00000" plus 5.
    for (const SampleWidth &sample : SampleWidths)
        if (title == QLatin1String(sample.title))
            return std::max(titleWidth, metrics.width(QString::fromLatin1(sample.sample)) + sample.margin);
    for (const char *column : TitleWidthColumns)
        if (title == QLatin1String(column))
            return titleWidth;
    // Titles in none of the lists get room for three digits and a margin of 10.
    return std::max(titleWidth, metrics.width(QStringLiteral("000")) + 10);
}
