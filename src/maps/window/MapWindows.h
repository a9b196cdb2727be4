#pragma once

#include "maps/MapRedraw.h"

#include <QList>

class TfrmCarTracker;
class TfrmMain;

// Puts the map windows into the window table and the main window's neighbours, and gives the track
// definition and the decoder the map operations they ask for; before the main window is made.
void InstallMapWindows();

// "Add Map": shows the first extra map that is closed, or a new one after the last, its settings read
// again from its section ("Map_" + n).
void CreateTrackMapWindow(TfrmMain &main);

// Every map window of a main window.
struct MapWindowSet
{
    TfrmCarTracker *primary = nullptr;
    QList<TfrmCarTracker *> analysis;
    QList<TfrmCarTracker *> extras;
};
MapWindowSet MapWindowsOf(TfrmMain &main);

// After a track change of `window` (none: a change of no particular window): lays out or flags the maps as
// PlanRedrawAllMaps says.
void RedrawAllMaps(const MapWindowSet &maps, TfrmCarTracker *window);

// Loads the map file the main settings name into the primary map, as the main window's first show does:
// the file loaded before when it still exists, else [TrackMap] "filename" in the maps folder, tried twice.
void LoadStartupMap(TfrmMain &main, TfrmCarTracker &primary);
