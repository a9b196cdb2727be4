#include "ui/widgets/StripPainting.h"

#include <QPaintEngine>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <future>
#include <latch>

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

// An area cut into strips of whole device pixels, so each pixel is painted in one strip and laying a strip's
// image moves no pixel.
class StripPlan
{
public:
    StripPlan(const StripTarget &target, const QRectF &area, int strips)
        : m_target(target)
        , m_fromDevice(target.toDevice.inverted())
        , m_area(area)
        , m_pixels(target.toDevice.mapRect(area).toAlignedRect())
        , m_strips(std::min(strips, m_pixels.width()))
    {
    }

    const StripTarget &target() const { return m_target; }
    int strips() const { return m_strips; }
    const QRect &pixels() const { return m_pixels; }

    QRect stripPixels(int strip) const
    {
        const int left = m_pixels.left() + int(qint64(m_pixels.width()) * strip / m_strips);
        const int right = m_pixels.left() + int(qint64(m_pixels.width()) * (strip + 1) / m_strips);
        return {left, m_pixels.top(), right - left, m_pixels.height()};
    }

    QRectF stripPlace(int strip) const { return m_fromDevice.mapRect(QRectF(stripPixels(strip))); }

    // Paints a strip into an image as large as the device, painted through the same transform: Qt clips a
    // line that leaves the device before it draws it, and a line clipped elsewhere would take other pixels.
    void paintStrip(QImage &image, int strip, int painterIndex,
                    const std::function<void(QPainter &, int, const QRectF &)> &paintStrip) const
    {
        if (image.size() != m_target.deviceSize)
            image = QImage(m_target.deviceSize, QImage::Format_ARGB32_Premultiplied);
        const QRect place = stripPixels(strip);
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(place, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setRenderHints(m_target.hints);
        painter.setTransform(m_target.toDevice);
        const QRectF logical = stripPlace(strip);
        painter.setClipRect(m_area & logical);
        paintStrip(painter, painterIndex, logical);
    }

private:
    StripTarget m_target;
    QTransform m_fromDevice;
    QRectF m_area;
    QRect m_pixels;
    int m_strips;
};

// The strips, those not yet taken and those not yet painted, shared with the helpers: a helper that starts
// after the last strip was taken finds none here and touches nothing of the painting, which may be over.
struct StripQueue
{
    explicit StripQueue(int strips)
        : strips(strips)
        , painted(strips)
    {
    }

    const int strips;
    std::atomic<int> next{0};
    std::latch painted;
};

} // namespace

int StripPainterCount()
{
    return std::max(QThread::idealThreadCount(), 1);
}

StripTarget StripTarget::of(const QPainter &painter)
{
    if (!paintsPixelsDirectly(painter))
        return {};
    const QPaintDevice &device = *painter.paintEngine()->paintDevice();
    return {painter.deviceTransform(), QSize(device.width(), device.height()), painter.renderHints()};
}

void StripPicture::lay(QPainter &painter) const
{
    painter.drawImage(target.toDevice.inverted().mapRect(QRectF(pixels)), image);
}

void PaintInStrips(QPainter &painter, const QRectF &area, int strips, StripImages &images,
                   const std::function<void(QPainter &, int, const QRectF &)> &paintStrip)
{
    const StripTarget target = StripTarget::of(painter);
    if (strips <= 1 || StripPainterCount() <= 1 || area.isEmpty() || !target.isValid()) {
        images.clear();
        paintStrip(painter, 0, area);
        return;
    }
    const StripPlan plan(target, area, strips);
    strips = plan.strips();
    const int helpers = std::min(strips, StripPainterCount()) - 1;
    images.resize(size_t(helpers));
    std::vector<int> paintedBy(size_t(strips), 0);
    const auto queue = std::make_shared<StripQueue>(strips);
    for (int helper = 1; helper <= helpers; ++helper) {
        stripPainters().start([&, queue, helper] {
            for (int strip = queue->next++; strip < queue->strips; strip = queue->next++) {
                plan.paintStrip(images[size_t(helper - 1)], strip, helper, paintStrip);
                paintedBy[size_t(strip)] = helper;
                queue->painted.count_down();
            }
        });
    }
    for (int strip = queue->next++; strip < strips; strip = queue->next++) {
        const QRectF place = plan.stripPlace(strip);
        painter.save();
        painter.setClipRect(place, Qt::IntersectClip);
        paintStrip(painter, 0, place);
        painter.restore();
        queue->painted.count_down();
    }
    queue->painted.wait();
    for (int strip = 0; strip < strips; ++strip) {
        if (const int helper = paintedBy[size_t(strip)])
            painter.drawImage(plan.stripPlace(strip), images[size_t(helper - 1)],
                              QRectF(plan.stripPixels(strip)));
    }
}

namespace {

// A picture painted aside, shared by its helpers: the last to paint a strip lays the strips side by side
// into the picture and hands it on.
struct AsidePainting
{
    AsidePainting(const StripTarget &target, const QRectF &area, int strips)
        : plan(target, area, strips)
        , left(plan.strips())
        , paintedBy(size_t(plan.strips()), 0)
    {
    }

    StripPicture picture() const
    {
        StripPicture picture{plan.target(), plan.pixels(),
                             QImage(plan.pixels().size(), QImage::Format_ARGB32_Premultiplied)};
        QPainter painter(&picture.image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (int strip = 0; strip < plan.strips(); ++strip) {
            const QRect place = plan.stripPixels(strip);
            painter.drawImage(place.topLeft() - plan.pixels().topLeft(),
                              (*images)[size_t(paintedBy[size_t(strip)])], place);
        }
        return picture;
    }

    StripPlan plan;
    std::atomic<int> next{0};
    std::atomic<int> left;
    std::vector<int> paintedBy;
    std::shared_ptr<StripImages> images;
    std::function<void(QPainter &, int, const QRectF &)> paintStrip;
    std::function<void(StripPicture)> painted;
};

} // namespace

void PaintInStripsAside(const StripTarget &target, const QRectF &area, int strips,
                        std::shared_ptr<StripImages> images,
                        std::function<void(QPainter &, int, const QRectF &)> paintStrip,
                        std::function<void(StripPicture)> painted)
{
    if (!target.isValid() || target.toDevice.mapRect(area).toAlignedRect().isEmpty()) {
        painted(StripPicture());
        return;
    }
    const auto painting = std::make_shared<AsidePainting>(target, area, std::max(strips, 1));
    painting->images = std::move(images);
    painting->paintStrip = std::move(paintStrip);
    painting->painted = std::move(painted);
    const int helpers = std::min(painting->plan.strips(), StripPainterCount());
    painting->images->resize(size_t(helpers));
    for (int helper = 0; helper < helpers; ++helper) {
        stripPainters().start([painting, helper] {
            const int strips = painting->plan.strips();
            for (int strip = painting->next++; strip < strips; strip = painting->next++) {
                painting->plan.paintStrip((*painting->images)[size_t(helper)], strip, helper,
                                          painting->paintStrip);
                painting->paintedBy[size_t(strip)] = helper;
                if (--painting->left == 0)
                    painting->painted(painting->picture());
            }
        });
    }
}

StripPicture PaintStripPicture(const StripTarget &target, const QRectF &area, int strips,
                               std::shared_ptr<StripImages> images,
                               std::function<void(QPainter &, int, const QRectF &)> paintStrip)
{
    // Shared with the helper that hands the picture on, which may still hold it after the wait is over.
    const auto painted = std::make_shared<std::promise<StripPicture>>();
    std::future<StripPicture> picture = painted->get_future();
    PaintInStripsAside(target, area, strips, std::move(images), std::move(paintStrip),
                       [painted](StripPicture done) { painted->set_value(std::move(done)); });
    return picture.get();
}
