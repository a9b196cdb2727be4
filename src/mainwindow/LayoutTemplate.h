#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class GridModel;
class IniFile;

// What a layout template file means for the main window: which file is the active layout, which run type
// and track type a layout item stands for, and how the template's grid columns, panel sizes, window counts
// and the points table are read. The windows themselves read their own sections.

// The six layout items of the Layout menu in the order a save resolves them (the last checked wins).
const QStringList &LayoutTemplateItems();

// "<base>_RaceOval.ini" for "mnuRaceOval": the item's name without "mnu", replacing the ".ini" of the main
// settings file `mainSettingsFile`.
QString LayoutTemplateFile(const QString &mainSettingsFile, const QString &item);
// The main settings file, or the template of the checked layout item when one is checked.
QString ActiveLayoutFile(const QString &mainSettingsFile, const QString &checkedItem);

// "P", "Q" or "R" for a layout item; empty for anything else.
QString LayoutItemRunType(const QString &item);
// The item the automatic choice loads for a run type and track type; empty for an unknown run type.
QString AutoLayoutItem(const QString &runType, bool oval);

// The results columns of [SessionResults]: columns with an empty title are skipped so gaps close up,
// "LastTime" reads as "LapTime", and the grid keeps at least 5 columns. False when the template names no
// column (the run type's defaults apply then).
bool LoadTemplateResultsColumns(GridModel &grid, const IniFile &layout);
// The live sections columns of [LiveSections]: "Laps" reads as "Lap"; at least 13 columns.
void LoadTemplateLiveSectionsColumns(GridModel &grid, const IniFile &layout);
// The live sections layout re-read: the grid's current columns take their titles and widths from
// [LiveSections]; the column count stays.
void ReadLiveSectionsLayoutColumns(GridModel &grid, const IniFile &layout);
// Both grids' columns as "ColumnTitle_n"/"ColumnWidth_n", each section erased first.
void SaveTemplateColumns(const GridModel &results, const GridModel &liveSections, IniFile &layout);
// The live sections grid's columns alone, [LiveSections] erased first (the main settings save).
void SaveLiveSectionsColumns(const GridModel &liveSections, IniFile &settings);

// A window count of the template ([Application] TimingWindows, Maps, Graphs, [Clock] Number), capped so a
// broken file cannot open thousands of windows.
int TemplateWindowCount(const IniFile &layout, const QString &section, const QString &key);
constexpr int MaxTemplateWindows = 50;

// Whether the template's clock section ("Clock_<n>") makes a clock: it must exist and hold more than colour
// stages. A countdown or penalty clock is not kept, only its stages are: that section makes no clock.
bool TemplateClockWanted(const IniFile &layout, const QString &section);

// [Layout] MapWidth, never below the map panel's minimum width.
int TemplateMapWidth(const IniFile &layout, int currentWidth, int minimumWidth);

// Where the map windows find their maps after a template load.
struct MapLocation
{
    QString folder; // the maps folder
    QString file;   // the map file
};
// The folder is [TrackMap] "Path" (default the one held) while that folder exists, else the registry's
// [Application] "MapPath" (default `programMaps`, the "Maps" folder beside the program). An empty map file
// takes [TrackMap] "filename"; a map file that does not exist is looked for in the maps folder under the
// name the template gives (default its own name).
MapLocation TemplateMapLocation(const IniFile &layout, const IniFile &registry, const MapLocation &held,
                                const QString &programMaps);

// The points table of "Points.txt": points by finishing position (index 0 unused), read while "P<n>" exists,
// plus the lap-led and most-led points.
struct PointsTable
{
    QList<int> positionPoints;
    int lapLedPoints = 0;
    int mostLedPoints = 0;
};
PointsTable ReadPointsTable(const IniFile &points);
