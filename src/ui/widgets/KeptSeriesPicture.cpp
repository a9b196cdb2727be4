#include "ui/widgets/KeptSeriesPicture.h"

#include "ui/widgets/ChartSeriesPainting.h"

#include <QPainter>
#include <algorithm>

namespace {

constexpr qsizetype PointsWorthAPicture = 5000;

// Boxes that cover the boxes given and do not meet: boxes that meet are joined into the box around them.
// Each box is painted with every series that reaches it, so a few larger boxes paint faster than the many
// pieces of the boxes' exact outline.
QList<QRect> disjointBoxes(QList<QRect> boxes)
{
    for (bool joined = true; joined;) {
        joined = false;
        for (qsizetype i = 0; i < boxes.size(); ++i) {
            for (qsizetype j = boxes.size() - 1; j > i; --j) {
                if (boxes[i].intersects(boxes[j])) {
                    boxes[i] |= boxes.takeAt(j);
                    joined = true;
                }
            }
        }
    }
    return boxes;
}

} // namespace

bool KeptSeriesPicture::worthKeeping(const ChartDoc &doc)
{
    qsizetype kept = 0;
    for (const ChartSeries &series : doc.allSeries())
        kept += series.keptCount();
    return kept >= PointsWorthAPicture;
}

bool KeptSeriesPicture::holds(const ChartPicture &chart, const QRectF &plot, const StripTarget &target) const
{
    if (m_picture.image.isNull() || m_picture.target != target || m_plot != plot ||
        !std::equal(m_ranges.begin(), m_ranges.end(), std::begin(chart.ranges)))
        return false;
    const QList<ChartSeries> &all = chart.doc.allSeries();
    if (all.size() != m_series.size())
        return false;
    for (qsizetype k = 0; k < all.size(); ++k) {
        const Series &painted = m_series[k];
        if (painted.kept > 0 && (painted.run != all[k].keptRun() || painted.kept > all[k].keptCount()))
            return false;
        if (painted.looks != static_cast<const ChartSeriesLooks &>(all[k]))
            return false;
    }
    return true;
}

void KeptSeriesPicture::take(StripPicture picture, const ChartPicture &chart, const QRectF &plot)
{
    m_picture = std::move(picture);
    m_plot = plot;
    std::copy(std::begin(chart.ranges), std::end(chart.ranges), m_ranges.begin());
    record(chart, ChartSeriesPainting(chart, plot));
    m_updated = {m_picture.pixels};
}

void KeptSeriesPicture::record(const ChartPicture &chart, const ChartSeriesPainting &painting)
{
    m_series.clear();
    QList<qsizetype> kept;
    for (const ChartSeries &series : chart.doc.allSeries()) {
        m_series.append({series, series.keptRun(), series.keptCount()});
        kept.append(series.keptCount());
    }
    m_unkept = screenPixels(painting.reachFrom(kept));
}

QList<QRect> KeptSeriesPicture::screenPixels(const QList<QRectF> &areas) const
{
    QList<QRect> pixels;
    for (const QRectF &area : areas) {
        const QRect box = m_picture.target.toDevice.mapRect(area).toAlignedRect() & m_picture.pixels;
        if (!box.isEmpty())
            pixels.append(box);
    }
    return disjointBoxes(pixels);
}

void KeptSeriesPicture::update(const ChartPicture &chart, MarkerStamps &stamps)
{
    const ChartSeriesPainting painting(chart, m_plot);
    QList<qsizetype> keptBefore;
    for (const Series &series : std::as_const(m_series))
        keptBefore.append(series.kept);
    m_updated = disjointBoxes(m_unkept + screenPixels(painting.reachFrom(keptBefore)));
    record(chart, painting);
    if (m_updated.isEmpty())
        return;
    // Painted as a whole painting paints, on an image of the screen's size: Qt clips a line that leaves its
    // device before it draws it, and a line clipped elsewhere would take other pixels.
    if (m_screen.size() != m_picture.target.deviceSize)
        m_screen = QImage(m_picture.target.deviceSize, QImage::Format_ARGB32_Premultiplied);
    QPainter onScreen(&m_screen);
    QPainter kept(&m_picture.image);
    kept.setCompositionMode(QPainter::CompositionMode_Source);
    const QTransform fromDevice = m_picture.target.toDevice.inverted();
    for (const QRect &pixels : m_updated) {
        onScreen.save();
        onScreen.setCompositionMode(QPainter::CompositionMode_Source);
        onScreen.fillRect(pixels, Qt::transparent);
        onScreen.setCompositionMode(QPainter::CompositionMode_SourceOver);
        onScreen.setRenderHints(m_picture.target.hints);
        onScreen.setTransform(m_picture.target.toDevice);
        const QRectF strip = fromDevice.mapRect(QRectF(pixels));
        onScreen.setClipRect(m_plot & strip);
        painting.paintStrip(onScreen, strip, stamps);
        onScreen.restore();
        kept.drawImage(pixels.topLeft() - m_picture.pixels.topLeft(), m_screen, pixels);
    }
}
