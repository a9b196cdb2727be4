#pragma once

#include "mainwindow/results/GridPaintSettings.h"
#include "session/CompetitorInfo.h"
#include "session/LapRecords.h"
#include "session/TrackRecords.h"
#include "ui/grid/CellStyle.h"

#include <QHash>
#include <optional>

// What the lap windows paint their rows with, taken once per refresh: the grids' colours and sizes, the
// followed cars, the colour of cars without their own, and the display view's cars by number. A number
// the model does not know is not added to it: its row paints without car colours.
struct LapPaint
{
    GridPaintSettings settings;
    QString followedCars; // the team car first
    TColor defaultCarColor = 0;
    ArrayOfCompetitors cars;

    static LapPaint fromModel();
    // Builds the look-up by number; call after changing `cars`.
    void indexCars();
    // Null when no car has that number (trimmed).
    const TCompetitorInfo *car(const QString &number) const;

private:
    QHash<QString, int> m_index;
};

// Where the windows paint rows differently. F1 to F4 shade groups of RowsToShade rows and grow the team
// car's font; a time card shades every other row, colours followed cars only while it shows two or more
// cars, and keeps its font.
struct LapRowOptions
{
    bool carColorRows = false; // "Car Color Rows": the car's own colours
    bool singleRowShading = false;
    bool followedCars = true;
    bool teamFont = true;
};

// The look every cell of a data row starts from; rows count from 1 below the title row. Shaded groups
// alternate starting with a plain one (none when RowsToShade is below 1); the first followed car takes the
// team car colour (its font grown and bold as set), the others the highlight colour; with car colour rows
// a car's own colours unless they are the defaults. The text colour is readable on the background.
CellStyle LapRowStyle(int row, const QString &number, const LapPaint &paint, const LapRowOptions &options);
// A title cell: the title colour, centred.
CellStyle LapTitleStyle(const QString &title, const LapPaint &paint);
// The track section a grid title names, by name without regard to case; -1 when none (or the title is empty).
int SectionNamed(const QString &title, const DynArray<TSectionData> &sections);
// A section grid's title cell: with alternate names shown, the alternate name of the track section the
// title names, when it has one.
CellStyle LapSectionTitleStyle(const QString &title, const DynArray<TSectionData> &sections,
                               bool alternateNames, const LapPaint &paint);

// The heat map colour of a percentage: from the first stage up while the next stage's threshold is below
// it. Nothing without stages.
std::optional<TColor> HeatMapStage(double percent, const ArrayOfHeatMap &stages);
