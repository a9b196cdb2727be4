#pragma once

#include <QList>
#include <QRect>
#include <QString>

// Where the telemetry gauge windows go: the "Telemetry" menu's block commands as functions of rectangles.
// The windows only apply the rectangles these return.

// An answer of the form "<a>x<b>" (columns x rows, width x height), trimmed and lower-cased first so "2X3"
// reads as 2 and 3. A part that is not a whole number counts as 0.
struct DimensionAnswer
{
    bool hasX = false; // false: the answer is a bare text (a car number for Include All Cars)
    QString text;      // the trimmed, lower-cased answer
    int first = 0;
    int second = 0;
};
DimensionAnswer ParseDimensionAnswer(const QString &answer);

QString InvalidColumnsRowsMessage(int columns, int rows);
QString InvalidGaugeSizeMessage(int width, int height);

enum class GaugeAlignment { TopLeft, TopRight, Center, BottomLeft, BottomRight };

// Include All Cars: `count` windows of `size` placed row by row from the desktop's top-left corner, a new
// row after every `columns` windows or when the next one would pass the desktop's right edge.
QList<QRect> GaugeGridPlacement(int count, int columns, QSize size, const QRect &desktop);

// The rectangle spanning every window, measured with minima starting at `bounds`' right/bottom and maxima
// at its left/top.
QRect GaugeBlockBounds(const QList<QRect> &windows, const QRect &bounds);

// The block moved to the desktop's corner or centre, rows re-flowed at the block's width, every window given
// the first window's size. No windows: nothing to align, the empty list.
QList<QRect> AlignGaugeBlock(const QList<QRect> &windows, GaugeAlignment alignment, const QRect &desktop);

// Set Window Size: every window given `size`, placed from the screen's origin in as many columns as the old
// block held (and as fit on the screen), before the block is aligned. No windows: the empty list.
QList<QRect> ResizeGaugeBlock(const QList<QRect> &windows, QSize size, const QSize &screen);
