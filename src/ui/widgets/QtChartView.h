#pragma once

#include "ui/grid/TextMetrics.h"
#include "ui/widgets/ChartOverlay.h"

#include <QChartView>
#include <QMarginsF>
#include <functional>
#include <optional>

class PrintJob;
class QAbstractAxis;
class QCategoryAxis;
class QValueAxis;
class QRubberBand;

// Draws a ChartDoc with Qt Charts: Qt Charts draws the frame, titles, axes and legend, and an overlay the
// bands, bars, lines and the markers of every pointer style with each point's colour. setDoc() keeps the doc
// (its point lists are shared, not copied), brings the legend in line by series position, restyling only the
// entries whose looks changed, finds the axes' ranges and labels, and the chart repaints once: for a chart of
// many thousand points, once its series are painted on helper threads. The lines are not Qt Charts' own: its
// line items re-stroke every point of every series whenever an axis range moves, which a lap chart's does at
// every lap.
//
// The view reports the mouse and changes nothing of its own: a zoom is reported as the ranges chosen, and
// the owner writes them into its doc and sets it again.
class QtChartView : public QChartView
{
    Q_OBJECT

public:
    struct PointHit
    {
        int series = -1;
        int point = -1;
        bool found() const { return series >= 0; }
    };

    explicit QtChartView(QWidget *parent = nullptr);
    ~QtChartView() override;

    void setDoc(const ChartDoc &doc);
    const ChartDoc &doc() const { return m_picture.doc; }
    // Lets go of the points the view shares with its owner's doc, before the owner changes them and setDoc()
    // follows without a paint in between: otherwise the owner's first change copies every point.
    void releasePoints();

    // Where an axis lies in the view's coordinates and the range it shows.
    AxisScale axisPixels(AxisId axis) const;
    double valueAt(AxisId axis, QPointF position) const;
    // The point nearest to a position, within reach of its marker or its series' line; the series drawn
    // last (on top) first.
    PointHit pointAt(QPointF position) const;
    QRectF plotArea() const;
    // The labels an axis writes, from its minimum up.
    QStringList axisLabels(AxisId axis) const { return m_axisLabels[int(axis)]; }
    // Where the legend shows a series' entry; empty when the legend is hidden.
    QRectF legendEntry(int series) const;

    // A handler for the mouse wheel; the event goes on to the chart when it returns false.
    void setWheelHandler(std::function<bool(QWheelEvent *)> handler);
    // The text shown while the mouse rests on the chart (a cursor read-out); empty shows nothing.
    void setHint(const QString &hint);

    void copyImage();
    // The chart's data table (ChartDataText) as the clipboard's text.
    void copyData(int decimals) const;
    // The chart on the job's page within margins given in per cent of the page (left, top, right, bottom).
    void printPage(PrintJob &job, const QMarginsF &marginsPercent);

Q_SIGNALS:
    void seriesClicked(int series, int point, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void legendClicked(int series, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void axisClicked(AxisId axis, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void titleClicked(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void chartDoubleClicked();
    // A rectangle dragged to the right and down over the plot area: the range it spans on each axis.
    void zoomed(AxisId axis, double minimum, double maximum);
    // A rectangle dragged to the left: back to the whole chart.
    void zoomReset();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct ShownSeries;

    void showChart();
    ChartOverlayItem *seriesOverlay() const;
    void syncChart();
    void syncSeries();
    void syncAxes();
    // Lays the chart out now and syncs the axes to the plot it settles at; true if they were synced again.
    bool settleLayout();
    bool axisShown(AxisId id) const;
    // The ticks an axis' length has room for, measured in its label font.
    int ticksWithRoom(AxisId id) const;
    // The labels of an axis that writes texts of its own (its custom or point labels), at most `most` of them
    // on the bottom axis; none for a value axis.
    std::optional<QList<ChartAxisLabel>> textLabels(AxisId id, int most) const;
    // Syncs every axis, each writing as many labels as it has room for, and the shown axes together no more
    // than Qt Charts keeps the measures of.
    void syncAxesLabels();
    // The step between the ticks of a value or time axis with at most about `maxTicks` of them.
    double tickStep(AxisId id, int maxTicks) const;
    void syncAxis(AxisId id, int maxTicks, std::optional<QList<ChartAxisLabel>> labels);
    QAbstractAxis *qtAxis(AxisId id) const;
    QList<QRectF> legendEntries() const;
    int legendRowAt(QPointF position) const;
    void reportClick(QMouseEvent *event);

    ChartPicture m_picture;
    QList<ShownSeries> m_shown;
    // Each axis as values and as labels at values; the one in use is shown.
    QValueAxis *m_valueAxes[3] = {};
    QCategoryAxis *m_labelAxes[3] = {};
    bool m_labelled[3] = {};
    QStringList m_axisLabels[3];
    CachedTextMetrics m_labelMetrics[3]; // of each axis' label font
    // The plot area's size the axes were last laid out for, and the syncs its layout may still ask for.
    QSizeF m_syncedPlot;
    int m_resyncsLeft = 0;
    bool m_resyncQueued = false;
    bool m_settling = false;
    QList<ChartOverlayItem *> m_overlays; // in Layer order
    // The series of the last doc are being painted aside: the chart's items do not repaint the view until
    // they are, when it goes back to its own way of updating.
    bool m_awaitingSeries = false;
    ViewportUpdateMode m_updateMode = MinimalViewportUpdate;
    std::function<bool(QWheelEvent *)> m_wheelHandler;
    QRubberBand *m_rubberBand = nullptr;
    QPoint m_dragFrom;
    bool m_dragging = false;
};
