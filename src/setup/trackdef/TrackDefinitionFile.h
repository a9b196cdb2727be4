#pragma once

#include <QHash>
#include <QList>
#include <QPoint>
#include <QString>
#include <optional>

class IniFile;

// The track-definition file <name>.ini beside a map's outline: the track's names and length, its control
// and special-section labels, its sections with their label positions, its timelines, the GPS calibration
// and what each map window keeps of it (scale, offsets, custom labels). The track editor and every map
// window read and write it through the routines below.

inline constexpr int MaxDefinitionCount = 1000; // sections, timelines and custom labels a file may list
// The longest lap any circuit has, with room to spare (road courses of old ran some 45 miles): a file's
// track length beyond it is refused, and no stretch of a lap the map draws is longer.
inline constexpr double MaxTrackLengthMiles = 100.0;

// A text drawn on the map where the user put it.
struct CustomMapLabel
{
    int X = 0;
    int Y = 0;
    QString Caption;
    QString FontName; // empty: the window's own font
    int FontSize = 0;
    qint32 FontColor = 0; // $00BBGGRR
    int FontStyle = 0;    // bold 1, italic 2, underline 4, strike-out 8
};

// What a map window gives to and takes from the file.
struct MapWindowDefinition
{
    bool primary = true;     // the primary map window; only it reads the shared line labels
    bool autoResize = false; // its "Auto resize" option: the file's scale replaces the window's
    double scale = 0;
    int x = 0;
    int y = 0;
    QList<CustomMapLabel> customLabels;
    QString setSfCaption; // "Set SF (<line>/<pit line>)"
};

// One section as the file lists it; a key the file lacks keeps the model's value.
struct SectionDefinition
{
    QString name;
    bool described = false; // the file has a section of that name
    QPoint label;
    std::optional<QString> start;
    std::optional<QString> end;
    std::optional<QString> type;
    std::optional<double> lapDistance;
    std::optional<double> length;
};

struct TimelineDefinition
{
    QString label;
    std::optional<QString> trackLine;
    std::optional<double> lapDistance;
    std::optional<bool> pit;
    std::optional<int> loopIndex;
    std::optional<QString> loopName;
};

// A track-definition file as read, before anything held changes.
struct TrackDefinition
{
    QString error; // the message for the user; nothing else is set then

    QString venue;
    QString name;
    bool customDefined = false;
    // Label positions of every section the file describes, by lower-case name.
    QHash<QString, QPoint> labelPositions;

    std::optional<QString> controlLine, pitControlLine, startLine, pitLane, inLap, outLap;
    QString blendLine;
    QString blendTrack;
    std::optional<QString> stintStart, stintEnd, pitInCommit;

    int sections = 0;
    int lSections = 0;
    int sSections = 0;
    int spSections = 0;
    double length = 0; // miles
    QList<SectionDefinition> sectionList;
    QList<TimelineDefinition> timelines; // Line_<n> in file order; an empty label is skipped when applied

    QString trackMessage; // [Track] TrackDefinition: a track message the file supplies

    std::optional<double> scale;
    std::optional<int> x, y;
    QList<CustomMapLabel> customLabels;

    std::optional<double> sfLongitude, sfLatitude, longitudeScale, latitudeScale;
    double rotationAdjustment = 0;
};

// Reads a definition; a list longer than MaxDefinitionCount is an error. A missing file reads as one
// without keys.
TrackDefinition ReadTrackDefinition(const IniFile &file);

// Applies a definition read from the file of the loaded map to the track model, the line and section
// labels, the GPS calibration and the window. A supplied track message is offered first and run through the
// decoder only on Yes; the question closes itself after five seconds as No.
void ApplyTrackDefinition(const TrackDefinition &definition, MapWindowDefinition &window);
// The window's own part of a definition alone: its custom labels, offsets and scale (a scale held is kept
// unless the window fits itself).
void ApplyWindowDefinition(const TrackDefinition &definition, MapWindowDefinition &window);

// Reads the file of the loaded map (MapFileName) and applies it; false with the message shown when it could
// not be used, nothing changed then.
bool LoadTrackDefinition(MapWindowDefinition &window);

// Writes the track model and the window into the file of the loaded map, keeping every key it does not
// write. Nothing happens while no map file exists; false when the file could not be saved.
bool SaveTrackDefinition(const MapWindowDefinition &window);
