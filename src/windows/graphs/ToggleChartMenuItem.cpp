/*
 * Turns a click in the chart popup into a consistent set of check marks and window values, then
 * redraws the chart from them. The check marks are the state the steps share, so order matters:
 * the click is taken first, the x axis is settled next, and visibility, caption and prompts read
 * the result. A prompt writes its answer into the window before the refresh. The same path runs
 * with no sender, in which case the steps tied to one clicked item drop out and only the rules
 * about the marks as a whole apply.
 */
#include "windows/graphs/ToggleChartMenuItem.h"

#include "common/FormatFixed.h"
#include "common/NumberText.h"
#include "common/Saturate.h"
#include "common/TimeText.h"
#include "platform/Dialogs.h"
#include "session/ModelGlobals.h"
#include "windows/graphs/CarListCommands.h"
#include "windows/graphs/GraphMenuActions.h"
#include "windows/graphs/GraphVisibility.h"
#include "windows/graphs/GraphWindowState.h"
#include "windows/graphs/RefreshChart.h"

#include <QAction>
#include <algorithm>
#include <cmath>

namespace {

// Used in place of any duration below 1 ms, so the telemetry time range is not left empty.
constexpr double DefaultDisplayDuration = 300000; // ms
constexpr quint32 UpdateInterval = 30000;         // ms

bool on(const GraphWindowState &window, const char *item)
{
    return window.checked(QLatin1String(item));
}

void check(GraphWindowState &window, const char *item)
{
    window.menu.setChecked(QLatin1String(item));
}

// Without a sender this is false even if the item lookup gives null, so code behind a true result
// may use the sender without testing it.
bool is(const GraphWindowState &window, const QAction *sender, const char *item)
{
    return sender && sender == window.menu.item(QLatin1String(item));
}

QString ask(const QString &title, const QString &prompt, const QString &offered)
{
    return Dialogs::current().inputBox(title, prompt, offered);
}

// The click itself: radio groups, the mark of an item that does not check itself, and the race that the
// gap analysis needs.
void takeClick(GraphWindowState &window, QAction *sender)
{
    // A clicked radio item ends up checked even if it was checked before; clicking it again cannot
    // leave its group without a choice. The new choice may have quite different values, so both
    // axes return to automatic scaling unless the user locked them.
    if (GraphMenu::isRadio(sender)) {
        sender->setChecked(true);
        if (!on(window, "mnuLockScale")) {
            window.chart.leftAxis.setAutomatic(true);
            window.chart.bottomAxis.setAutomatic(true);
        }
    } else if (!window.menu.checksItself(sender)) {
        // Items that check themselves have already changed by now, and toggling them here would
        // undo the click. After this step isChecked() means the new state for either sort, which
        // the prompts further down rely on.
        sender->setChecked(!sender->isChecked());
    }
    // Tested after the click is taken, so it also catches a click that has just chosen the gap
    // analysis. It sits in the click step, so a run without a sender leaves the chosen analysis
    // alone.
    if (on(window, "mnuGapAnalysis") && LiveSessionInfo.RunType != u"R")
        check(window, "mnuLapTimeAnalysis");
}

// An x axis the chart type can draw; one telemetry lap against the best lap.
void settleXAxis(GraphWindowState &window)
{
    const bool anyAxis = on(window, "mnuVsLap") || on(window, "mnuvsTimeOfDay") ||
                         on(window, "mnuvsElapsedTime") || on(window, "mnuvsLSP") ||
                         on(window, "mnuvsLapDistance");
    // The default has to come before the telemetry rule: telemetry with no axis checked first gets
    // "mnuVsLap" and is then moved on to "mnuvsLapDistance".
    if (!anyAxis)
        check(window, "mnuVsLap");
    if (on(window, "mnuTelemetry") && on(window, "mnuVsLap"))
        check(window, "mnuvsLapDistance");
    if (on(window, "mnuLapDiffAnalysis") || on(window, "mnuLapAnalysis"))
        check(window, "mnuvsLapDistance");
    if (on(window, "mnuTelemetry") && on(window, "mnuCompareBestLap"))
        window.TelemLaps = 1;
}

// How much the telemetry chart shows, asked when its axis item is clicked.
void askTelemetryRange(GraphWindowState &window, QAction *sender)
{
    // The clicked axis is checked here again, so asking for a new range by clicking the axis
    // already in use keeps it chosen.
    if (is(window, sender, "mnuvsLapDistance")) {
        sender->setChecked(true);
        window.TelemLaps = std::max(window.TelemLaps, 1);
        const QString answer =
            ask(QStringLiteral("Telemetry Laps to display"), QStringLiteral("Number of Laps to display"),
                QString::number(window.TelemLaps));
        // An answer that is no whole number gives 1 lap, not the number offered.
        window.TelemLaps = ReadInt32(answer).value_or(1);
    } else if (is(window, sender, "mnuvsTimeOfDay")) {
        sender->setChecked(true);
        if (window.DisplayDuration < 1)
            window.DisplayDuration = DefaultDisplayDuration;
        // The duration is held in milliseconds but offered and read in seconds: 300000 is offered
        // as the time text for 300 seconds, and an answer read as 90 seconds is stored as 90000.
        const QString answer =
            ask(QStringLiteral("Telemetry Time to display"), QStringLiteral("Seconds to display"),
                SecondsToTimeText(window.DisplayDuration / 1000, true, 0));
        window.DisplayDuration = TimeTextToSeconds(answer) * 1000;
        // Text that reads as no time at all is unreadable.
        if (!(window.DisplayDuration >= 1))
            window.DisplayDuration = DefaultDisplayDuration;
    }
}

// The first row with a checked item wins, so the order of the rows decides when several are
// checked. A row may list several items that share one caption.
void setCaption(GraphWindowState &window)
{
    static const QList<QPair<QStringList, QString>> captions{
        {{QStringLiteral("mnuGapAnalysis")}, QStringLiteral("Gap Analysis")},
        {{QStringLiteral("mnuGapOnTrackAnalysis")}, QStringLiteral("Gap On Track Analysis")},
        // Every chart type names its window: a caption left from the chart before would name another.
        {{QStringLiteral("mnuGapToLeaderAnalysis")}, QStringLiteral("Gap To Leader Analysis")},
        {{QStringLiteral("mnuGapToClassLeaderAnalysis")}, QStringLiteral("Gap To Class Leader Analysis")},
        {{QStringLiteral("mnuWeather")}, QStringLiteral("Weather")},
        {{QStringLiteral("mnuSectionAnalysis")}, QStringLiteral("Section Time Chart")},
        {{QStringLiteral("mnuAverageLaptimes")}, QStringLiteral("Average Laptimes Chart")},
        {{QStringLiteral("mnuLapTimeAnalysis")}, QStringLiteral("Laptime Chart")},
        {{QStringLiteral("mnuLapAnalysis"), QStringLiteral("mnuLapDiffAnalysis")},
         QStringLiteral("Lap Analysis")},
        {{QStringLiteral("mnuTowAnalysis")}, QStringLiteral("Tow Analysis")},
    };
    for (const auto &[items, caption] : captions) {
        if (std::any_of(items.begin(), items.end(),
                        [&](const QString &item) { return window.checked(item); })) {
            window.caption = caption;
            return;
        }
    }
}

bool sectionChart(const GraphWindowState &window)
{
    return on(window, "mnuSectionAnalysis") || on(window, "mnuTowAnalysis") ||
           on(window, "mnuP2PUsedPerSection") || on(window, "mnuPassesPerSection");
}

// The current value is shown in the prompt and offered as the answer; text that is no whole number
// leaves it unchanged.
void askWholeNumber(qint32 &value, const QString &title, const QString &prompt)
{
    const QString answer = ask(title, prompt + QString::number(value), QString::number(value));
    value = ReadInt32(answer).value_or(value);
}

// The values single items need. False when "Max Laps" got no whole number: the command ends there.
bool askItemValues(GraphWindowState &window, QAction *sender)
{
    // For items that can be switched off, the question comes only when the click switched them on.
    if (is(window, sender, "mnuvsAverageLap") && sender->isChecked()) {
        AskAverageLapTime(window);
    } else if (is(window, sender, "mnuBaseLapSpecificLap")) {
        window.BaseLapCarNumber =
            ask(QStringLiteral("Base Lap Car Number"),
                QStringLiteral("Base Lap Car Number: ") + window.BaseLapCarNumber, window.BaseLapCarNumber);
        askWholeNumber(window.BaseLapNumber, QStringLiteral("Base Lap Lap Number"),
                       QStringLiteral("Base Lap Lap Number: "));
    } else if (is(window, sender, "mnuCompareSpecificLap")) {
        askWholeNumber(window.CompareLapNumber, QStringLiteral("Compare Lap Lap Number"),
                       QStringLiteral("Compare Lap Lap Number: "));
    } else if (is(window, sender, "mnuMaxLaps") && sender->isChecked()) {
        const QString answer = ask(QStringLiteral("Laps to Graph"), QStringLiteral("Number of Laps to Graph"),
                                   QString::number(window.MaxLapsToGraph));
        const std::optional<qint32> laps = ReadInt32(answer);
        if (laps)
            window.MaxLapsToGraph = *laps;
        // The item's text is rewritten before the answer is judged, so after an unreadable answer
        // it shows the number still in force.
        sender->setText(QStringLiteral("Max Laps [%1]").arg(window.MaxLapsToGraph));
        if (!laps) {
            Dialogs::current().showError(QStringLiteral("'%1' is not a valid integer value").arg(answer));
            return false;
        }
    } else if (is(window, sender, "mnuvsSpecificCar") && sender->isChecked()) {
        window.CompareCarNumber =
            ask(QStringLiteral("Compare Car"), QStringLiteral("Compare Car"), window.CompareCarNumber)
                .trimmed();
        sender->setText(QStringLiteral("vs Car #") + window.CompareCarNumber);
    }
    return true;
}

void applyItemEffects(GraphWindowState &window, QAction *sender)
{
    // A change between time and speed puts other magnitudes on the chart, so the old scale no
    // longer fits; this rescaling applies under "Lock Scale" too, unlike the one for "mnuMaxLaps"
    // below.
    if (is(window, sender, "mnuGraphAsSpeed")) {
        window.chart.leftAxis.setAutomatic(true);
        window.chart.bottomAxis.setAutomatic(true);
    }
    if (is(window, sender, "mnuMaxLaps") && !sender->isChecked() && !on(window, "mnuLockScale"))
        window.chart.bottomAxis.setAutomatic(true);
    // The lap-behind-leader lines follow their item whenever the gap analysis is chosen.
    if (on(window, "mnuGapAnalysis")) {
        // Runs on each pass with the gap analysis chosen, not just when the lap-behind-leader item
        // is clicked, so a restored menu gets the matching "L" entry as well.
        RemoveUnusedSeries(window);
        if (on(window, "mnuLapBehindLeader"))
            window.addVirtualCar(QStringLiteral("L"));
        else
            window.removeVirtualCar(QStringLiteral("L"));
    }
    if (is(window, sender, "mnuClearAllCars"))
        ClearAllCars(window);
}

} // namespace

void AskAverageLapTime(GraphWindowState &window)
{
    // At least one tick per millisecond, which keeps the division below away from zero.
    const int ticksPerMs = std::max(LiveSessionInfo.TicksPerMs, 1);
    // A negative value is raised to 0 before the question, so it stays 0 even if the answer is
    // unreadable.
    window.UserAverageLapTime = std::max(window.UserAverageLapTime, 0);
    const QString offered =
        FormatFixed(window.UserAverageLapTime / 1000.0 / ticksPerMs, 6, LiveSessionInfo.Decimals);
    const QString answer = ask(QStringLiteral("Set Average Laptime"),
                               QStringLiteral("Average Laptime to use. Enter 0 to reset."), offered);
    const std::optional<double> seconds = ReadDecimal(answer);
    if (!seconds)
        return;
    // Seconds become ticks: at 10 ticks per millisecond, 62.5 is stored as 625000. Rounding comes
    // before the cast because the cast would cut off a product that lands just under a whole
    // number.
    const double ticks = std::nearbyint(*seconds * 1000 * ticksPerMs);
    // A result outside the 32-bit range is dropped and the old value stays, since casting it would
    // be undefined. NaN fails both comparisons and is dropped too.
    if (ticks >= std::numeric_limits<qint32>::min() && ticks <= std::numeric_limits<qint32>::max())
        window.UserAverageLapTime = qint32(ticks);
}

// The sender may be null. The popup must hold "mnuByDriver", which is used without a test.
void ToggleChartMenuItem(GraphWindowState &window, QAction *sender)
{
    window.chart.hint.clear();
    QAction *byDriver = window.menu.item(QStringLiteral("mnuByDriver"));
    byDriver->setVisible(false);
    byDriver->setEnabled(false);
    byDriver->setChecked(false);

    if (sender)
        takeClick(window, sender);
    settleXAxis(window);
    if (on(window, "mnuTelemetry"))
        askTelemetryRange(window, sender);

    // Needs the settled marks: the chart case is worked out from the menu and the session's run
    // type, and the click may just have changed the chart type.
    ApplyChartVisibility(window.menu, CurrentChartCase(window.menu, LiveSessionInfo.RunType));
    const bool weather = on(window, "mnuWeather");
    if (weather) {
        check(window, "mnuvsTimeOfDay");
        window.chart.title = QStringList{QStringLiteral("Weather")};
        window.chart.subtitle.clear();
        window.chart.leftAxis.title.clear();
        // The weather is drawn against the time of day: the bottom axis writes clock times at a step of its
        // own, not at the one-lap step a lap chart before left (a day on a time axis: no label at all).
        ChartAxis &bottom = window.chart.bottomAxis;
        bottom.title.clear();
        bottom.dateTimeFormat = QStringLiteral("h:mm:ss");
        bottom.labelAngle = 45;
        bottom.increment = 0;
        bottom.labelStyle = AxisLabelStyle::Values;
        bottom.customLabels.clear();
    }
    EnableWeatherChannels(window.menu);
    setCaption(window);
    if (sectionChart(window))
        AddSectionItems(window, 1);

    // Leaving here skips the item effects and the refresh, but the marks, visibility and caption
    // set above remain.
    if (sender && !askItemValues(window, sender))
        return;
    applyItemEffects(window, sender);
    // Has to follow setCaption, which replaces the whole caption and would wipe out an earlier
    // pause mark.
    if (on(window, "mnuPause"))
        MarkPaused(window.caption);
    if (on(window, "mnuTelemetry"))
        window.chart.clear(); // the telemetry chart draws afresh
    RefreshChart(window, sender ? RefreshSender::MenuItem : RefreshSender::None);
    // The refresh above has already drawn the weather once, so the first picture does not wait for
    // the timer's 30 seconds.
    if (weather) {
        window.tmrUpdate.setInterval(UpdateInterval);
        window.tmrUpdate.setEnabled(true);
    }
}
