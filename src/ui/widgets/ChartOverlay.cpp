/*
 * Paints one layer of a chart's plot, clipped to the plot area. Each change of picture or plot
 * raises m_version, which tells whether series painted earlier still match the chart. The series
 * layer has three ways to paint: from the kept picture, from a picture painted aside, or directly
 * in strips. A paint on a valid screen must come first, since paintSeriesAside needs the m_screen
 * it records. Helper threads work on copies and shared buffers; the item's own members are changed
 * on the window's thread.
 */
#include "ui/widgets/ChartOverlay.h"

#include "ui/grid/CellStyle.h"
#include "ui/widgets/ChartSeriesPainting.h"

#include <QPainter>
#include <QThreadPool>
#include <cmath>

namespace {

// Qt Charts stacks the plot area's background and shades below 2, the grid at 2, the axes at 3 and the
// series at 4.
double zOf(ChartOverlayItem::Layer layer)
{
    switch (layer) {
    case ChartOverlayItem::Layer::Bands:
        return 1.5;
    case ChartOverlayItem::Layer::Bars:
        return 3.5;
    case ChartOverlayItem::Layer::Series:
        break;
    }
    return 4.5;
}

} // namespace

// The picture is held by reference: it must outlive the item, and its owner must call
// pictureChanged after altering it.
ChartOverlayItem::ChartOverlayItem(Layer layer, const ChartPicture &picture, QGraphicsItem *chart)
    : QGraphicsItem(chart)
    , m_layer(layer)
    , m_picture(picture)
{
    setZValue(zOf(layer));
    setAcceptedMouseButtons(Qt::NoButton);
}

ChartOverlayItem::~ChartOverlayItem()
{
    // Unlike a future from std::async, one from a promise does not block when destroyed, so the
    // wait has to be explicit.
    if (m_asidePainting.valid())
        m_asidePainting.wait();
}

void ChartOverlayItem::pictureChanged()
{
    ++m_version;
    update();
}

void ChartOverlayItem::setPlotArea(const QRectF &plot)
{
    if (plot == m_plot)
        return;
    // Must come before m_plot changes, because boundingRect returns m_plot and the scene still has
    // the item filed under the old rectangle.
    prepareGeometryChange();
    m_plot = plot;
    ++m_version;
}

void ChartOverlayItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    painter->setClipRect(m_plot);
    switch (m_layer) {
    case Layer::Bands:
        paintBands(*painter);
        break;
    case Layer::Bars:
        paintBars(*painter);
        break;
    case Layer::Series:
        paintSeries(*painter);
        break;
    }
    painter->restore();
}

void ChartOverlayItem::paintBands(QPainter &painter) const
{
    const AxisScale x = m_picture.scale(AxisId::Bottom, m_plot);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const ChartBand &band : m_picture.doc.bands) {
        double from = x.pixelOf(band.from);
        // A band with a pixelWidth is centred on `from`: at pixel 100 with width 6 it runs from 97
        // to 103. `to` is worked out first, while `from` is still the centre.
        double to = band.pixelWidth > 0 ? from + band.pixelWidth / 2.0 : x.pixelOf(band.to);
        if (band.pixelWidth > 0)
            from -= band.pixelWidth / 2.0;
        if (!std::isfinite(from) || !std::isfinite(to))
            continue;
        painter.setPen(band.outline ? QPen(ToQColor(*band.outline), 1) : QPen(Qt::NoPen));
        painter.setBrush(ToQColor(band.fill));
        painter.drawRect(
            QRectF(QPointF(std::min(from, to), m_plot.top()), QPointF(std::max(from, to), m_plot.bottom())));
    }
}

void ChartOverlayItem::paintBars(QPainter &painter) const
{
    const ChartDoc &doc = m_picture.doc;
    const AxisScale x = m_picture.scale(AxisId::Bottom, m_plot);
    // Transparent bar series count here and advance barIndex below, so hiding one leaves its gap
    // and the other bars stay in place.
    const int barCount = int(std::count_if(doc.allSeries().begin(), doc.allSeries().end(),
                                           [](const ChartSeries &s) { return s.kind == SeriesKind::Bar; }));
    int barIndex = 0;
    for (const ChartSeries &series : doc.allSeries()) {
        if (series.kind != SeriesKind::Bar)
            continue;
        if (!series.transparent)
            paintBarSeries(
                painter, series, x,
                m_picture.scale(series.axis == SeriesAxis::Left ? AxisId::Left : AxisId::Right, m_plot),
                barIndex, barCount);
        ++barIndex;
    }
}

void ChartOverlayItem::paintSeries(QPainter &painter)
{
    const StripTarget screen = StripTarget::of(painter);
    if (screen.isValid() && KeptSeriesPicture::worthKeeping(m_picture.doc) && !m_plot.isEmpty()) {
        m_screen = screen;
        paintKeptSeries(painter, screen);
        return;
    }
    // A picture painted aside serves only the version it was painted for; after any change the
    // series are painted directly below.
    if (m_asideVersion == m_version && m_asidePicture.laysOn(painter)) {
        m_asidePicture.lay(painter);
        return;
    }
    if (screen.isValid())
        m_screen = screen;
    const ChartSeriesPainting painting(m_picture, m_plot);
    // Each strip painter index has its own stamps, since painting a marker may insert into the
    // set. Resizing to the same count keeps the stamps already made.
    m_stamps.resize(size_t(StripPainterCount()));
    PaintInStrips(painter, m_plot, ChartSeriesPainting::stripsFor(m_picture.doc), m_stripImages,
                  [&](QPainter &stripPainter, int index, const QRectF &strip) {
                      painting.paintStrip(stripPainter, strip, m_stamps[size_t(index)]);
                  });
}

void ChartOverlayItem::paintKeptSeries(QPainter &painter, const StripTarget &screen)
{
    m_stamps.resize(size_t(StripPainterCount()));
    // Three cases: a picture that no longer fits is replaced whole, one that fits but is behind
    // m_version is updated, and a current one is just laid again.
    if (!m_kept.holds(m_picture, m_plot, screen)) {
        // The chart painted aside as it is now, or painted now.
        if (m_asideVersion == m_version && m_asidePicture.laysOn(painter)) {
            // The exchange leaves an empty picture behind, so the kept picture takes over the one
            // painted aside.
            m_kept.take(std::exchange(m_asidePicture, {}), m_picture, m_plot);
        } else {
            const ChartSeriesPainting painting(m_picture, m_plot);
            if (!m_keptImages)
                m_keptImages = std::make_shared<StripImages>();
            const auto paintStrip = [&](QPainter &stripPainter, int index, const QRectF &strip) {
                painting.paintStrip(stripPainter, strip, m_stamps[size_t(index)]);
            };
            const int strips = ChartSeriesPainting::stripsFor(m_picture.doc);
            m_kept.take(PaintStripPicture(screen, m_plot, strips, m_keptImages, paintStrip), m_picture,
                        m_plot);
        }
    } else if (m_keptVersion != m_version) {
        m_kept.update(m_picture, m_stamps[0]);
    }
    m_keptVersion = m_version;
    m_kept.lay(painter);
}

bool ChartOverlayItem::paintSeriesAside(QObject *context, std::function<void()> painted)
{
    const int strips = ChartSeriesPainting::stripsFor(m_picture.doc);
    // At 5000 points a strip, 9999 points give one strip and are refused here, while 10000 give
    // two if there are that many strip painters.
    if (m_layer != Layer::Series || strips <= 1 || m_paintingAside || !m_screen.isValid() || m_plot.isEmpty())
        return false;
    // A picture of the points the chart keeps is brought up to date with the chart.
    if (KeptSeriesPicture::worthKeeping(m_picture.doc) && m_kept.holds(m_picture, m_plot, m_screen))
        return false;
    // Stays set until the queued call below has run, so two paintings never use the aside images
    // and stamps at once.
    m_paintingAside = true;
    // Once the series are painted aside, the window's own painting of them is rare: its images go.
    m_stripImages.clear();
    if (!m_asideImages) {
        m_asideImages = std::make_shared<StripImages>();
        m_asideStamps = std::make_shared<std::vector<MarkerStamps>>(size_t(StripPainterCount()));
    }
    // Shared because a promise can only be moved, while the closure holding it must be copyable.
    auto done = std::make_shared<std::promise<void>>();
    m_asidePainting = done->get_future();
    const auto handOn = [this, context, version = m_version, painted = std::move(painted),
                         done](StripPicture picture) {
        // The result is stored on the context's thread, so m_asidePicture and m_asideVersion need
        // no lock.
        QMetaObject::invokeMethod(
            context,
            [this, version, painted, picture = std::move(picture)] {
                m_paintingAside = false;
                // If version 7 was painted and the chart is now at 8, the picture is dropped;
                // `painted` still runs, and the next paint finds the versions unequal.
                m_asidePicture = version == m_version ? picture : StripPicture();
                m_asideVersion = version;
                painted();
            },
            Qt::QueuedConnection);
        // Set only after the call is queued, so once the destructor's wait returns, the helper has
        // finished using `context`.
        done->set_value();
    };
    // Placing the points is part of the work taken off the window's thread.
    QThreadPool::globalInstance()->start([picture = m_picture, plot = m_plot, screen = m_screen, strips,
                                          images = m_asideImages, stamps = m_asideStamps, handOn] {
        // Works on the copies taken at the start, so the window may change its chart meanwhile.
        // The strips' closure shares ownership, keeping the placed points alive as long as a copy
        // of it exists.
        const auto painting = std::make_shared<const ChartSeriesPainting>(picture, plot);
        PaintInStripsAside(
            screen, plot, strips, images,
            [painting, stamps](QPainter &painter, int index, const QRectF &strip) {
                painting->paintStrip(painter, strip, (*stamps)[size_t(index)]);
            },
            handOn);
    });
    return true;
}

void ChartOverlayItem::paintBarSeries(QPainter &painter, const ChartSeries &series, const AxisScale &x,
                                      const AxisScale &y, int barIndex, int barCount) const
{
    // The bars of all bar series share each x value's slot side by side, as bar charts of several cars do.
    const double slot = 0.8 * BarSpacing(series) * std::abs(x.length) / std::max(x.range.span(), 1e-300);
    const double width = std::max(1.0, slot / barCount);
    const double offset = -slot / 2 + barIndex * width;
    // Bars start at zero, or at the nearest end of the range when zero is not shown: for 80 to 120
    // they start at 80.
    const double base = y.pixelOf(std::clamp(0.0, y.range.minimum, y.range.maximum));
    painter.setPen(series.width > 0 ? QPen(Qt::black, series.width) : QPen(Qt::NoPen));
    for (int i = 0; i < series.count(); ++i) {
        const ChartPoint &point = series.points[i];
        const double left = x.pixelOf(point.x) + offset;
        if (left > m_plot.right() || left + width < m_plot.left())
            continue;
        painter.setBrush(ToQColor(series.pointColor(i)));
        // A value on the far side of the base gives a rectangle with negative height, which
        // normalized turns upright.
        painter.drawRect(QRectF(QPointF(left, y.pixelOf(point.y)), QPointF(left + width, base)).normalized());
    }
}
