/*
 * Turns the checked menu items into one display type, names the caption shown when that display
 * fails, and holds the table of drawing routines that displays register themselves in.
 */
#include "maps/analysis/MapDisplayType.h"

std::optional<TMapDisplayType> MapDisplayTypeOf(const std::function<bool(const QString &)> &checked,
                                                bool paper)
{
    using T = TMapDisplayType;
    const auto is = [&checked](const char *name) { return checked(QString::fromLatin1(name)); };
    if (is("mnuCompare2Laps"))
        return T::mdtCompare2Laps;
    // On paper a checked summary is passed over, and the next checked item in the order decides.
    if (!paper && is("mnuDisplayTypeSummary"))
        return T::mdtSummary;
    if (is("mnuDisplayTypeVsBestLap"))
        return T::mdtVsBestLap;
    if (is("mnuDisplayTypeVsBestSplits"))
        return T::mdtVsBestSplits;
    if (is("mnuDisplayTypeVsBestRollingLap"))
        return T::mdtVsBestRollingLap;
    if (is("mnuDisplayTypeDefault"))
        return T::mdtDefault;
    if (is("mnuDisplayTypeTelemetry"))
        return T::mdtTelemetry;
    return std::nullopt;
}

QString DisplayErrorCaption(TMapDisplayType type)
{
    switch (type) {
    case TMapDisplayType::mdtSummary:
        return QStringLiteral("Error drawing Summary lap");
    case TMapDisplayType::mdtVsBestLap:
        return QStringLiteral("Error drawing Best lap");
    case TMapDisplayType::mdtVsBestSplits:
        return QStringLiteral("Error drawing Best Splits map");
    case TMapDisplayType::mdtVsBestRollingLap:
        return QStringLiteral("Error drawing Best Rolling Lap map");
    case TMapDisplayType::mdtDefault:
    case TMapDisplayType::mdtTelemetry:
        return QStringLiteral("Error default map");
    // Leaves the switch for the empty caption below.
    case TMapDisplayType::mdtCompare2Laps:
        break;
    }
    return {};
}

MapDisplayRoutines &RegisteredMapDisplays()
{
    // Built on the first call and shared by all callers through the reference, so registering
    // writes straight into it. Its slots start as empty functions, which must be tested before
    // being called.
    static MapDisplayRoutines routines;
    return routines;
}
