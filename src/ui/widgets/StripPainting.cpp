#include "ui/widgets/StripPainting.h"

#include <QPaintEngine>
#include <QPainter>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <latch>
#include <memory>

namespace {

// Images laid beside each other compose as the painting would only where nothing scales or blends them.
bool paintsPixelsDirectly(const QPainter &painter)
{
    return painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster &&
           painter.paintEngine()->paintDevice() &&
           painter.worldTransform().type() <= QTransform::TxTranslate && painter.opacity() >= 1.0 &&
           painter.compositionMode() == QPainter::CompositionMode_SourceOver;
}

// The helpers' own threads: Qt's raster engine fills large areas on the global pool and waits for it, so the
// window's own painting would wait behind strips queued there.
QThreadPool &stripPainters()
{
    static QThreadPool pool;
    return pool;
}

// The strips not yet taken and those not yet painted, shared with the helpers: a helper that starts after
// the last strip was taken finds none and touches nothing else, since the painting may be over.
struct StripQueue
{
    explicit StripQueue(int strips)
        : painted(strips)
    {
    }

    std::atomic<int> next{0};
    std::latch painted;
};

} // namespace

int StripPainterCount()
{
    return std::max(QThread::idealThreadCount(), 1);
}

void PaintInStrips(QPainter &painter, const QRectF &area, int strips, StripImages &images,
                   const std::function<void(QPainter &, int, const QRectF &)> &paintStrip)
{
    if (strips <= 1 || StripPainterCount() <= 1 || area.isEmpty() || !paintsPixelsDirectly(painter)) {
        images.clear();
        paintStrip(painter, 0, area);
        return;
    }
    // Strips part whole device pixels, so each pixel is painted in one strip and laying a strip's image
    // moves no pixel.
    const QTransform toDevice = painter.deviceTransform();
    const QTransform fromDevice = toDevice.inverted();
    const QRect pixels = toDevice.mapRect(area).toAlignedRect();
    strips = std::min(strips, pixels.width());
    const auto stripPixels = [&](int strip) {
        const int left = pixels.left() + int(qint64(pixels.width()) * strip / strips);
        const int right = pixels.left() + int(qint64(pixels.width()) * (strip + 1) / strips);
        return QRect(left, pixels.top(), right - left, pixels.height());
    };
    const auto stripPlace = [&](int strip) { return fromDevice.mapRect(QRectF(stripPixels(strip))); };
    // A helper's image is as large as the device and painted through the same transform: Qt clips a line
    // that leaves the device before it draws it, and a line clipped elsewhere would take other pixels.
    const QPaintDevice &device = *painter.paintEngine()->paintDevice();
    const QSize deviceSize(device.width(), device.height());
    const QPainter::RenderHints hints = painter.renderHints();
    const int helpers = std::min(strips, StripPainterCount()) - 1;
    images.resize(size_t(helpers));
    std::vector<int> paintedBy(size_t(strips), 0);
    const auto queue = std::make_shared<StripQueue>(strips);
    for (int helper = 1; helper <= helpers; ++helper) {
        stripPainters().start([&, queue, helper] {
            for (int strip = queue->next++; strip < strips; strip = queue->next++) {
                QImage &image = images[size_t(helper - 1)];
                if (image.size() != deviceSize)
                    image = QImage(deviceSize, QImage::Format_ARGB32_Premultiplied);
                const QRect place = stripPixels(strip);
                QPainter imagePainter(&image);
                imagePainter.setCompositionMode(QPainter::CompositionMode_Source);
                imagePainter.fillRect(place, Qt::transparent);
                imagePainter.setCompositionMode(QPainter::CompositionMode_SourceOver);
                imagePainter.setRenderHints(hints);
                imagePainter.setTransform(toDevice);
                const QRectF logical = stripPlace(strip);
                imagePainter.setClipRect(area & logical);
                paintStrip(imagePainter, helper, logical);
                imagePainter.end();
                paintedBy[size_t(strip)] = helper;
                queue->painted.count_down();
            }
        });
    }
    for (int strip = queue->next++; strip < strips; strip = queue->next++) {
        const QRectF place = stripPlace(strip);
        painter.save();
        painter.setClipRect(place, Qt::IntersectClip);
        paintStrip(painter, 0, place);
        painter.restore();
        queue->painted.count_down();
    }
    queue->painted.wait();
    for (int strip = 0; strip < strips; ++strip) {
        if (const int helper = paintedBy[size_t(strip)])
            painter.drawImage(stripPlace(strip), images[size_t(helper - 1)], QRectF(stripPixels(strip)));
    }
}
