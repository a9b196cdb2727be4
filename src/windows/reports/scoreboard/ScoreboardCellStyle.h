#pragma once

#include "common/Colors.h"
#include "ui/grid/CellStyle.h"

#include <QString>
#include <functional>

struct ScoreboardPass;

// What a board's painting reads besides the cell: taken once per pass, never looked up per cell.
struct ScoreboardPaintContext
{
    const ScoreboardPass *pass = nullptr; // the displayed cars and orders, session type, code and units
    QString sessionStatus;                // "Qualifying" on an oval colours the car on its run
    double now = 0;                       // the session's elapsed time, seconds
    int carColumn = -1;                   // the column titled "Nr"; -1: the data rows stay blank
    QString sortKey;                      // a field code, optionally followed by " DESC"
    QString qualifyingCarNumber;
    bool shadeRows = true;
    bool autoDisplayMode = true;
    bool showAsSpeed = false;
    int rowsToShade = 1;
    double holdTime = 0; // time units a lap marker stays outside races
    QString followedCars;
    TColor fontColor = clBlack;
    TColor background = clWhite;
    TColor shadedRowColor = clSilver;
    TColor titleColor = clSilver;
    TColor highlightColor = clYellow;
    TColor teamCarColor = clAqua;
    TColor deltaGColor = clLime;
    TColor alternateTireColor = clRed;
    TColor defaultCarColor = clWhite;
    // Whether the images folder holds a picture of an engine maker's name (a name from the feed).
    std::function<bool(const QString &name)> hasEnginePicture;
};

// The small marks a cell carries beside its text.
struct ScoreboardMarkers
{
    enum class Lap { None, Circle, GainArrow, SilverSquare, BlackSquare };
    enum class Sort { None, Ascending, Descending };

    Lap lap = Lap::None;
    TColor lapColor = clLime; // the circle's fill or the arrow's, from the car's last lap flag
    bool pitDisc = false;     // the car is in the pit lane: a blue disc with a white "P" over any lap mark
    Sort sort = Sort::None;
    QString enginePicture; // the name whose picture fills the cell

    bool operator==(const ScoreboardMarkers &) const = default;
};

// How one cell of a board looks: its style and its markers.
struct ScoreboardCellLook
{
    CellStyle style;
    ScoreboardMarkers markers;
};

// How one cell of a board is painted: its title (row 0 of the column), its text, its row (0 the title
// row) and the row's car number, looked up in the pass (a car never added). Decided before any painting.
ScoreboardCellLook DecideScoreboardCell(const ScoreboardPaintContext &context, const QString &title,
                                        const QString &text, int row, const QString &carNumber);

// The caption a title is shown with: "P" for "OR" and "QRank", "NL" for "QLaps", "Avg. SPD" for "QTotal"
// as speed.
QString ScoreboardTitleCaption(const QString &title, bool showAsSpeed);

// The flag letter's colour of the lap circle, and of the gain arrow.
TColor LapFlagColor(const QString &flag);
TColor GainArrowColor(const QString &flag);
