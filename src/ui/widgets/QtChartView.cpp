#include "ui/widgets/QtChartView.h"

#include "ui/chart/ChartData.h"
#include "ui/grid/CellStyle.h"
#include "ui/grid/TextMetrics.h"
#include "ui/widgets/PrintService.h"

#include <QApplication>
#include <QCategoryAxis>
#include <QClipboard>
#include <QGraphicsLayout>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QScopedValueRollback>
#include <QValueAxis>
#include <array>
#include <cmath>

namespace {

// Pixels the mouse moves with the button down before a press becomes a zoom rectangle.
constexpr int DragDistance = 4;
// Pixels around a marker or a line within which a click hits it.
constexpr double ClickReach = 3;
// Fewest ticks a value axis writes, so that a value can be read off between two labelled ones.
constexpr int MinimumTicks = 4;
// Syncs of the axes the chart's own layout may ask for after one change of the doc or the size: the labels
// the first writes change the plot area, and the second sees it settled.
constexpr int LayoutResyncs = 2;
// Pixels between two labels of a horizontal axis: Qt Charts pads each side of a label and its text's margins.
constexpr int LabelGap = 16;
// Labels the shown axes of a chart write together. Qt Charts measures each text it lays out as rich text and
// keeps its last 32 measures, for every chart of the program; it lays a chart out again at each new range.
// Laid out with more texts than it keeps, the axes measured every label anew three times a layout: a chart of
// a long race, with longer lap numbers and a wider range of lap times, took four times as long as at its
// start. The room left over is for the chart's title, the axes' titles and the "..." it measures too, and
// one text to spare.
constexpr int MeasuredLabels = 26;

Qt::Alignment alignmentOf(AxisId id)
{
    switch (id) {
    case AxisId::Left:
        return Qt::AlignLeft;
    case AxisId::Right:
        return Qt::AlignRight;
    case AxisId::Bottom:
        break;
    }
    return Qt::AlignBottom;
}

Qt::Alignment alignmentOf(ChartLegend::Position position)
{
    switch (position) {
    case ChartLegend::Position::Right:
        return Qt::AlignRight;
    case ChartLegend::Position::Left:
        return Qt::AlignLeft;
    case ChartLegend::Position::Top:
        return Qt::AlignTop;
    case ChartLegend::Position::Bottom:
        break;
    }
    return Qt::AlignBottom;
}

// Qt Charts writes a title as rich text: lines are joined by breaks and the texts escaped.
QString titleHtml(const QStringList &lines)
{
    QStringList escaped;
    for (const QString &line : lines)
        escaped << line.toHtmlEscaped();
    return escaped.join(QStringLiteral("<br>"));
}

// A category axis wants every label text once; equal texts get invisible zero-width spaces appended.
QStringList distinctTexts(const QList<ChartAxisLabel> &labels)
{
    QStringList texts;
    QHash<QString, int> seen;
    for (const ChartAxisLabel &label : labels) {
        const int before = seen[label.text]++;
        texts << label.text + QString(before, QChar(0x200B));
    }
    return texts;
}

// Qt Charts gives each label of a category axis an equal share of the axis's length and writes "..." for a
// label wider than its share: of labels too many for the widest to fit, or more than the most the axis
// writes, every second, third ... is kept.
QList<ChartAxisLabel> labelsFittingTheirShare(const QList<ChartAxisLabel> &labels, double length,
                                              const TextMetrics &metrics, int most)
{
    int widest = 0;
    for (const ChartAxisLabel &label : labels)
        widest = std::max(widest, metrics.width(label.text));
    // One share more for the axis's start.
    const qsizetype fitting =
        std::clamp<qsizetype>(qsizetype(length / (widest + LabelGap)) - 1, 1, std::max(most, 1));
    if (labels.size() <= fitting)
        return labels;
    const qsizetype step = (labels.size() + fitting - 1) / fitting;
    QList<ChartAxisLabel> kept;
    for (qsizetype i = 0; i < labels.size(); i += step)
        kept.append(labels[i]);
    return kept;
}

// The decimals a value axis writes for ticks that far apart.
QString valueFormat(double step)
{
    const int decimals = step >= 1 || !(step > 0) ? 0 : int(std::ceil(-std::log10(step) - 1e-9));
    return QStringLiteral("%.") + QString::number(std::min(decimals, 9)) + u'f';
}

double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double length = QPointF::dotProduct(ab, ab);
    const double t = length > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / length, 0.0, 1.0) : 0.0;
    const QPointF nearest = a + t * ab;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

} // namespace

// A series as the legend shows it: its points are drawn by the overlay.
struct QtChartView::ShownSeries
{
    QLineSeries *legendEntry = nullptr;
    ChartSeriesLooks looks;
    bool styled = false;
};

QtChartView::QtChartView(QWidget *parent)
    : QChartView(parent)
{
    setRenderHint(QPainter::Antialiasing);
    m_updateMode = viewportUpdateMode();
    QChart *chart = this->chart();
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->legend()->setMarkerShape(QLegend::MarkerShapeRectangle);
    // Both kinds of each axis stay on the chart: Qt Charts leaves the drawing of a removed axis behind.
    for (AxisId id : {AxisId::Left, AxisId::Right, AxisId::Bottom}) {
        m_valueAxes[int(id)] = new QValueAxis(chart);
        m_labelAxes[int(id)] = new QCategoryAxis(chart);
        m_labelAxes[int(id)]->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        m_labelAxes[int(id)]->setVisible(false);
        chart->addAxis(m_valueAxes[int(id)], alignmentOf(id));
        chart->addAxis(m_labelAxes[int(id)], alignmentOf(id));
    }
    for (auto layer :
         {ChartOverlayItem::Layer::Bands, ChartOverlayItem::Layer::Bars, ChartOverlayItem::Layer::Series})
        m_overlays.append(new ChartOverlayItem(layer, m_picture, chart));
    connect(chart, &QChart::plotAreaChanged, this, [this](const QRectF &plot) {
        for (ChartOverlayItem *overlay : std::as_const(m_overlays))
            overlay->setPlotArea(plot);
        // Qt Charts lays its plot out after it hears of a change: the ticks follow the size it settles at.
        if (!m_settling && plot.size() != m_syncedPlot && !m_resyncQueued && m_resyncsLeft > 0) {
            m_resyncQueued = true;
            --m_resyncsLeft;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_resyncQueued = false;
                    // A new doc or size may have settled the layout meanwhile.
                    if (settleLayout())
                        viewport()->update();
                },
                Qt::QueuedConnection);
        }
    });
    setDoc(ChartDoc());
}

QtChartView::~QtChartView() = default;

void QtChartView::setDoc(const ChartDoc &doc)
{
    m_picture.doc = doc;
    m_resyncsLeft = LayoutResyncs;
    // One repaint for the whole change, whatever it touches: the chart's items do not repaint the view.
    setViewportUpdateMode(NoViewportUpdate);
    syncChart();
    syncSeries();
    syncAxes();
    settleLayout();
    setHint(doc.hint);
    // A chart of many thousand points has its series painted on helper threads: the window's thread stays
    // free meanwhile, and the view goes on showing the last chart whole until the new one can be shown whole.
    m_awaitingSeries = isVisible() && seriesOverlay()->paintSeriesAside(this, [this] {
        if (m_awaitingSeries)
            showChart();
    });
    if (!m_awaitingSeries)
        showChart();
}

void QtChartView::showChart()
{
    m_awaitingSeries = false;
    setViewportUpdateMode(m_updateMode);
    viewport()->update();
}

ChartOverlayItem *QtChartView::seriesOverlay() const
{
    return m_overlays.last();
}

bool QtChartView::settleLayout()
{
    // Qt Charts lays the chart out when it next handles events; laid out now, the ticks follow the plot's
    // settled size before the chart is drawn, and it is drawn once.
    const QScopedValueRollback settling(m_settling, true);
    bool synced = false;
    for (int pass = 0; pass < LayoutResyncs; ++pass) {
        chart()->layout()->activate();
        if (chart()->plotArea().size() == m_syncedPlot)
            break;
        syncAxes();
        synced = true;
    }
    return synced;
}

void QtChartView::releasePoints()
{
    for (int k = 0; k < m_picture.doc.seriesCount(); ++k)
        m_picture.doc.series(k).points = {};
}

void QtChartView::syncChart()
{
    const ChartDoc &doc = m_picture.doc;
    QChart *chart = this->chart();
    chart->setTitle(titleHtml(doc.title + doc.subtitle));
    chart->setTitleBrush(ToQColor(doc.titleColor));
    chart->setBackgroundBrush(ToQColor(doc.background));
    chart->setBackgroundPen(Qt::NoPen);
    chart->setPlotAreaBackgroundBrush(ToQColor(doc.wallColor));
    chart->setPlotAreaBackgroundVisible(true);
    chart->legend()->setVisible(doc.legend.visible);
    chart->legend()->setAlignment(alignmentOf(doc.legend.position));
    chart->legend()->setLabelColor(ToQColor(doc.titleColor));
}

void QtChartView::syncSeries()
{
    const QList<ChartSeries> &all = m_picture.doc.allSeries();
    while (m_shown.size() > all.size()) {
        QLineSeries *entry = m_shown.takeLast().legendEntry;
        chart()->removeSeries(entry);
        delete entry;
    }
    for (qsizetype k = 0; k < all.size(); ++k) {
        if (k == m_shown.size()) {
            auto *entry = new QLineSeries; // the chart owns it
            chart()->addSeries(entry);
            m_shown.append(ShownSeries());
            m_shown.last().legendEntry = entry;
        }
        ShownSeries &shown = m_shown[k];
        const ChartSeries &wanted = all[k];
        if (shown.styled && shown.looks == static_cast<const ChartSeriesLooks &>(wanted))
            continue;
        shown.legendEntry->setName(wanted.title);
        shown.legendEntry->setColor(ToQColor(wanted.color));
        for (QLegendMarker *marker : chart()->legend()->markers(shown.legendEntry)) {
            marker->setBrush(ToQColor(wanted.color));
            marker->setPen(QPen(Qt::black, 1));
        }
        shown.looks = wanted;
        shown.styled = true;
    }
}

QAbstractAxis *QtChartView::qtAxis(AxisId id) const
{
    if (m_labelled[int(id)])
        return m_labelAxes[int(id)];
    return m_valueAxes[int(id)];
}

void QtChartView::syncAxes()
{
    const QRectF plot = plotArea();
    m_syncedPlot = chart()->plotArea().size();
    const std::array<AxisRange, 3> shown = ShownRanges(m_picture.doc);
    for (AxisId id : {AxisId::Left, AxisId::Right, AxisId::Bottom}) {
        // Markers and lines at the ends of an automatic range are shown whole.
        int marker = 0;
        for (const ChartSeries &series : m_picture.doc.allSeries()) {
            if (id != AxisId::Bottom && (series.axis == SeriesAxis::Left) != (id == AxisId::Left))
                continue;
            if (series.pointsVisible)
                marker = std::max(marker, series.pointSize + 2);
            if (series.lineVisible && !series.transparent)
                marker = std::max(marker, series.width / 2 + 2);
        }
        const double length = id == AxisId::Bottom ? plot.width() : plot.height();
        m_picture.ranges[int(id)] =
            PaddedRange(shown[int(id)], m_picture.doc.axis(id), marker, length);
    }
    syncAxesLabels();
    for (ChartOverlayItem *overlay : std::as_const(m_overlays))
        overlay->pictureChanged();
}

bool QtChartView::axisShown(AxisId id) const
{
    const ChartDoc &doc = m_picture.doc;
    const bool used =
        id != AxisId::Right || std::any_of(doc.allSeries().begin(), doc.allSeries().end(),
                                           [](const ChartSeries &s) { return s.axis == SeriesAxis::Right; });
    return doc.axis(id).visible && used;
}

int QtChartView::ticksWithRoom(AxisId id) const
{
    const ChartAxis &axis = m_picture.doc.axis(id);
    const CachedTextMetrics &metrics = m_labelMetrics[int(id)];
    const QString sample =
        axis.dateTimeFormat.isEmpty() ? QStringLiteral("88888") : DayFractionText(0.5, axis.dateTimeFormat);
    // Room for a label: its width and a gap beside it, or its height and a line above it.
    const double room = id == AxisId::Bottom ? metrics.width(sample) + LabelGap : 2 * metrics.height(sample);
    return std::max(MinimumTicks, int(std::abs(axisPixels(id).length) / room));
}

std::optional<QList<ChartAxisLabel>> QtChartView::textLabels(AxisId id, int most) const
{
    const ChartDoc &doc = m_picture.doc;
    const ChartAxis &axis = doc.axis(id);
    const bool horizontal = id == AxisId::Bottom;
    const bool pointLabels =
        horizontal && axis.labelStyle == AxisLabelStyle::PointLabels &&
        std::any_of(doc.allSeries().begin(), doc.allSeries().end(), [](const ChartSeries &s) {
            return s.labels.kind() != LabelFormat::Kind::None && !s.points.isEmpty();
        });
    if (axis.customLabels.isEmpty() && !pointLabels)
        return std::nullopt;
    const AxisScale scale = axisPixels(id);
    const CachedTextMetrics &metrics = m_labelMetrics[int(id)];
    const QList<ChartAxisLabel> labels = VisibleValueLabels(doc, id, scale, metrics);
    if (!horizontal)
        return labels;
    return labelsFittingTheirShare(labels, std::abs(scale.length), metrics, most);
}

void QtChartView::syncAxesLabels()
{
    static constexpr AxisId All[] = {AxisId::Left, AxisId::Right, AxisId::Bottom};
    std::array<int, 3> room{};
    int shownRoom = 0;
    for (AxisId id : All) {
        m_labelMetrics[int(id)].setFont(qtAxis(id)->labelsFont());
        room[int(id)] = ticksWithRoom(id);
        if (axisShown(id))
            shownRoom += room[int(id)];
    }
    // Of `labels` shared among axes with `among` ticks of room, an axis with `ticks` gets its part.
    const auto share = [](int ticks, int labels, int among) {
        return among > labels ? std::max(MinimumTicks, ticks * labels / among) : ticks;
    };
    // Axes that write texts of their own have their labels first, no more than their part by room; the value
    // axes share what these leave.
    std::array<std::optional<QList<ChartAxisLabel>>, 3> texts;
    int left = MeasuredLabels;
    QList<AxisId> valueAxes;
    for (AxisId id : All) {
        texts[int(id)] = textLabels(id, share(room[int(id)], MeasuredLabels, shownRoom));
        if (!axisShown(id))
            continue;
        if (texts[int(id)])
            left -= int(texts[int(id)]->size());
        else
            valueAxes.append(id);
    }
    // The value axes share what is left in proportion to their room: each has the same part of the ticks it
    // has room for, the largest part whose labels fit.
    std::array<int, 3> most = room;
    for (double part = 1;; part *= 0.9) {
        int written = 0;
        bool fewest = true;
        for (AxisId id : valueAxes) {
            most[int(id)] = std::max(MinimumTicks, int(room[int(id)] * part));
            written += int(AxisTicks(axisPixels(id).range, tickStep(id, most[int(id)])).size());
            fewest = fewest && most[int(id)] == MinimumTicks;
        }
        if (written <= left || fewest)
            break;
    }
    for (AxisId id : All)
        syncAxis(id, most[int(id)], texts[int(id)]);
}

double QtChartView::tickStep(AxisId id, int maxTicks) const
{
    const ChartAxis &axis = m_picture.doc.axis(id);
    return TickIncrement(axisPixels(id).range, axis.increment, maxTicks, !axis.dateTimeFormat.isEmpty());
}

void QtChartView::syncAxis(AxisId id, int maxTicks, std::optional<QList<ChartAxisLabel>> labels)
{
    const ChartDoc &doc = m_picture.doc;
    const ChartAxis &axis = doc.axis(id);
    const AxisScale scale = axisPixels(id);
    if (!labels && !axis.dateTimeFormat.isEmpty())
        labels = TimeAxisTicks(scale.range, axis.increment, axis.dateTimeFormat, maxTicks);

    // A value axis, or a category axis that writes the labels at their values.
    if (bool(labels) != m_labelled[int(id)]) {
        qtAxis(id)->setVisible(false);
        m_labelled[int(id)] = bool(labels);
    }
    QAbstractAxis *shown = qtAxis(id);
    if (labels) {
        QCategoryAxis *category = m_labelAxes[int(id)];
        category->setRange(scale.range.minimum, scale.range.maximum);
        category->setStartValue(scale.range.minimum);
        const QStringList texts = distinctTexts(*labels);
        QList<std::pair<QString, double>> wanted;
        for (qsizetype i = 0; i < labels->size(); ++i) {
            // Category ends must rise.
            if (wanted.isEmpty() || (*labels)[i].value > wanted.last().second)
                wanted.append({texts[i], (*labels)[i].value});
        }
        QList<std::pair<QString, double>> current;
        for (const QString &text : category->categoriesLabels())
            current.append({text, category->endValue(text)});
        if (current != wanted) {
            // The axis lays out all its labels at each change: it hears of the new set once.
            const QSignalBlocker quiet(category);
            for (const auto &[text, value] : current)
                category->remove(text);
            for (const auto &[text, value] : wanted)
                category->append(text, value);
        }
        if (current != wanted)
            Q_EMIT category->categoriesChanged();
        m_axisLabels[int(id)].clear();
        for (const ChartAxisLabel &label : std::as_const(*labels))
            m_axisLabels[int(id)] << label.text;
    } else {
        QValueAxis *values = m_valueAxes[int(id)];
        const double step = tickStep(id, maxTicks);
        values->setTickType(QValueAxis::TicksDynamic);
        values->setTickAnchor(0);
        values->setLabelFormat(valueFormat(step));
        // Never the old range with the new step or the other way round: that can be thousands of ticks.
        values->setTickInterval(std::max(step, values->tickInterval()));
        values->setRange(scale.range.minimum, scale.range.maximum);
        values->setTickInterval(step);
        QStringList texts;
        for (double tick : AxisTicks(scale.range, step))
            texts << QString::asprintf(qPrintable(valueFormat(step)), tick);
        m_axisLabels[int(id)] = texts;
    }

    shown->setVisible(axisShown(id));
    shown->setTitleText(axis.title);
    shown->setLabelsAngle(-axis.labelAngle);
    shown->setLinePenColor(ToQColor(axis.lineColor));
    shown->setTitleBrush(ToQColor(axis.titleColor));
    shown->setLabelsColor(ToQColor(axis.labelColor));
    shown->setGridLineVisible(id != AxisId::Right);
}

QRectF QtChartView::plotArea() const
{
    return viewportTransform().mapRect(chart()->mapRectToScene(chart()->plotArea()));
}

AxisScale QtChartView::axisPixels(AxisId axis) const
{
    return m_picture.scale(axis, plotArea());
}

double QtChartView::valueAt(AxisId axis, QPointF position) const
{
    return axisPixels(axis).valueAt(axis == AxisId::Bottom ? position.x() : position.y());
}

QtChartView::PointHit QtChartView::pointAt(QPointF position) const
{
    const QList<ChartSeries> &all = m_picture.doc.allSeries();
    const AxisScale x = axisPixels(AxisId::Bottom);
    PointHit hit;
    for (qsizetype k = all.size() - 1; k >= 0 && !hit.found(); --k) {
        const ChartSeries &series = all[k];
        if (series.transparent)
            continue;
        const AxisScale y = axisPixels(series.axis == SeriesAxis::Left ? AxisId::Left : AxisId::Right);
        const bool marks = series.pointsVisible || series.kind == SeriesKind::Bar;
        const bool line =
            series.lineVisible && series.kind != SeriesKind::Point && series.kind != SeriesKind::Bar;
        const double markReach = std::max(series.pointSize, 2) + ClickReach;
        const double lineReach = series.width / 2.0 + ClickReach;
        double nearest = std::numeric_limits<double>::infinity();
        QPointF previous;
        for (int i = 0; i < series.count(); ++i) {
            const QPointF at(x.pixelOf(series.points[i].x), y.pixelOf(series.points[i].y));
            const double distance = std::hypot(at.x() - position.x(), at.y() - position.y());
            if (marks && distance <= markReach && distance < nearest) {
                nearest = distance;
                hit = {int(k), i};
            }
            // A hit on a line segment takes the segment's nearer end.
            if (line && i > 0 && distanceToSegment(position, previous, at) <= lineReach) {
                const double before = std::hypot(previous.x() - position.x(), previous.y() - position.y());
                const int end = before < distance ? i - 1 : i;
                const double reach = std::min(before, distance);
                if (reach < nearest) {
                    nearest = reach;
                    hit = {int(k), end};
                }
            }
            previous = at;
        }
    }
    return hit;
}

void QtChartView::setWheelHandler(std::function<bool(QWheelEvent *)> handler)
{
    m_wheelHandler = std::move(handler);
}

void QtChartView::setHint(const QString &hint)
{
    setToolTip(hint);
}

void QtChartView::copyImage()
{
    QApplication::clipboard()->setPixmap(grab());
}

void QtChartView::copyData(int decimals) const
{
    QApplication::clipboard()->setText(ChartDataText(m_picture.doc, decimals));
}

void QtChartView::printPage(PrintJob &job, const QMarginsF &marginsPercent)
{
    const QRectF page(0, 0, job.page().width, job.page().height);
    const QRectF target = page.adjusted(
        page.width() * marginsPercent.left() / 100, page.height() * marginsPercent.top() / 100,
        -page.width() * marginsPercent.right() / 100, -page.height() * marginsPercent.bottom() / 100);
    render(&job.painter(), target, viewport()->rect(), Qt::KeepAspectRatio);
}

QList<QRectF> QtChartView::legendEntries() const
{
    // The legend's entries, in series order, are the marker items among its descendants.
    QList<QRectF> entries;
    const QLegend *legend = chart()->legend();
    if (!legend->isVisible())
        return entries;
    QList<QGraphicsItem *> pending = legend->childItems();
    while (!pending.isEmpty()) {
        QGraphicsItem *item = pending.takeFirst();
        if (item->type() == QGraphicsItem::UserType && item->isVisible())
            entries << viewportTransform().mapRect(item->sceneBoundingRect());
        else
            pending += item->childItems();
    }
    return entries.size() == m_picture.doc.seriesCount() ? entries : QList<QRectF>();
}

QRectF QtChartView::legendEntry(int series) const
{
    return legendEntries().value(series);
}

int QtChartView::legendRowAt(QPointF position) const
{
    const QList<QRectF> entries = legendEntries();
    const bool vertical = chart()->legend()->alignment() & (Qt::AlignLeft | Qt::AlignRight);
    for (int row = 0; row < entries.size(); ++row) {
        // A column of entries answers across its whole width.
        const QRectF &entry = entries[row];
        if (vertical ? position.y() >= entry.top() && position.y() < entry.bottom()
                     : entry.contains(position))
            return row;
    }
    return -1;
}

void QtChartView::reportClick(QMouseEvent *event)
{
    const QPointF at = event->position();
    const Qt::MouseButton button = event->button();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const QRectF plot = plotArea();
    const QLegend *legend = chart()->legend();
    if (legend->isVisible() &&
        viewportTransform().mapRect(legend->mapRectToScene(legend->rect())).contains(at)) {
        const int row = legendRowAt(at);
        if (row >= 0)
            Q_EMIT legendClicked(row, button, modifiers);
        return;
    }
    if (plot.contains(at)) {
        const PointHit hit = pointAt(at);
        if (hit.found())
            Q_EMIT seriesClicked(hit.series, hit.point, button, modifiers);
        return;
    }
    const bool besidePlot = at.y() >= plot.top() && at.y() <= plot.bottom();
    if (at.x() < plot.left() && besidePlot) {
        Q_EMIT axisClicked(AxisId::Left, button, modifiers);
    } else if (at.x() > plot.right() && besidePlot) {
        if (qtAxis(AxisId::Right)->isVisible())
            Q_EMIT axisClicked(AxisId::Right, button, modifiers);
    } else if (at.y() > plot.bottom() && at.x() >= plot.left() && at.x() <= plot.right()) {
        Q_EMIT axisClicked(AxisId::Bottom, button, modifiers);
    } else if (at.y() < plot.top()) {
        Q_EMIT titleClicked(button, modifiers);
    }
}

void QtChartView::mousePressEvent(QMouseEvent *event)
{
    reportClick(event);
    m_dragging = event->button() == Qt::LeftButton && plotArea().contains(event->position());
    m_dragFrom = event->position().toPoint();
    event->accept();
}

void QtChartView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging || !(event->buttons() & Qt::LeftButton)) {
        QChartView::mouseMoveEvent(event);
        return;
    }
    const QPoint to = event->position().toPoint();
    if ((to - m_dragFrom).manhattanLength() < DragDistance && !(m_rubberBand && m_rubberBand->isVisible()))
        return;
    if (!m_rubberBand)
        m_rubberBand = new QRubberBand(QRubberBand::Rectangle, viewport());
    m_rubberBand->setGeometry(QRect(m_dragFrom, to).normalized());
    m_rubberBand->show();
}

void QtChartView::mouseReleaseEvent(QMouseEvent *event)
{
    const bool zooming = m_dragging && m_rubberBand && m_rubberBand->isVisible();
    m_dragging = false;
    if (!zooming) {
        event->accept();
        return;
    }
    m_rubberBand->hide();
    const QPointF to = event->position();
    if (to.x() < m_dragFrom.x()) {
        Q_EMIT zoomReset();
        return;
    }
    const QRectF chosen = QRectF(QPointF(m_dragFrom), to).normalized() & plotArea();
    if (chosen.isEmpty())
        return;
    Q_EMIT zoomed(AxisId::Bottom, valueAt(AxisId::Bottom, chosen.topLeft()),
                  valueAt(AxisId::Bottom, chosen.bottomRight()));
    Q_EMIT zoomed(AxisId::Left, valueAt(AxisId::Left, chosen.bottomLeft()),
                  valueAt(AxisId::Left, chosen.topLeft()));
    if (qtAxis(AxisId::Right)->isVisible())
        Q_EMIT zoomed(AxisId::Right, valueAt(AxisId::Right, chosen.bottomLeft()),
                      valueAt(AxisId::Right, chosen.topLeft()));
}

void QtChartView::mouseDoubleClickEvent(QMouseEvent *event)
{
    Q_EMIT chartDoubleClicked();
    event->accept();
}

void QtChartView::wheelEvent(QWheelEvent *event)
{
    if (m_wheelHandler && m_wheelHandler(event)) {
        event->accept();
        return;
    }
    QChartView::wheelEvent(event);
}

void QtChartView::resizeEvent(QResizeEvent *event)
{
    QChartView::resizeEvent(event);
    m_resyncsLeft = LayoutResyncs;
    // How many labels fit depends on the plot area's size, known once the chart has laid itself out.
    settleLayout();
}
