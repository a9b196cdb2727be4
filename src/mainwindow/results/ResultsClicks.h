#pragma once

#include "ui/grid/GridClick.h"

#include <QString>
#include <QStringList>

// The command a click in the results grid carries.
struct GridClickCommand
{
    enum Kind {
        None,
        ClassColor,     // Ctrl+click on a "CLASS" cell: choose the colour of the class in `text`
        CarColors,      // Ctrl+click on a "Nr" cell: choose fill and outline colours of car `text`
        SetFollowedCars // Shift clicks: `text` is the new followed-cars list (team car first)
    };
    Kind kind = None;
    QString text;
};

// The car number of a "Nr" cell: its first "K" and first "C" removed, trimmed.
QString CarNumberOfCell(const QString &cell);

// Shift-click on a car: a car not followed yet becomes the team car (put in front) or, with Alt, a followed
// car (appended); a followed car is removed. Lists are numbers joined by single commas.
QString ToggleFollowedCar(const QString &followedCars, const QString &car, bool append);

// What a click in the results grid (titles: its row 0; cell: the text under the click; numberCell: the
// row's "Nr" cell) does. Colour commands come only from the results grid; so do the followed-cars clicks.
GridClickCommand ResultsClickCommand(const GridClick &click, const QStringList &titles, const QString &cell,
                                     const QString &numberCell, const QString &followedCars);
