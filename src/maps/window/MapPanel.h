#pragma once

#include <QFont>
#include <optional>

class QLabel;
class QWidget;
class TfrmCarTracker;

// The main window's map panel: the primary map draws into its picture, with a box of announcements along
// its bottom edge and one of the cars in the pit along its top.

// Puts the picture ("imgTrackmap") and the two boxes into the panel, once.
void BuildMapPanel(QWidget &panel, QLabel &carsInPit, QLabel &announcements);

// The boxes one line high in their font: with a map, the map's car font, the announcements on the map's
// background and the cars in the pit on the pit colour, each with a text colour readable there; without one
// they keep their fonts and colours.
void LayOutMapBoxes(QLabel &announcements, QLabel &carsInPit, const TfrmCarTracker *map);
// The map's lapped-cars box one line high in its car font, on its slow colour, and hidden.
void LayOutLappedCarsBox(QLabel &lappedCars, const TfrmCarTracker &map);

// The panel's width while the map draws in it and while it floats: a floating map leaves the panel no width
// and remembers the width it had; a map back in the panel gets the width remembered, and a map in the panel
// keeps its width; at least 100 either way.
struct MapPanelWidth
{
    int width = 0;
    std::optional<int> remembered; // the width to keep for the return
};
MapPanelWidth FitMapPanel(bool mapFloats, bool panelShown, int currentWidth, int rememberedWidth);
inline constexpr int MinimumMapPanelWidth = 100;
