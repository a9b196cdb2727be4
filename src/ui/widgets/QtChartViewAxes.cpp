#include "ui/chart/ChartData.h"
#include "ui/grid/CellStyle.h"
#include "ui/widgets/QtChartView.h"

#include <QCategoryAxis>
#include <QValueAxis>
#include <array>
#include <cmath>

// The axes: the range each shows, the ticks it has room for and the labels it writes.

namespace {

// Fewest ticks a value axis writes, so that a value can be read off between two labelled ones.
constexpr int MinimumTicks = 4;
// Pixels between two labels of a horizontal axis: Qt Charts pads each side of a label and its text's margins.
constexpr int LabelGap = 16;
// Labels the shown axes of a chart write together. Qt Charts measures each text it lays out as rich text and
// keeps its last 32 measures, for every chart of the program; it lays a chart out again at each new range.
// Laid out with more texts than it keeps, the axes measured every label anew three times a layout: a chart of
// a long race, with longer lap numbers and a wider range of lap times, took four times as long as at its
// start. The room left over is for the chart's title, the axes' titles and the "..." it measures too, and
// one text to spare.
constexpr int MeasuredLabels = 26;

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

} // namespace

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
        m_picture.ranges[int(id)] = PaddedRange(shown[int(id)], m_picture.doc.axis(id), marker, length);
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
