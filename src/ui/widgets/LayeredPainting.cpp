#include "ui/widgets/LayeredPainting.h"

#include <QPaintEngine>
#include <QPainter>
#include <QThreadPool>
#include <latch>

namespace {

// Images laid over each other compose as the painting would only where nothing scales or blends them.
bool paintsPixelsDirectly(const QPainter &painter)
{
    return painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster &&
           painter.worldTransform().type() <= QTransform::TxTranslate && painter.opacity() >= 1.0 &&
           painter.compositionMode() == QPainter::CompositionMode_SourceOver;
}

// The layers' own threads: Qt's raster engine fills large areas on the global pool and waits for it, so the
// window's own painting would wait behind layers queued there.
QThreadPool &layerPainters()
{
    static QThreadPool pool;
    return pool;
}

} // namespace

void PaintInLayers(QPainter &painter, const QRectF &area, int layers, LayerImages &images,
                   const std::function<void(QPainter &, int)> &paintLayer)
{
    if (layers <= 1 || area.isEmpty() || !paintsPixelsDirectly(painter)) {
        images.clear();
        for (int layer = 0; layer < layers; ++layer)
            paintLayer(painter, layer);
        return;
    }
    // The images start on a whole device pixel, so laying one over the picture moves no pixel.
    const qreal ratio = painter.device()->devicePixelRatio();
    const QRectF device(painter.worldTransform().map(area.topLeft()) * ratio, area.size() * ratio);
    const QRect pixels = device.toAlignedRect();
    const QPointF origin = area.topLeft() + (QPointF(pixels.topLeft()) - device.topLeft()) / ratio;
    const QPainter::RenderHints hints = painter.renderHints();
    images.resize(size_t(layers - 1));
    std::latch painted(layers - 1);
    for (int layer = 1; layer < layers; ++layer) {
        layerPainters().start([&, layer] {
            QImage &image = images[size_t(layer - 1)];
            if (image.size() != pixels.size())
                image = QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::transparent);
            QPainter imagePainter(&image);
            imagePainter.setRenderHints(hints);
            imagePainter.translate(-origin);
            imagePainter.setClipRect(area);
            paintLayer(imagePainter, layer);
            imagePainter.end();
            painted.count_down();
        });
    }
    paintLayer(painter, 0);
    painted.wait();
    for (const QImage &image : std::as_const(images))
        painter.drawImage(origin, image);
}
