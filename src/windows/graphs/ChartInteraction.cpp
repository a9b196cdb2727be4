/*
 * Turns clicks, wheel steps and typed answers into changes of a chart's looks and axis ranges.
 * Highlighting keeps no flag of its own: a series counts as highlighted while its width is four
 * times the window's line width, so code that sets widths also decides what Shift-clicking does
 * next. The axis prompts read the range in effect before changing anything, as their default
 * answers and later comparisons rely on it. Bottom axis times are fractions of a day, while the
 * time range prompts keep seconds.
 */
#include "windows/graphs/ChartInteraction.h"

#include "common/DateTimeValue.h"
#include "common/NumberText.h"
#include "common/Saturate.h"
#include "common/TimeText.h"
#include "platform/Dialogs.h"
#include "platform/FormatSettings.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "storage/DbConnection.h"
#include "storage/DbCursor.h"
#include "storage/DbTable.h"
#include "windows/graphs/GraphMenuActions.h"
#include "windows/graphs/GraphWindowState.h"
#include "windows/graphs/RefreshChart.h"
#include "windows/graphs/ToggleChartMenuItem.h"

#include <QAction>
#include <cmath>
#include <stdexcept>

namespace {

int times(int factor, int value)
{
    // Multiplied as double, so a large width saturates in the conversion instead of overflowing an
    // int.
    return SaturatingTrunc<int>(double(factor) * value);
}

// Finds the live car named by the start of the series title, or null when there is none. The
// pointer reaches into LiveCompetitors and must not be kept across changes of that list.
const TCompetitorInfo *carOf(const ChartSeries &series)
{
    const qint32 index = FindCompetitor(SeriesCarNumber(series.title));
    return index >= 0 ? &LiveCompetitors[index] : nullptr;
}

int carPointSize(const GraphWindowState &window, const TCompetitorInfo *car)
{
    // A negative GraphSize means the car has no size of its own; 0 is a size and is used.
    return car && car->GraphSize >= 0 ? car->GraphSize : window.GraphPointSize;
}

// A point's value as the hint writes it: at most three decimals, or a clock time for a time axis.
QString valueText(double value, bool dayFraction)
{
    if (dayFraction)
        return DayFractionText(value, QStringLiteral("h:mm:ss"));
    // Rounds to thousandths first: 91.23456 becomes 91235 / 1000, written as 91.235.
    return AxisValueText(std::round(value * 1000) / 1000);
}

// A time of day typed as a time text; empty and all-zero texts are 0, other texts that read as no time are
// no answer.
std::optional<double> readSeconds(const QString &text)
{
    // A result of 0 is ambiguous, so the characters decide: "0:00" is a real zero, while a letter
    // or a nonzero digit shows that the text was not understood.
    const double seconds = TimeTextToSeconds(text);
    if (seconds != 0)
        return seconds;
    const QString trimmed = text.trimmed();
    for (QChar c : trimmed) {
        if (c.isDigit() && c != u'0')
            return std::nullopt;
        if (c.isLetter())
            return std::nullopt;
    }
    return 0.0;
}

// Both ends fixed where the axis shows them now: what switching its whole-axis automatic off does.
void fixShownRange(ChartDoc &chart, AxisId id)
{
    const AxisRange shown = EffectiveRange(chart, id);
    chart.axis(id).setMinMax(shown.minimum, shown.maximum);
}

// How the left axis prompts word themselves for the chart shown: the first box asks for the minimum when
// the leader is on top of a gap chart (its values grow downward).
struct LeftAxisWords
{
    QString name;
    bool minimumFirst = false;
    bool greaterFirst = true; // the first prompt's bound sign: (>min) or (<max)
};

LeftAxisWords leftAxisWords(const GraphWindowState &window)
{
    // The gap chart is tested first, so its wording wins over the others. The speed wording needs
    // both lap time analysis and the speed option; everything else is worded as lap times.
    if (window.checked("mnuGapAnalysis"))
        return {QStringLiteral("Gap"), window.checked("mnuLeaderOnTop"), false};
    if (window.checked("mnuLapTimeAnalysis") && window.checked("mnuGraphAsSpeed"))
        return {QStringLiteral("Speed"), false, true};
    return {QStringLiteral("LapTime"), false, true};
}

} // namespace

QString AxisValueText(double value)
{
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 is written as 0.3, not
    // 0.30000000000000004.
    QString text = QString::number(value, 'g', 15);
    text.replace(u'.', FormatSettings::decimalSeparator());
    return text;
}

QString SeriesCarNumber(const QString &title)
{
    // Takes what stands before the first dash: "12-Lap" gives "12", and a title without a dash is
    // returned whole, trimmed.
    return title.section(u'-', 0, 0).trimmed();
}

bool IsHighlighted(const GraphWindowState &window, int series)
{
    // With a line width of 2, a series of width 8 counts as highlighted. The index is not checked
    // here, so the caller must pass a valid one.
    return window.chart.series(series).width == times(4, window.GraphLineWidth);
}

void NormalLooks(GraphWindowState &window)
{
    for (int i = 0; i < window.chart.seriesCount(); ++i) {
        ChartSeries &series = window.chart.series(i);
        const TCompetitorInfo *car = carOf(series);
        // Series of width 1 or less keep their width. For the rest the car's own width comes
        // first, then the title decides: with a line width of 2, "12-A" gets 4, while "12-Lap" and
        // "12" get 2.
        if (series.width > 1) {
            if (car && car->GraphWidth >= 0)
                series.width = car->GraphWidth;
            else if (series.title.contains(u'-') && !series.title.contains(QLatin1String("-Lap")))
                series.width = times(2, window.GraphLineWidth);
            else
                series.width = window.GraphLineWidth;
        }
        if (series.kind == SeriesKind::Line)
            series.pointSize = carPointSize(window, car);
    }
}

void Highlight(GraphWindowState &window, int series, const QString &hint)
{
    ChartSeries &chosen = window.chart.series(series);
    chosen.width = times(4, window.GraphLineWidth);
    if (chosen.kind == SeriesKind::Line)
        chosen.pointSize = times(2, window.GraphPointSize);
    // One title is kept, so after several Shift clicks it names the series highlighted last,
    // though the earlier ones stay wide.
    window.HighlightedSeries = chosen.title;
    window.chart.hint = hint;
}

void Unhighlight(GraphWindowState &window, int series)
{
    ChartSeries &chosen = window.chart.series(series);
    chosen.width = window.GraphLineWidth;
    if (chosen.kind == SeriesKind::Line)
        chosen.pointSize = carPointSize(window, carOf(chosen));
    window.HighlightedSeries.clear();
    window.chart.hint.clear();
}

namespace {

// A plain click highlights the one series; Shift toggles it. True when the series ends highlighted.
bool clickHighlight(GraphWindowState &window, int series, bool shift, const QString &hint)
{
    if (shift && IsHighlighted(window, series)) {
        Unhighlight(window, series);
        return false;
    }
    // A plain click first resets all series, which also undoes earlier Shift highlights; it never
    // switches the clicked series off.
    if (!shift)
        NormalLooks(window);
    Highlight(window, series, hint);
    return true;
}

} // namespace

void ClickSeries(GraphWindowState &window, int series, int point, bool shift)
{
    if (series < 0 || series >= window.chart.seriesCount())
        return;
    const ChartSeries &clicked = window.chart.series(series);
    QString hint = u'#' + clicked.title;
    // A point index outside the series, such as -1, leaves the hint with the title alone;
    // otherwise it reads like "#12 (5,91.235)".
    if (point >= 0 && point < clicked.count()) {
        const ChartPoint &at = clicked.points[point];
        hint +=
            QStringLiteral(" (") + valueText(at.x, clicked.xDateTime) + u',' + valueText(at.y, false) + u')';
    }
    clickHighlight(window, series, shift, hint);
}

bool ClickLegend(GraphWindowState &window, int series, Qt::MouseButton button,
                 Qt::KeyboardModifiers modifiers)
{
    // With Ctrl held nothing is highlighted and the result is true; every other path returns
    // false.
    if (modifiers & Qt::ControlModifier)
        return true;
    // A click beside every entry names no series: nothing happens.
    if (window.chart.seriesCount() <= 1 || series < 0 || series >= window.chart.seriesCount())
        return false;
    const bool highlighted = clickHighlight(window, series, modifiers & Qt::ShiftModifier,
                                            u'#' + window.chart.series(series).title);
    // A Shift click that switched the highlight off asks for no car popup, even with the right
    // button.
    if (highlighted && button == Qt::RightButton)
        window.carPopupNext = true;
    return false;
}

void BottomAxisPrompts(GraphWindowState &window)
{
    ChartDoc &chart = window.chart;
    // Read before the axis is made automatic, so that the prompts offer the range the user was
    // looking at.
    const AxisRange shown = EffectiveRange(chart, AxisId::Bottom);
    chart.bottomAxis.setAutomatic(true);

    const bool laps = window.checked("mnuVsLap");
    const QString what = laps ? QStringLiteral("Lap") : QStringLiteral("Time");
    // Lap numbers are shown as they are. Times are day fractions on the axis and time texts in the
    // box: 0.5 is written as the text for 43200 seconds, and the reader below divides by
    // SecondsPerDay to get back.
    const auto text = [laps](double value) {
        return laps ? AxisValueText(value) : SecondsToTimeText(value * SecondsPerDay, false, 3);
    };
    const auto read = [laps](const QString &answer) -> std::optional<double> {
        if (laps)
            return ReadDecimal(answer);
        const std::optional<double> seconds = readSeconds(answer);
        return seconds ? std::optional<double>(*seconds / SecondsPerDay) : std::nullopt;
    };

    const QString minimumCaption = QStringLiteral("Minimum %1 to Display").arg(what);
    const std::optional<double> minimum = read(Dialogs::current().inputBox(
        minimumCaption, minimumCaption + QStringLiteral(" (<") + text(shown.maximum) + u')',
        text(shown.minimum)));
    // An answer that does not read ends the prompts here, with the axis already automatic and the
    // scale lock untouched.
    if (!minimum)
        return;
    const QString maximumCaption = QStringLiteral("Maximum %1 to Display").arg(what);
    const std::optional<double> maximum = read(Dialogs::current().inputBox(
        maximumCaption, maximumCaption + QStringLiteral(" (>") + text(*minimum) + u')', text(shown.maximum)));
    if (!maximum)
        return;

    const auto lockScale = [&window](bool locked) {
        window.menu.setChecked(QStringLiteral("mnuLockScale"), locked);
    };
    // A minimum of 0, or one beyond the shown maximum, returns the axis to automatic and unlocks
    // the scale.
    if (*minimum == 0 || *minimum > shown.maximum) {
        chart.bottomAxis.setAutomatic(true);
        lockScale(false);
    } else {
        lockScale(true);
        // Both shown ends are fixed first, so that only the minimum moves. If the chart refuses
        // it, the maximum is not applied either.
        chart.bottomAxis.setMinMax(shown.minimum, shown.maximum);
        if (!chart.setAxisMinimum(AxisId::Bottom, *minimum))
            return;
    }
    // Runs last and so settles the lock. With 0 to 50 shown, answers 10 and 40 give 10 to 40, but
    // 10 and 60 make the whole axis automatic, dropping the minimum just set.
    if (*maximum == 0 || *maximum > shown.maximum) {
        chart.bottomAxis.setAutomatic(true);
        lockScale(false);
    } else {
        lockScale(true);
        // The axis is automatic here only when the minimum was reset above; otherwise the new
        // minimum is already in place and must not be overwritten by the shown one.
        if (chart.bottomAxis.automatic())
            chart.bottomAxis.setMinMax(shown.minimum, shown.maximum);
        chart.setAxisMaximum(AxisId::Bottom, *maximum);
    }
}

void SetMinMax(GraphWindowState &window, QAction *sender)
{
    ChartDoc &chart = window.chart;
    const AxisRange shown = EffectiveRange(chart, AxisId::Left);
    const LeftAxisWords words = leftAxisWords(window);

    const QString maximumCaption = QStringLiteral("Maximum %1 to Display").arg(words.name);
    const QString minimumCaption = QStringLiteral("Minimum %1 to Display").arg(words.name);
    const QString reset = QStringLiteral("), 0 to reset.");
    const QString maximumBound =
        words.greaterFirst ? u" (>" + AxisValueText(shown.minimum) : u" (<" + AxisValueText(shown.maximum);
    const QString minimumBound =
        words.greaterFirst ? u" (<" + AxisValueText(shown.maximum) : u" (>" + AxisValueText(shown.minimum);
    // The first box is always the maximum's caption; with the leader on top its answer is the minimum.
    const std::optional<double> first = ReadDecimal(
        Dialogs::current().inputBox(maximumCaption, maximumCaption + maximumBound + reset,
                                    AxisValueText(words.minimumFirst ? shown.minimum : shown.maximum)));
    // Both answers are read before the axis is touched, so giving up at either prompt leaves the
    // chart as it was.
    if (!first)
        return;
    const std::optional<double> second = ReadDecimal(
        Dialogs::current().inputBox(minimumCaption, minimumCaption + minimumBound + reset,
                                    AxisValueText(words.minimumFirst ? shown.maximum : shown.minimum)));
    if (!second)
        return;
    // With the leader on top the first box held the minimum, so the answers are swapped back here.
    const double maximum = words.minimumFirst ? *second : *first;
    const double minimum = words.minimumFirst ? *first : *second;

    ChartAxis &left = chart.leftAxis;
    if (maximum == 0) {
        left.setAutoMaximum(true);
    } else {
        fixShownRange(chart, AxisId::Left);
        if (!chart.setAxisMaximum(AxisId::Left, maximum))
            return;
    }
    // The range is read again because the maximum may just have moved. If the formerly shown
    // minimum lies above it, the minimum becomes automatic whatever was typed.
    if (minimum == 0 || shown.minimum > EffectiveRange(chart, AxisId::Left).maximum) {
        left.setAutoMinimum(true);
    } else {
        fixShownRange(chart, AxisId::Left);
        if (!chart.setAxisMinimum(AxisId::Left, minimum))
            return;
    }
    RefreshChart(window, sender ? RefreshSender::MenuItem : RefreshSender::None);
}

void TimeRangePrompts(GraphWindowState &window, QAction *sender)
{
    const QString caption = QStringLiteral("Time Range to Graph");
    // Changes the end in place, and only for an answer that reads; otherwise the old end stays and
    // the next prompt still comes. An empty answer counts as 0.
    const auto askEnd = [&](double &end, const QString &prompt) {
        const std::optional<double> seconds =
            readSeconds(Dialogs::current().inputBox(caption, prompt, SecondsToTimeText(end, false, 3)));
        if (seconds)
            end = *seconds;
    };
    askEnd(window.TimeRangeStart, QStringLiteral("Enter minimum Time Of Day to graph"));
    askEnd(window.TimeRangeEnd, QStringLiteral("Enter maximum Time Of Day to graph"));
    ToggleChartMenuItem(window, sender);
}

AxisRange ShiftWheelZoom(const AxisRange &range, double axisStart, double axisLength, double mouseY,
                         int delta)
{
    // Written as a negated comparison so that a length that is not a number is turned away along
    // with zero, before the divisions below.
    if (delta == 0 || !(axisLength > 0))
        return range;
    const double fromTop = mouseY - axisStart;
    const double fromBottom = axisLength - fromTop;
    const double span = range.span();
    const double sign = delta > 0 ? -1 : 1;
    AxisRange zoomed = range;
    // Each end moves by up to a tenth of the span, in proportion to the mouse's distance from it.
    // For 0 to 100 on a 200 pixel axis with the mouse in the middle, a positive delta gives 5 to
    // 95 and a negative one -5 to 105. Within a tenth of the axis length from an end, that end
    // stays put.
    if (fromTop > 0.1 * axisLength)
        zoomed.maximum += sign * fromTop / axisLength * span / 10;
    if (fromBottom > 0.1 * axisLength)
        zoomed.minimum -= sign * fromBottom / axisLength * span / 10;
    return zoomed;
}

void ApplyZoom(GraphWindowState &window, AxisId axis, double minimum, double maximum)
{
    // The two ends may come in either order, as from a drag upward or downward.
    window.chart.axis(axis).setMinMax(std::min(minimum, maximum), std::max(minimum, maximum));
    if (window.checked("mnuTelemetry"))
        window.menu.setChecked(QStringLiteral("mnuPause"));
}

void PreparePopup(GraphWindowState &window)
{
    QAction *sections = window.menu.item(QStringLiteral("mnuSelectSection"));
    const bool wanted = window.checked("mnuSectionAnalysis") || window.checked("mnuTowAnalysis") ||
                        window.checked("mnuP2PUsedPerSection") || window.checked("mnuPassesPerSection");
    sections->setVisible(wanted);
    sections->setEnabled(wanted);
    // The section items are added only for the four charts that use them.
    if (wanted)
        AddSectionItems(window, 2, SectionNames::SkipTaken);
}

void AddTelemetryTest(GraphWindowState &window)
{
    if (window.chart.seriesCount() > 0)
        return;
    // The database source may be unset, return null or give a closed connection; in each case the
    // chart stays empty.
    DbConnection *database = window.sessionDatabase ? window.sessionDatabase() : nullptr;
    if (!database || !database->isOpen())
        return;
    DbCursor rows = database->table(u"Telemetry").cursor();
    // Thrown before the series is added, so a failed read leaves no empty series behind.
    if (!rows.open())
        throw std::runtime_error(rows.lastError().toStdString());

    ChartSeries &series = window.chart.addSeries(SeriesKind::Line);
    series.title = QStringLiteral("Telemetry Test");
    series.pointsVisible = true;
    series.pointSize = window.GraphPointSize;
    series.width = window.GraphLineWidth;
    series.axis = SeriesAxis::Left;
    // Rows are placed at x = 0, 1, 2 and so on; the time of day goes only into the label. A value
    // of 43200000 milliseconds becomes 0.5 of a day, written as 12:00:00.
    series.labels = LabelFormat::clockText(QStringLiteral("h:mm:ss"));
    // The table's times of day are milliseconds; the labels write them as clock times.
    for (int x = 0; !rows.eof(); rows.next(), ++x)
        series.add(x, rows.value(u"Distance").toDouble(), ChartPoint::SeriesColor,
                   rows.value(u"TOD").toDouble() / (SecondsPerDay * 1000));
}
