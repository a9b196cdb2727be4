#pragma once

#include <QImage>
#include <QRectF>
#include <functional>
#include <vector>

class QPainter;

// The images a layered painting paints its upper layers into, kept from one paint to the next so that a
// window repainted every second does not fault in fresh memory each time.
using LayerImages = std::vector<QImage>;

// Paints `layers` layers of a picture clipped to `area`, layer 0 at the bottom, `paintLayer(painter, layer)`
// painting each. On a screen painter the layers above the first are painted at the same time on worker
// threads into `images`, of the area, and laid over the first in order, so a chart of many thousand points
// paints on every core; anywhere else (a PDF, a scaled painter) each layer is painted in turn.
// `paintLayer` must not touch what another layer's call touches.
void PaintInLayers(QPainter &painter, const QRectF &area, int layers, LayerImages &images,
                   const std::function<void(QPainter &, int)> &paintLayer);
