#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <functional>
#include <memory>
#include <vector>

// The images a striped painting's helper threads paint into, kept from one paint to the next so that a
// window repainted every second does not fault in fresh memory each time.
using StripImages = std::vector<QImage>;

// The threads a striped painting paints on at most: the window's own and helpers.
int StripPainterCount();

// Paints a picture clipped to `area` in `strips` strips side by side, `paintStrip(painter, painterIndex,
// strip)` painting all of the picture that reaches `strip` (the painter is clipped to it). On a screen
// painter the window's own thread (painter index 0) and helper threads (1 up to StripPainterCount() - 1)
// each take the next strip left until none is left, a helper painting into its image in `images`, and the
// helpers' strips are laid beside the window's own, so a chart of many thousand points paints on every core
// and each pixel is laid once. One painter index paints its strips one after another. Anywhere else (a PDF,
// a scaled painter) the whole area is painted as one strip. `paintStrip` must only read what another
// painter index's call reads.
void PaintInStrips(QPainter &painter, const QRectF &area, int strips, StripImages &images,
                   const std::function<void(QPainter &, int, const QRectF &)> &paintStrip);

// The screen a picture is painted for: its painter's transform to device pixels, the device's size and the
// render hints. Invalid for a painter whose strips cannot be laid as they were painted (a PDF, a scaled
// painter).
struct StripTarget
{
    QTransform toDevice;
    QSize deviceSize;
    QPainter::RenderHints hints;

    static StripTarget of(const QPainter &painter);
    bool isValid() const { return !deviceSize.isEmpty(); }
    bool operator==(const StripTarget &) const = default;
};

// A picture painted aside for a target: the device pixels of its area, laid as they are on a painter of
// that target.
struct StripPicture
{
    StripTarget target;
    QRect pixels;
    QImage image;

    bool laysOn(const QPainter &painter) const
    {
        return !image.isNull() && StripTarget::of(painter) == target;
    }
    void lay(QPainter &painter) const;
};

// Paints a picture of `area` for `target` as PaintInStrips() does, but on helper threads only (painter
// indexes 0 up to StripPainterCount() - 1, each with its own image in `images`), and returns at once: the
// helper that paints the last strip hands the picture to `painted`. `images` must not be painted into by
// anything else until then.
void PaintInStripsAside(const StripTarget &target, const QRectF &area, int strips,
                        std::shared_ptr<StripImages> images,
                        std::function<void(QPainter &, int, const QRectF &)> paintStrip,
                        std::function<void(StripPicture)> painted);

// The same painting, waited for: the picture of `area` painted on helper threads.
StripPicture PaintStripPicture(const StripTarget &target, const QRectF &area, int strips,
                               std::shared_ptr<StripImages> images,
                               std::function<void(QPainter &, int, const QRectF &)> paintStrip);
