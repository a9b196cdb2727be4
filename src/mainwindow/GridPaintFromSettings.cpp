/*
 * Gathers the global colour, font and timing settings into one value for painting grids. The
 * overload for a widget starts from the same copy and adds the two colours that come from the
 * widget's palette. The result is a snapshot, so a later change of a setting shows only after
 * another call.
 */
#include "mainwindow/GridPaintFromSettings.h"

#include "mainwindow/DisplaySettings.h"
#include "mainwindow/WidgetSettings.h"
#include "session/ModelSettings.h"

#include <QWidget>

// gridColor and gridFontColor are not set here; they need a widget.
GridPaintSettings CurrentGridPaint()
{
    GridPaintSettings paint;
    paint.titleColor = TitleColor;
    paint.shadedRowColor = ShadedRowColor;
    paint.rowsToShade = RowsToShade;
    paint.teamCarColor = TeamCarColor;
    paint.highlightColor = HighlightColor;
    paint.teamFontGrow = TeamFontGrow;
    paint.teamBoldFont = TeamBoldFont;
    paint.lappedCarColor = LappedCarColor;
    paint.deltaR1Color = DeltaR1Color;
    paint.deltaR2Color = DeltaR2Color;
    paint.deltaR3Color = DeltaR3Color;
    paint.deltaRColor = DeltaRColor;
    paint.deltaGColor = DeltaGColor;
    paint.sessionBestColor = SessionBestColor;
    paint.personalBestColor = PersonalBestColor;
    paint.warnColor = WarnColor;
    paint.alertColor = AlertColor;
    paint.holdTime = HoldTime;
    return paint;
}

// Reads the palette at the time of the call, so the grid's colours have to be applied to it first.
GridPaintSettings CurrentGridPaint(const QWidget &grid)
{
    GridPaintSettings paint = CurrentGridPaint();
    paint.gridColor = ColorValue(grid.palette().color(QPalette::Base));
    paint.gridFontColor = ColorValue(grid.palette().color(QPalette::Text));
    return paint;
}
