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
            step.resize = i == changed;
        } else {
            step.resize = map.role == Role::Analysis;
            step.rebuildBackground = map.role != Role::Analysis && !map.defaultDisplay;
        }
    }
    return steps;
}
