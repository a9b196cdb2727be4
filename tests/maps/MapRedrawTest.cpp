#include "maps/MapRedraw.h"

#include <gtest/gtest.h>

namespace {

using Role = MapRedrawEntry::Role;

QString steps(const QList<MapRedrawStep> &plan)
{
    QString text;
    for (const MapRedrawStep &step : plan)
        text += step.resize ? u'R' : step.rebuildBackground ? u'b' : u'-';
    return text;
}

// One character per map: R lays out again, b rebuilds its background, - nothing.
TEST(MapRedraw, TheChangedWindowDecidesWhichMapsLayOutOrRebuild)
{
    // Primary (default display), analysis, extra (default), extra (vs best lap), primary-less order kept.
    const QList<MapRedrawEntry> maps{
        {Role::Primary, true}, {Role::Analysis, true}, {Role::Extra, true}, {Role::Extra, false}};
    QList<MapRedrawEntry> primaryNotDefault = maps;
    primaryNotDefault[0].defaultDisplay = false;
    const struct
    {
        QList<MapRedrawEntry> maps;
        int changed;
        const char *expected;
    } cases[] = {
        {maps, 0, "RRbb"},               // the primary: every extra flagged, whatever it shows
        {maps, 2, "--R-"},               // another window: only that one
        {maps, -1, "-R-b"},              // none: only maps beyond the default display are flagged
        {primaryNotDefault, -1, "bR-b"}, // ... the primary among them
    };
    for (const auto &c : cases)
        EXPECT_EQ(steps(PlanRedrawAllMaps(c.maps, c.changed)), QString::fromLatin1(c.expected))
            << "changed " << c.changed;
}

} // namespace

// One character per window: D rebuilds and draws at once, b rebuilds at its next refresh, - nothing.
TEST(MapRedraw, LapNoticesRedrawTheMapsThatCompareLaps)
{
    const auto checks = [](const char *item) {
        return [item = QString::fromLatin1(item)](const QString &name) { return name == item; };
    };
    const auto step = [](MapNoticeStep s) { return s.drawNow ? 'D' : s.rebuildBackground ? 'b' : '-'; };
    const MapLapNotice bestLap{true, false, false};
    const MapLapNotice sections{false, true, false};
    const MapLapNotice cleared{false, false, true};
    const struct
    {
        const char *key;
        bool shown;
        const char *item;
        char onBestLap, onSections, onCleared;
    } cases[] = {
        {"BestLap", true, "mnuDisplayTypeVsBestLap", 'D', '-', '-'},
        {"BestLap", false, "mnuDisplayTypeVsBestLap", '-', '-', '-'},
        {"BestSplits", true, "mnuDisplayTypeVsBestSplits", '-', 'D', '-'},
        {"BestRollingLap", true, "mnuDisplayTypeVsBestRollingLap", '-', 'D', '-'},
        {"frmCarTracker", false, "mnuDisplayTypeVsBestLap", 'b', '-', 'b'},
        {"frmCarTracker", false, "mnuCompare2Laps", '-', 'b', 'b'},
        {"frmCarTracker", true, "mnuDisplayTypeDefault", '-', '-', 'b'},
        {"Map_0", true, "mnuDisplayTypeVsBestRollingLap", '-', 'b', '-'},
        {"Map_0", false, "mnuDisplayTypeVsBestSplits", '-', '-', '-'},
        {"Map_0", true, "mnuDisplayTypeVsBestLap", '-', '-', '-'},
    };
    for (const auto &c : cases) {
        const QString key = QString::fromLatin1(c.key);
        const auto checked = checks(c.item);
        EXPECT_EQ(step(MapStepOnNotice(key, c.shown, checked, bestLap)), c.onBestLap)
            << c.key << " " << c.item;
        EXPECT_EQ(step(MapStepOnNotice(key, c.shown, checked, sections)), c.onSections)
            << c.key << " " << c.item;
        EXPECT_EQ(step(MapStepOnNotice(key, c.shown, checked, cleared)), c.onCleared)
            << c.key << " " << c.item;
    }
}
