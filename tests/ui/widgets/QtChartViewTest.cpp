#include "ui/widgets/QtChartView.h"

#include "ManyLapsDoc.h"
#include "platform/ScriptedDialogs.h"
#include "support/KeptLapsChart.h"
#include "support/PdfPages.h"
#include "support/PixelDifference.h"
#include "support/Screenshot.h"
#include "support/WaitUntil.h"
#include "ui/chart/ChartData.h"
#include "ui/widgets/PrintService.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPicture>
#include <QScreen>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <cmath>
#include <gtest/gtest.h>

namespace {

void mouse(QWidget *widget, QEvent::Type type, Qt::MouseButton button, Qt::KeyboardModifiers keys, QPointF at)
{
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, keys);
    QApplication::sendEvent(widget, &event);
}

void click(QWidget *widget, QPointF at, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    mouse(widget, QEvent::MouseButtonPress, button, keys, at);
    mouse(widget, QEvent::MouseButtonRelease, button, keys, at);
}

// Counts the paints of a widget.
struct PaintCounter : QObject
{
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
    int paints = 0;
};

struct ChartViewFixture : ::testing::Test
{
    ChartViewFixture()
    {
        view.resize(640, 420);
        view.show();
    }

    // Lets the chart lay itself out and paint.
    void settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    QPointF pixelOf(double x, double y, AxisId axis = AxisId::Left) const
    {
        return {view.axisPixels(AxisId::Bottom).pixelOf(x), view.axisPixels(axis).pixelOf(y)};
    }

    QColor colorAt(const QImage &image, QPointF at) const { return image.pixelColor(at.toPoint()); }

    QtChartView view;
};

using QtChartViewTest = ChartViewFixture;

ChartDoc fixedAxes(double xMax = 6)
{
    ChartDoc doc;
    doc.bottomAxis.setMinMax(0, xMax);
    doc.leftAxis.setMinMax(0, 100);
    return doc;
}

} // namespace

TEST_F(QtChartViewTest, BandLiesUnderTheSeries)
{
    ChartDoc doc = fixedAxes();
    doc.bands.append(ChartBand{2, 4, 0, 0x00FFFF, {}});
    doc.bands.append(ChartBand{5, 0, 6, clBlack, clWhite}); // the present moment, 6 pixels wide
    ChartSeries &line = doc.addSeries(SeriesKind::Line);
    line.color = RgbColor(0, 0, 255);
    line.width = 6;
    line.add(0, 50);
    line.add(6, 50);
    view.setDoc(doc);
    settle();

    const QImage image = view.grab().toImage();
    EXPECT_EQ(colorAt(image, pixelOf(3, 50)), QColor(0, 0, 255));
    // Off the grid lines: above and beside the band, in it, and in the present moment's bar.
    EXPECT_EQ(colorAt(image, pixelOf(3.3, 33)), QColor(255, 255, 0));
    EXPECT_EQ(colorAt(image, pixelOf(1.3, 33)), QColor(Qt::white));
    EXPECT_EQ(colorAt(image, pixelOf(5, 33) - QPointF(1.5, 0)), QColor(Qt::black));
    EXPECT_EQ(colorAt(image, pixelOf(5, 33) + QPointF(6, 0)), QColor(Qt::white));
    EXPECT_TRUE(SaveScreenshot(view, "chart-band.png"));
}

// Every pointer style draws its own marker (9 draws none), in each point's own colour.
TEST_F(QtChartViewTest, MarkersOfTheSixteenPointerStylesDiffer)
{
    ChartDoc doc = fixedAxes(17);
    for (int style = 0; style < PointerStyle::Count; ++style) {
        ChartSeries &series = doc.addSeries(SeriesKind::Point);
        series.title = QString::number(style);
        series.color = RgbColor(200, 0, 0);
        series.pointerStyle = style;
        series.pointSize = 9;
        series.add(style + 1, 50);
        series.add(style + 1, 80, RgbColor(0, 160, 0));
    }
    view.setDoc(doc);
    settle();

    const QImage image = view.grab().toImage();
    const auto patch = [&](int style, double y) {
        return image.copy(QRect((pixelOf(style + 1, y) - QPointF(11, 11)).toPoint(), QSize(23, 23)));
    };
    const auto drawn = [](const QImage &patch) {
        for (int y = 0; y < patch.height(); ++y) {
            for (int x = 0; x < patch.width(); ++x) {
                if (patch.pixelColor(x, y).red() > 150 && patch.pixelColor(x, y).green() < 100)
                    return true;
            }
        }
        return false;
    };
    for (int a = 0; a < PointerStyle::Count; ++a) {
        EXPECT_EQ(drawn(patch(a, 50)), a != PointerStyle::Nothing) << "style " << a;
        for (int b = a + 1; b < PointerStyle::Count; ++b)
            EXPECT_NE(patch(a, 50), patch(b, 50)) << "styles " << a << " and " << b;
    }
    EXPECT_EQ(colorAt(image, pixelOf(PointerStyle::Rectangle + 1, 50)), QColor(200, 0, 0));
    EXPECT_EQ(colorAt(image, pixelOf(PointerStyle::Rectangle + 1, 80)), QColor(0, 160, 0));
    EXPECT_TRUE(SaveScreenshot(view, "chart-markers.png"));
}

TEST_F(QtChartViewTest, ClicksRaiseTheirSignals)
{
    ChartDoc doc = fixedAxes();
    doc.title = QStringList{"Lap Times"};
    for (int k = 0; k < 3; ++k) {
        ChartSeries &series = doc.addSeries(SeriesKind::Line);
        series.title = QString::number(k + 7);
        series.pointsVisible = true;
        series.add(1, 20 + 30 * k);
        series.add(5, 20 + 30 * k);
    }
    view.setDoc(doc);
    settle();

    QStringList heard;
    const auto clickText = [](Qt::MouseButton button, Qt::KeyboardModifiers keys) -> QString {
        return QString::number(int(button)) + (keys & Qt::ShiftModifier ? "+shift" : "");
    };
    QObject::connect(&view, &QtChartView::seriesClicked, [&](int s, int p, auto button, auto keys) {
        heard << QString("series %1 point %2 %3").arg(s).arg(p).arg(clickText(button, keys));
    });
    QObject::connect(&view, &QtChartView::legendClicked, [&](int s, auto button, auto keys) {
        heard << QString("legend %1 %2").arg(s).arg(clickText(button, keys));
    });
    QObject::connect(&view, &QtChartView::axisClicked,
                     [&](AxisId axis, auto, auto) { heard << QString("axis %1").arg(int(axis)); });
    QObject::connect(&view, &QtChartView::titleClicked, [&](auto, auto) { heard << "title"; });
    QObject::connect(&view, &QtChartView::chartDoubleClicked, [&] { heard << "double"; });
    QObject::connect(&view, &QtChartView::zoomed, [&](AxisId axis, double min, double max) {
        heard << QString("zoom %1 %2 %3").arg(int(axis)).arg(min, 0, 'f', 0).arg(max, 0, 'f', 0);
    });
    QObject::connect(&view, &QtChartView::zoomReset, [&] { heard << "unzoom"; });

    const QRectF plot = view.plotArea();
    click(view.viewport(), pixelOf(5, 50) + QPointF(-2, 1), Qt::LeftButton, Qt::ShiftModifier);
    click(view.viewport(), pixelOf(2.5, 80) + QPointF(0, 2)); // on the line, nearer its first point
    click(view.viewport(), pixelOf(3, 65));                   // between lines: nothing
    EXPECT_EQ(view.pointAt(pixelOf(3, 65)).series, -1);
    click(view.viewport(), view.legendEntry(2).center(), Qt::RightButton);
    click(view.viewport(), QPointF(plot.center().x(), plot.bottom() + 8));
    click(view.viewport(), QPointF(plot.left() - 8, plot.center().y()));
    click(view.viewport(), QPointF(plot.center().x(), plot.top() - 20));
    QMouseEvent twice(QEvent::MouseButtonDblClick, plot.center(), view.mapToGlobal(plot.center()),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &twice);

    view.setWheelHandler([&](QWheelEvent *wheel) {
        heard << QString("wheel %1").arg(wheel->angleDelta().y());
        return wheel->modifiers() & Qt::ShiftModifier;
    });
    QWheelEvent wheel(plot.center(), view.mapToGlobal(plot.center()), {}, {0, 120}, Qt::NoButton,
                      Qt::ShiftModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &wheel);

    mouse(view.viewport(), QEvent::MouseButtonPress, Qt::LeftButton, {}, pixelOf(1, 90));
    mouse(view.viewport(), QEvent::MouseMove, Qt::LeftButton, {}, pixelOf(2, 70));
    mouse(view.viewport(), QEvent::MouseMove, Qt::LeftButton, {}, pixelOf(4, 40));
    mouse(view.viewport(), QEvent::MouseButtonRelease, Qt::LeftButton, {}, pixelOf(4, 40));
    mouse(view.viewport(), QEvent::MouseButtonPress, Qt::LeftButton, {}, pixelOf(4, 40));
    mouse(view.viewport(), QEvent::MouseMove, Qt::LeftButton, {}, pixelOf(2, 60));
    mouse(view.viewport(), QEvent::MouseButtonRelease, Qt::LeftButton, {}, pixelOf(2, 60));

    EXPECT_EQ(heard.join("; ").toStdString(),
              "series 1 point 1 1+shift; series 2 point 0 1; legend 2 2; axis 2; "
              "axis 0; title; double; wheel 120; zoom 2 1 4; zoom 0 40 90; unzoom");
}

// A refresh that brings one more point per series: nothing but the paint handles points, the legend entries
// are left alone, and the chart repaints once with the new points.
TEST_F(QtChartViewTest, SecondDocWithOneMorePointPerSeriesRepaintsOnce)
{
    ChartDoc doc;
    doc.bottomAxis.setMinMax(0, 60);
    doc.leftAxis.setMinMax(0, 100);
    for (int k = 0; k < 4; ++k) {
        ChartSeries &series = doc.addSeries(SeriesKind::Line);
        series.pointsVisible = true;
        series.pointSize = 4;
        series.color = RgbColor(0, 0, 200 + k);
        for (int lap = 1; lap <= 50; ++lap)
            series.add(lap, 10 + 20 * k);
    }
    view.setDoc(doc);
    settle();

    int restyled = 0;
    for (QAbstractSeries *entry : view.chart()->series())
        QObject::connect(static_cast<QLineSeries *>(entry), &QXYSeries::colorChanged,
                         [&restyled] { ++restyled; });
    PaintCounter counter;
    view.viewport()->installEventFilter(&counter);

    for (int k = 0; k < 4; ++k) {
        ChartSeries &series = doc.series(k);
        series.clear(); // builders refill a series from scratch
        for (int lap = 1; lap <= 51; ++lap)
            series.add(lap, 10 + 20 * k);
    }
    view.setDoc(doc);
    settle();
    EXPECT_EQ(counter.paints, 1);
    EXPECT_EQ(restyled, 0);
    const QImage image = view.grab().toImage();
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(colorAt(image, pixelOf(51, 10 + 20 * k)), QColor(0, 0, 200 + k)) << "series " << k;

    doc.series(2).color = RgbColor(1, 2, 3);
    doc.truncateSeries(3);
    view.setDoc(doc);
    EXPECT_EQ(restyled, 1);
    ASSERT_EQ(view.chart()->series().size(), 3);
    EXPECT_EQ(view.legendEntry(3), QRectF());
    EXPECT_FALSE(view.legendEntry(2).isEmpty());
}

// A chart of many thousand points paints its plot in strips on every core, each strip drawing only the
// points and segments that reach it: the picture is the one painted whole, here through a recording, which
// is painted as one strip. Its 22,000 points take several strips. A recording draws the chart's own grid and
// axes a little differently: those pixels, found on the chart without series, are left out. The lines
// zigzag across the strips' edges, wide ones with round joins; one series runs back and forth, one is
// denser than the pixel columns, one has a few long segments, and some segments take their own colour.
TEST_F(QtChartViewTest, ManyPointsPaintedInStripsMakeThePicturePaintedWhole_Issue143)
{
    const auto onScreen = [this] { return view.grab().toImage().convertToFormat(QImage::Format_RGB32); };
    const auto recorded = [this] {
        QPicture recording;
        QPainter recorder(&recording);
        view.render(&recorder);
        recorder.end();
        QImage image(view.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter player(&image);
        recording.play(&player);
        return image;
    };
    ChartDoc doc = fixedAxes(1000);
    doc.legend.visible = false;
    view.setDoc(doc);
    settle();
    const QImage frameOnScreen = onScreen();
    const QImage frameRecorded = recorded();

    for (int k = 0; k < 16; ++k) {
        ChartSeries &series = doc.addSeries(SeriesKind::Line);
        series.pointsVisible = true;
        series.pointerStyle = k;
        series.color = RgbColor(15 * k, 0, 255 - 15 * k);
        series.width = k == 2 ? 4 : 1;
        const int count = k % 4 == 3 ? 2400 : 1000;
        for (int i = 0; i < count; ++i)
            series.add(i * 1000.0 / count, 10 + 5 * k + 9 * std::sin(i * 1.7),
                       i % 9 ? ChartDoc::SeriesColor : clRed);
    }
    ChartSeries &sparse = doc.addSeries(SeriesKind::Line);
    sparse.width = 2;
    for (int i = 0; i <= 20; ++i)
        sparse.add(i * 50 + 7, i % 2 ? 95 : 5);
    ChartSeries &backAndForth = doc.addSeries(SeriesKind::Line);
    backAndForth.pointsVisible = true;
    for (int i = 0; i < 300; ++i)
        backAndForth.add(std::fmod(i * 377.0, 1000), 50 + 40 * std::cos(i));
    view.setDoc(doc);
    settle();

    const QImage inStrips = onScreen();
    const QImage whole = recorded();
    int differing = 0;
    for (int y = 0; y < whole.height(); ++y) {
        for (int x = 0; x < whole.width(); ++x) {
            differing += !PixelsDiffer(frameOnScreen.pixel(x, y), frameRecorded.pixel(x, y)) &&
                         PixelsDiffer(inStrips.pixel(x, y), whole.pixel(x, y));
        }
    }
    // A strip painted on a helper thread is blended into a clear image first and laid over the chart after:
    // where many antialiased lines cross, a pixel can round a few levels apart.
    EXPECT_LE(differing, 10);
}

// A lap chart of many cars set on a shown view, one more lap each time, has its series painted on helper
// threads: the window shows the new chart once they are, as the view paints it itself.
TEST_F(QtChartViewTest, SeriesPaintedAsideAreShownWithTheirChart_Issue143)
{
    ChartDoc doc = ManyLapsDoc();
    view.setDoc(doc);
    settle();
    for (int car = 0; car < 12; ++car)
        doc.series(car).add(1000, 90);
    view.setDoc(doc);
    ASSERT_TRUE(waitUntil([this] { return view.viewportUpdateMode() != QGraphicsView::NoViewportUpdate; }));
    settle();

    const QImage shown = view.screen()->grabWindow(view.winId()).toImage();
    const QImage painted = view.grab().toImage();
    ASSERT_EQ(shown.size(), painted.size());
    EXPECT_LE(DifferingPixels(shown, painted), 10);
}

// A lap chart that keeps its points shows its automatic axes stepped ahead of its laps: a lap more keeps the
// ranges, and only around the new lap is painted again, with the chart, not aside. The window shows what a
// new view of the chart shows.
TEST_F(QtChartViewTest, AKeptLapChartKeepsItsRangesAndShowsALapMoreAsAWholeChart_Issue164)
{
    const ChartDoc whole = ManyLapsDoc();
    ChartDoc kept;
    KeepLaps(kept, whole, 910);
    view.setDoc(kept);
    ASSERT_TRUE(waitUntil([this] { return view.viewportUpdateMode() != QGraphicsView::NoViewportUpdate; }));
    settle();
    const AxisRange laps = view.axisPixels(AxisId::Bottom).range;
    const AxisRange times = view.axisPixels(AxisId::Left).range;
    EXPECT_GE(laps.maximum, 950);

    view.releasePoints();
    KeepLaps(kept, whole, 911);
    view.setDoc(kept);
    EXPECT_NE(view.viewportUpdateMode(), QGraphicsView::NoViewportUpdate) << "painted aside";
    EXPECT_EQ(view.axisPixels(AxisId::Bottom).range, laps);
    EXPECT_EQ(view.axisPixels(AxisId::Left).range, times);
    settle();

    QtChartView fresh;
    fresh.resize(view.size());
    fresh.show();
    fresh.setDoc(kept);
    ASSERT_TRUE(
        waitUntil([&fresh] { return fresh.viewportUpdateMode() != QGraphicsView::NoViewportUpdate; }));
    settle();
    const QImage shown = view.screen()->grabWindow(view.winId()).toImage();
    const QImage anew = fresh.grab().toImage();
    ASSERT_EQ(shown.size(), anew.size());
    EXPECT_LE(DifferingPixels(shown, anew), 20);
}

// A view closed while its series are painted aside waits for them, and nothing it let go of is touched after.
TEST_F(QtChartViewTest, AViewClosedWhileItsSeriesArePaintedAsideLetsGoSafely_Issue143)
{
    auto closing = std::make_unique<QtChartView>();
    closing->resize(640, 420);
    closing->show();
    settle();
    closing->setDoc(ManyLapsDoc());
    ASSERT_EQ(closing->viewportUpdateMode(), QGraphicsView::NoViewportUpdate) << "not painted aside";
    closing.reset();
    settle();
}

// A doc whose labels are wider than the last one's narrows the plot: the chart is laid out at once, its ticks
// follow the plot it settles at, and it is drawn once, not first with the ticks of the old size.
TEST_F(QtChartViewTest, ADocThatNarrowsThePlotIsDrawnOnceLaidOut_Issue143)
{
    ChartDoc doc = fixedAxes(60);
    ChartSeries &series = doc.addSeries(SeriesKind::Line);
    for (int lap = 1; lap <= 60; ++lap)
        series.add(lap, lap);
    view.setDoc(doc);
    settle();
    const QRectF before = view.plotArea();
    PaintCounter counter;
    view.viewport()->installEventFilter(&counter);

    doc.leftAxis.setMinMax(0, 1e7);
    view.setDoc(doc);
    const QRectF laidOut = view.plotArea();
    const QStringList labels = view.axisLabels(AxisId::Bottom);
    EXPECT_LT(laidOut.width(), before.width());
    settle();
    EXPECT_EQ(counter.paints, 1);
    EXPECT_EQ(view.plotArea(), laidOut);
    EXPECT_EQ(view.axisLabels(AxisId::Bottom), labels);

    // So is a chart made narrower.
    counter.paints = 0;
    view.resize(300, 420);
    settle();
    EXPECT_EQ(counter.paints, 1);
    EXPECT_LT(view.axisLabels(AxisId::Bottom).size(), labels.size());
}

// Lap times of 40 to 70 s: the value axis writes enough labels to read a lap time off, at the window's size
// and in a low chart alike, and a line at the top of its range is drawn whole.
TEST_F(QtChartViewTest, AValueAxisWritesEnoughLabelsToReadValuesOff_Issue141)
{
    ChartDoc doc;
    ChartSeries &laps = doc.addSeries(SeriesKind::Line);
    laps.color = RgbColor(0, 0, 255);
    laps.width = 3;
    for (int lap = 1; lap <= 30; ++lap)
        laps.add(lap, lap == 1 ? 70 : 40 + lap % 7);
    view.setDoc(doc);
    settle();
    const QStringList tall = view.axisLabels(AxisId::Left);
    EXPECT_GE(tall.size(), 4) << tall.join(u' ').toStdString();
    for (const char *label : {"40", "50", "60", "70"})
        EXPECT_TRUE(tall.contains(QLatin1String(label))) << label;
    // The first lap's 70 s lies inside the plot: its line is not cut at the top.
    EXPECT_GT(pixelOf(1, 70).y(), view.plotArea().top() + 1);

    view.resize(640, 170);
    settle();
    const QStringList low = view.axisLabels(AxisId::Left);
    EXPECT_GE(low.size(), 3) << low.join(u' ').toStdString();
}

// A lap chart of a long race labels its laps: Qt Charts writes "..." for a label wider than the axis's
// length divided by the number of labels, so no more labels are set than the widest fits that way.
TEST_F(QtChartViewTest, LapLabelsOfALongRaceAreWrittenOutNotElided_Issue143)
{
    ChartDoc doc;
    doc.bottomAxis.labelStyle = AxisLabelStyle::PointLabels;
    ChartSeries &laps = doc.addSeries(SeriesKind::Line);
    laps.labels = LabelFormat::wholeNumber();
    for (int lap = 1; lap <= 1000; ++lap)
        laps.add(lap, 80 + lap % 5, ChartPoint::SeriesColor, lap);
    view.setDoc(doc);
    settle();
    const QStringList labels = view.axisLabels(AxisId::Bottom);
    ASSERT_GE(labels.size(), 4) << labels.join(u' ').toStdString();
    EXPECT_EQ(labels.first(), QStringLiteral("1"));
    const QFontMetrics metrics(view.chart()->axes(Qt::Horizontal).first()->labelsFont());
    int widest = 0;
    for (const QString &label : labels)
        widest = std::max(widest, metrics.horizontalAdvance(label));
    EXPECT_LE((labels.size() + 1) * (widest + 8), view.plotArea().width()) << labels.join(u' ').toStdString();
}

// Qt Charts keeps the measures of its last 32 texts; a layout of more texts measures each anew at every pass,
// so a big chart of a long race laid itself out ever slower. The labels of its shown axes, its titles and the
// "..." it measures stay within them. Each axis still writes enough labels to read a value off, and a value
// axis beside an axis of few lap labels writes the labels that one leaves.
TEST_F(QtChartViewTest, AWholeScreenChartLaysOutNoMoreTextsThanQtChartsKeepsMeasuresOf_Issue143)
{
    constexpr int QtChartsKeptMeasures = 32;
    struct Case
    {
        const char *name;
        int laps;
        bool lapLabels;
        bool rightAxis;
        int leastLeftLabels;
    };
    const Case cases[] = {
        {"a long race", 1300, false, false, 4},
        {"a long race with a second axis", 1300, false, true, 4},
        {"a long race with lap labels", 1300, true, false, 4},
        {"five laps with lap labels", 5, true, false, 12},
    };
    view.resize(1900, 1150);
    for (const Case &c : cases) {
        ChartDoc doc;
        doc.title = {QStringLiteral("Laptimes")};
        doc.bottomAxis.title = QStringLiteral("Lap");
        doc.leftAxis.title = QStringLiteral("Laptime");
        doc.rightAxis.title = QStringLiteral("Track temperature");
        if (c.lapLabels)
            doc.bottomAxis.labelStyle = AxisLabelStyle::PointLabels;
        ChartSeries &laps = doc.addSeries(SeriesKind::Line);
        laps.labels = LabelFormat::wholeNumber();
        for (int lap = 1; lap <= c.laps; ++lap)
            laps.add(lap, 40.3 + lap % 7 * 0.6, ChartPoint::SeriesColor, lap);
        if (c.rightAxis) {
            ChartSeries &temperature = doc.addSeries(SeriesKind::Line);
            temperature.axis = SeriesAxis::Right;
            for (int lap = 1; lap <= c.laps; ++lap)
                temperature.add(lap, 20 + lap % 31);
        }
        view.setDoc(doc);
        settle();
        int texts = 2; // the chart's title and "..."
        for (AxisId id : {AxisId::Left, AxisId::Right, AxisId::Bottom}) {
            if (id == AxisId::Right && !c.rightAxis)
                continue;
            const QStringList labels = view.axisLabels(id);
            EXPECT_GE(labels.size(), id == AxisId::Left ? c.leastLeftLabels : std::min(c.laps, 4))
                << c.name << ": " << labels.join(u' ').toStdString();
            texts += labels.size() + 1;
        }
        EXPECT_LE(texts, QtChartsKeptMeasures) << c.name;
    }
}

TEST_F(QtChartViewTest, PrintsOnePageWithinItsMargins)
{
    ChartDoc doc;
    doc.title = QStringList{"Lap Times"};
    doc.addSeries(SeriesKind::Line).add(1, 80);
    view.setDoc(doc);
    settle();

    QTemporaryDir dir;
    const QString path = dir.filePath("chart.pdf");
    ScriptedDialogs dialogs;
    const DialogsScope scope(dialogs);
    PrintService printing(PdfPrinter());
    dialogs.queuePrinter(PrintToPdfFile(path, QPageSize::A4, QPageLayout::Landscape));
    ASSERT_TRUE(printing.print({"Lap Times", dir.path(), {}, "Chart.Print"},
                               [this](PrintJob &job) { view.printPage(job, QMarginsF(24, 15, 24, 15)); }));
    const QList<PdfPage> pages = ReadPdfPages(path);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_NEAR(pages[0].size.width(), 842, 1);
    const QRectF inked = pages[0].inked();
    ASSERT_FALSE(inked.isEmpty()); // the title and the axis labels
    const QRectF area = printing.printer().pageLayout().paintRect(QPageLayout::Point);
    EXPECT_GE(inked.left(), area.left() + area.width() * 0.24 - 0.5);
    EXPECT_LE(inked.right(), area.right() - area.width() * 0.24 + 0.5);
    EXPECT_GE(inked.top(), area.top() + area.height() * 0.15 - 0.5);
    EXPECT_LE(inked.bottom(), area.bottom() - area.height() * 0.15 + 0.5);
}

TEST_F(QtChartViewTest, CopiesItsDataAndShowsItsHint)
{
    ChartDoc doc;
    ChartSeries &series = doc.addSeries(SeriesKind::Line);
    series.title = "7";
    series.add(1, 80.5);
    doc.hint = "#7 (1,80.5)";
    view.setDoc(doc);
    view.copyData(1);
    EXPECT_EQ(QApplication::clipboard()->text(), ChartDataText(doc, 1));
    EXPECT_EQ(view.toolTip(), "#7 (1,80.5)");
}
