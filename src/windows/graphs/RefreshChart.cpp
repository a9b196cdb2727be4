/*
 * Brings one graph window's chart up to date: it decides whether to refresh at all, settles the
 * car list, runs the first builder row that applies, then the checked overlays, and passes the
 * chart to the window's draw callback. Builders take their series by position from the build's
 * counter, so the series beyond it are left over from an earlier refresh and are cut off. The name
 * of the running step is kept outside the try block, which lets a failure be reported under the
 * step that threw.
 */
#include "windows/graphs/RefreshChart.h"

#include "platform/TextLog.h"
#include "session/DisplayView.h"
#include "windows/graphs/CarListCommands.h"
#include "windows/graphs/GraphWindowState.h"
#include "windows/graphs/LapStatusBands.h"

#include <exception>

namespace {

// Used both to write the mark and to find it again. Everything from its first occurrence on is cut
// away, so the text must not occur in a normal caption.
const QString ErrorMark = QStringLiteral(" - *** Error in ");

// The chart title while no car is chosen, by the first chart type checked.
QString noCarsTitle(const GraphWindowState &window)
{
    static const QList<QPair<QString, QString>> titles{
        {QStringLiteral("mnuGapAnalysis"), QStringLiteral("Gap Analysis - no cars selected.")},
        {QStringLiteral("mnuGapOnTrackAnalysis"),
         QStringLiteral("Gap On Track Analysis - no cars selected.")},
        {QStringLiteral("mnuGapToLeaderAnalysis"),
         QStringLiteral("Gap To Leader Analysis - no cars selected.")},
        {QStringLiteral("mnuGapToClassLeaderAnalysis"),
         QStringLiteral("Gap To Class Leader Analysis - no cars selected.")},
        {QStringLiteral("mnuLapTimeAnalysis"), QStringLiteral("Lap Time Analysis - no cars selected.")},
        {QStringLiteral("mnuLapDiffAnalysis"), QStringLiteral("Lap Diff Analysis - no cars selected.")},
        {QStringLiteral("mnuLapAnalysis"), QStringLiteral("Lap Analysis - no cars selected.")},
        {QStringLiteral("mnuTowAnalysis"), QStringLiteral("Tow Analysis - no cars selected.")},
        {QStringLiteral("mnuWeather"), QStringLiteral("Weather")},
    };
    // The order of the table decides when several items are checked: with mnuGapAnalysis and
    // mnuWeather both on, the gap title is returned.
    for (const auto &[item, title] : titles) {
        if (window.checked(item))
            return title;
    }
    return QStringLiteral("No cars selected.");
}

// "Laps - *** Error in X: detail" comes back as "Laps". A " (PAUSED)" that was appended behind the
// mark is cut off with it.
QString withoutErrorMark(const QString &caption)
{
    const qsizetype mark = caption.indexOf(ErrorMark);
    return mark < 0 ? caption : caption.left(mark);
}

void runSteps(GraphWindowState &window, GraphBuild &build, QString &step)
{
    if (window.CarList.isEmpty()) {
        window.chart.title = QStringList{noCarsTitle(window)};
    } else {
        for (const GraphBuilderRow &row : std::as_const(window.builders)) {
            if (!row.applies(window))
                continue;
            // Set before the call, because after an exception it is all that tells which builder
            // was running.
            step = row.name;
            if (row.build)
                row.build(build);
            // The first row that applies ends the search, even when it has no build function.
            break;
        }
    }
    // Also reached with an empty car list, so overlays can be drawn without a car.
    if (!window.checked(QStringLiteral("mnuvsTimeOfDay")))
        return;
    for (const GraphOverlayRow &row : std::as_const(window.overlays)) {
        if (!row.build || !window.checked(row.item))
            continue;
        step = row.name;
        row.build(build);
    }
}

void reportFailure(GraphWindowState &window, const QString &step, const QString &detail)
{
    LogFile().writeError(step, detail);
    // The old mark is removed first, so repeated failures replace it instead of lengthening the
    // caption each time.
    window.caption = withoutErrorMark(window.caption) + ErrorMark + step;
    if (!detail.isEmpty())
        window.caption += QStringLiteral(": ") + detail;
}

} // namespace

void MarkPaused(QString &caption)
{
    if (!caption.contains(QStringLiteral("PAUSED")))
        caption += QStringLiteral(" (PAUSED)");
}

void RefreshChart(GraphWindowState &window, RefreshSender sender)
{
    if (!window.isShown())
        return;
    // Returns before the points are released or a builder runs, so the chart keeps what the last
    // full refresh built.
    if (sender == RefreshSender::None && window.checked(QStringLiteral("mnuPause"))) {
        MarkPaused(window.caption);
        return;
    }

    // The build and the draw follow each other without a paint in between.
    if (window.releasePoints)
        window.releasePoints();
    GraphBuild build{window, window.chart};
    // A custom list is kept only while it holds cars; an empty one is filled from the menu's
    // choice like any other.
    if (!window.checked(QStringLiteral("mnuCustomCarList")) || window.CarList.isEmpty()) {
        window.CarList = ChosenCars(window.menu);
        build.loop = int(DisplayCompetitors.size());
    }

    // A step that fails still leaves a chart without stale series, drawn once, and says which step failed
    // in the log and the caption; the next refresh that ends normally takes the caption's mark away.
    QString step;
    try {
        runSteps(window, build, step);
        window.caption = withoutErrorMark(window.caption);
    } catch (const std::exception &error) {
        reportFailure(window, step, QString::fromLocal8Bit(error.what()));
    } catch (...) {
        reportFailure(window, step, {});
    }

    // Reached after a failure too. The counter then stands where the failed builder left it, so
    // the series it had already taken stay and later ones go.
    window.lapProgress.endRefresh();
    window.chart.truncateSeries(build.counter);
    UpdateLapStatusBands(window);
    if (window.draw)
        window.draw(window.chart);
}
