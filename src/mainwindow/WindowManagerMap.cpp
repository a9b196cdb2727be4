/*
 * Converts between the desktop and a scaled-down preview of it, and works out where windows go
 * when they are dragged or arranged. PreviewScale() gives the factor, and the mapping functions
 * must share that factor and the same desktop rectangle for a round trip to land near its start.
 * Nothing here touches a real window: rectangles come in, positions go out, and no state is kept
 * between calls.
 */
#include "mainwindow/WindowManagerMap.h"

#include <algorithm>
#include <cmath>

namespace {

// Halves go to the even number (the default floating-point rounding mode).
int RoundHalfEven(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

} // namespace

double PreviewScale(const QSize &preview, const QRect &desktop)
{
    // An empty desktop would divide by zero below, so it gets a scale of 1.
    if (desktop.width() <= 0 || desktop.height() <= 0)
        return 1.0;
    // The smaller ratio makes both sides fit: a 384x200 preview of a 3840x1080 desktop gives
    // min(0.1, 0.185) = 0.1.
    return std::min(double(preview.width()) / desktop.width(), double(preview.height()) / desktop.height());
}

QPoint MapToPreview(const QPoint &point, const QRect &desktop, double scale)
{
    return QPoint(RoundHalfEven((point.x() - desktop.x()) * scale),
                  RoundHalfEven((point.y() - desktop.y()) * scale));
}

QRect MapToPreview(const QRect &rect, const QRect &desktop, double scale)
{
    const QPoint topLeft = MapToPreview(rect.topLeft(), desktop, scale);
    // Both corners are rounded rather than the size, so windows that touch on the desktop still
    // touch in the preview. With scale 0.25, x 10 and width 4 run from 2.5 to 3.5, rounded to 2
    // and 4: a width of 2, not 1.
    const QPoint end =
        MapToPreview(QPoint(rect.x() + rect.width(), rect.y() + rect.height()), desktop, scale);
    return QRect(topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y()));
}

QPoint MapFromPreview(const QPoint &thumbnail, const QRect &desktop, double scale)
{
    // The desktop's origin is added after unscaling, as it may be negative with a monitor left of
    // the primary one. The scale must not be zero.
    return QPoint(RoundHalfEven(thumbnail.x() / scale) + desktop.x(),
                  RoundHalfEven(thumbnail.y() / scale) + desktop.y());
}

std::optional<QPoint> ThumbnailDropTarget(const QPoint &thumbnail, const QPoint &pressedAt,
                                          const QPoint &releasedAt, bool leftButton, bool isWindowManager)
{
    if (!leftButton || isWindowManager)
        return std::nullopt;
    return thumbnail + (releasedAt - pressedAt);
}

QString WindowManagerCaption(const QRect &desktop)
{
    return QStringLiteral("Window Manager (Beta) Desktop:%1x%2 (%3,%4)")
        .arg(desktop.width())
        .arg(desktop.height())
        .arg(desktop.x())
        .arg(desktop.y());
}

QList<QPoint> CascadePositions(const QList<QRect> &windows, const QRect &desktop)
{
    QList<QPoint> positions;
    // Only the number of windows counts here: the third one goes 100 pixels right of and below the
    // desktop's corner, with no wrap at the far edge.
    for (qsizetype k = 0; k < windows.size(); ++k)
        positions.append(QPoint(desktop.x() + 50 * int(k), desktop.y() + 50 * int(k)));
    return positions;
}

QList<QPoint> StackPositions(const QList<QRect> &windows, const QRect &desktop)
{
    QList<QPoint> positions;
    if (windows.isEmpty())
        return positions;
    // Whole-number division, so a remainder stays at the bottom: 1080 over 7 windows steps by 154.
    // The empty list has to leave before this.
    const int step = desktop.height() / int(windows.size());
    for (qsizetype k = 0; k < windows.size(); ++k)
        positions.append(QPoint(windows[k].x(), desktop.y() + int(k) * step));
    return positions;
}

QList<QPoint> CenterPositions(const QList<QRect> &windows, const QRect &desktop)
{
    QList<QPoint> positions;
    // A window larger than the desktop gets a negative offset and overhangs both sides equally:
    // 2000 wide on 1920 starts at -40.
    for (const QRect &window : windows)
        positions.append(QPoint(desktop.x() + (desktop.width() - window.width()) / 2,
                                desktop.y() + (desktop.height() - window.height()) / 2));
    return positions;
}

std::optional<int> RefreshIntervalAnswer(const QString &answer)
{
    bool ok = false;
    const int interval = answer.trimmed().toInt(&ok);
    // An empty answer or a number too large for an int also fails the conversion and leaves here.
    if (!ok || interval < 0)
        return std::nullopt;
    return interval;
}
