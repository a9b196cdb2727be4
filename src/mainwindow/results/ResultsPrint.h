#pragma once

#include "ui/grid/GridPrintLayout.h"

#include <QDateTime>
#include <QPoint>
#include <QString>

// The printed results: a heading line (the program's title and a notice) at the top margin, the results
// grid below it, and the heading once more as a footer above the bottom of the last page.

// The notice the heading and the footer carry.
QString ResultsPrintNotice();

// "<event>-<track> (Printed at:yyyy-mm-dd hh:nn:ss)".
QString ResultsPrintTitle(const QString &eventName, const QString &trackName, const QDateTime &printedAt);

struct ResultsPrintPlacement
{
    QPoint heading;    // top left of the heading line
    int gridStart = 0; // where the grid's title line starts
    QPoint footer;     // top left of the footer line on the last page
};

// Printer pixels: the heading at the left and top margins (each by its own resolution), the grid one notice
// height below it, the footer one notice height above the page's printable bottom (`offsetY` is the
// printer's unprintable top offset).
ResultsPrintPlacement PlaceResultsPrint(const PrintPage &page, const PrintMargins &margins, int noticeHeight,
                                        int offsetY);
