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
