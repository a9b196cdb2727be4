#pragma once

#include <QList>

// What a track change asks of every map window: which ones lay themselves out again (their resize step) and
// which only draw their background anew at the next pass.
struct MapRedrawEntry
{
    enum class Role { Primary, Analysis, Extra };
    Role role = Role::Extra;
    bool defaultDisplay = true; // display type "Default"
};

struct MapRedrawStep
{
    bool resize = false;
    bool rebuildBackground = false;
};

// `changed` is the index of the window whose track changed, or -1 for none: the primary lays out itself and
// the analysis maps and flags every extra map; another window lays out only itself; with none the analysis
// maps lay out and the primary and extra maps showing more than the default display are flagged.
QList<MapRedrawStep> PlanRedrawAllMaps(const QList<MapRedrawEntry> &maps, int changed);
