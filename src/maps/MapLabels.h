#pragma once

#include "common/Colors.h"
#include "maps/MapGeometry.h"
#include "session/TrackRecords.h"
#include "setup/trackdef/TrackDefinitionFile.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <utility>

class TextMetrics;

// A name drawn over the map, where the layout or the user put it. Labels are data: the window's canvas
// paints them and reports presses on them.
struct MapLabelHandle
{
    enum class Kind { Section, Trap, Custom };

    int tag = 0;  // the section's index in the track, or the custom label's index
    QString name; // the custom label's control name ("CustomLabel_<j>_<window>"); empty for the others
    QString caption;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    TColor color = clBlack; // the label's background
    TColor textColor = clWhite;
    bool visible = true;
    Kind kind = Kind::Section;

    QRect rect() const { return QRect(left, top, width, height); }
};

// What the window's option menu and settings say about its section labels.
struct SectionLabelOptions
{
    bool standardSections = true;      // "Standard": sections typed "S" but not "P"
    bool intermediateSections = false; // "Intermediate": typed "I"
    bool customSections = false;       // "Custom": typed "C"
    bool hideSpeedTraps = false;
    bool defaultDisplay = true; // display type "Default": labels show only with "Sections" checked
    bool sectionLabels = true;
    bool useAlternateSectionNames = false;
    TColor labelColor = clBlack;
    TColor backgroundColor = clBlack;
};

inline constexpr TColor TrapLabelColor = 0x800080;

// Where a section lies on the lap, metres from the line: back from its end (the lap's end when it ends on
// the line) by its length.
std::pair<int, int> SectionLapSpan(const TTrackData &track, const TSectionData &section);

// The section and speed-trap labels of an analysis or extra map: each at the middle of its section on the
// screen list (entry d is lap distance d metres), centred on it, or where the user dragged it (a stored
// position with X and Y both not 0). Names are measured with `metrics`.
QList<MapLabelHandle> LayoutSectionLabels(const TTrackData &track, const QList<QPoint> &trackScreenPoints,
                                          const MapTransform &transform, const TextMetrics &metrics,
                                          const SectionLabelOptions &options);

// The primary map's custom labels, each centred on its map position; `size` gives a label's size in its
// own font.
QList<MapLabelHandle> LayoutCustomLabels(const QList<CustomMapLabel> &labels, const MapTransform &transform,
                                         const QString &windowName,
                                         const std::function<QSize(const CustomMapLabel &)> &size,
                                         TColor backgroundColor);
