#include "ui/widgets/QtChartView.h"

#include "ui/chart/ChartData.h"
#include "ui/grid/CellStyle.h"
#include "ui/widgets/PrintService.h"

#include <QApplication>
#include <QCategoryAxis>
#include <QClipboard>
#include <QGraphicsLayout>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QScopedValueRollback>
#include <QValueAxis>

namespace {

// Syncs of the axes the chart's own layout may ask for after one change of the doc or the size: the labels
// the first writes change the plot area, and the second sees it settled.
constexpr int LayoutResyncs = 2;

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

void QtChartView::resizeEvent(QResizeEvent *event)
{
    QChartView::resizeEvent(event);
    m_resyncsLeft = LayoutResyncs;
    // How many labels fit depends on the plot area's size, known once the chart has laid itself out.
    settleLayout();
}
