/*
 * Decides which maps lay out again and which redraw their background, without touching a window:
 * both functions take plain values and return flags for the caller to act on. One plans for a
 * whole list of maps after a track change, the other for a single map after a lap or section
 * notice.
 */
#include "maps/MapRedraw.h"

QList<MapRedrawStep> PlanRedrawAllMaps(const QList<MapRedrawEntry> &maps, int changed)
{
    using Role = MapRedrawEntry::Role;
    QList<MapRedrawStep> steps(maps.size());
    const bool primaryChanged = changed >= 0 && changed < maps.size() && maps[changed].role == Role::Primary;
    for (qsizetype i = 0; i < maps.size(); ++i) {
        const MapRedrawEntry &map = maps[i];
        MapRedrawStep &step = steps[i];
        if (primaryChanged) {
            step.resize = map.role != Role::Extra;
            step.rebuildBackground = map.role == Role::Extra;
        } else if (changed >= 0) {
            // An index past the end of the list also comes here and equals no i, so no map is
            // asked to do anything.
            step.resize = i == changed;
        } else {
            step.resize = map.role == Role::Analysis;
            step.rebuildBackground = map.role != Role::Analysis && !map.defaultDisplay;
        }
    }
    return steps;
}

MapNoticeStep MapStepOnNotice(const QString &key, bool shown,
                              const std::function<bool(const QString &)> &checked, const MapLapNotice &notice)
{
    const auto is = [&checked](const char *name) { return checked(QString::fromLatin1(name)); };
    MapNoticeStep step;
    const bool primary = key == u"frmCarTracker";
    // These three return early, so a cleared session does not reach them, and while hidden they
    // ask for nothing.
    if (key == u"BestLap" || key == u"BestSplits" || key == u"BestRollingLap") {
        const bool asked = key == u"BestLap" ? notice.bestLap : notice.sections;
        step.rebuildBackground = step.drawNow = asked && shown;
        return step;
    }
    const bool comparesSections =
        is("mnuDisplayTypeVsBestSplits") || is("mnuDisplayTypeVsBestRollingLap") || is("mnuCompare2Laps");
    step.rebuildBackground = (primary && notice.cleared) ||
                             (primary && notice.bestLap && is("mnuDisplayTypeVsBestLap")) ||
                             (notice.sections && comparesSections && (primary || shown));
    return step;
}
