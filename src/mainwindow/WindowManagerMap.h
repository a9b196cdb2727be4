#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <optional>

// The window manager's scaled picture of the desktop and its arrangements, as functions of rectangles: the
// desktop spans every monitor; the window manager draws and moves windows with what these return.

// Preview pixels per desktop pixel: the whole desktop fits the preview.
double PreviewScale(const QSize &preview, const QRect &desktop);

// A desktop point or rectangle in the preview, rounding halves to the even whole number.
QPoint MapToPreview(const QPoint &point, const QRect &desktop, double scale);
QRect MapToPreview(const QRect &rect, const QRect &desktop, double scale);

// Where a window goes when its thumbnail was dropped with its top-left corner at `thumbnail`.
QPoint MapFromPreview(const QPoint &thumbnail, const QRect &desktop, double scale);

// A thumbnail drag moves its window only on a left-button release over another window than the manager.
std::optional<QPoint> ThumbnailDropTarget(const QPoint &thumbnail, const QPoint &pressedAt,
                                          const QPoint &releasedAt, bool leftButton, bool isWindowManager);

QString WindowManagerCaption(const QRect &desktop);

// Top-left corners of the windows (each window's current rectangle in `windows`), in order.
QList<QPoint> CascadePositions(const QList<QRect> &windows, const QRect &desktop);
QList<QPoint> StackPositions(const QList<QRect> &windows, const QRect &desktop);
QList<QPoint> CenterPositions(const QList<QRect> &windows, const QRect &desktop);

// The refresh-rate answer: a trimmed whole number of 0 or more; anything else keeps the old interval.
std::optional<int> RefreshIntervalAnswer(const QString &answer);
