#pragma once

#include "session/TrackRecords.h"

#include <QList>
#include <QString>
#include <functional>

// The shared point lists of the track maps, held for the whole run. An outline holds one point per metre of
// lap, so index i lies i metres past the start/finish line until the lists are re-indexed; the pit lane is
// index-aligned with it. Both counts are of the form 3k + 1 after every load.
extern QList<TTrackArray> TrackMapPoints;
extern QList<TTrackArray> PitMapPoints;
// The circle outline and pit lane of a track without a map, built by the map windows.
extern QList<TTrackArray> CircleTrackPoints;
extern QList<TTrackArray> CirclePitPoints;
// Index in TrackMapPoints of the point that was first before the last rotation: the start/finish point the
// map windows draw from. 0 after a load.
extern int TrackMapStartIndex;

// What the track definition asks of the map windows above it; they install these when they are made. An
// operation not installed is skipped.
struct TrackMapHooks
{
    // Rebuilds CircleTrackPoints and CirclePitPoints for the track's length.
    std::function<void()> setCircleTrack;
    // Re-runs the resize handling of the primary and of every extra map window after the lists rotated.
    std::function<void()> resizeAllMaps;
    // Runs one line through the decoder as a track message at once (the input pass's injectTrackMessage).
    std::function<void(const QString &line)> injectTrackMessage;
    // Writes the loaded map's track definition with the primary map window's part (SaveTrackDefinition).
    std::function<bool()> saveTrackDefinition;
    // The primary map window's "Load Map" command.
    std::function<void()> loadMap;
};
TrackMapHooks &MapHooks();
