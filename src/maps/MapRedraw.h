#pragma once

#include <QList>
#include <QString>
#include <functional>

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

// What a map does when the display pass reports new laps or sections.
struct MapLapNotice
{
    bool bestLap = false;  // a best lap changed
    bool sections = false; // section times changed
    bool cleared = false;  // the session was emptied
};
struct MapNoticeStep
{
    bool rebuildBackground = false;
    bool drawNow = false; // an analysis map draws at once rather than at its next refresh
};
// `key` names the window ("frmCarTracker", "BestLap", "BestSplits", "BestRollingLap", "Map_<n>"); `shown`
// says whether the user sees it; `checked` gives its option items. A best lap redraws the best lap map and a
// primary showing "Vs. Best Lap"; new sections redraw the best splits and best rolling lap maps, and the
// primary and the visible extra maps showing one of those or "Compare 2 Laps"; a cleared session redraws
// the primary.
MapNoticeStep MapStepOnNotice(const QString &key, bool shown,
                              const std::function<bool(const QString &)> &checked,
                              const MapLapNotice &notice);
