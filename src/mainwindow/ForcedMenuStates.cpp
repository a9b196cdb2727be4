/*
 * Holds the table of forced menu states and the loop that lays them on a menu. Each row names an
 * item and gives a value, or Keep, for its visibility, enabling and check mark; the small helpers
 * build the usual combinations. The loop finds each item by name and sets only what its row gives,
 * with the item's signals blocked. It has to run after the settings are restored, or the restored
 * values would replace the forced ones.
 */
#include "mainwindow/ForcedMenuStates.h"

#include "mainwindow/MainMenu.h"

#include <QAction>
#include <QSignalBlocker>

namespace {

// An empty optional: the item keeps whatever it has for that property.
constexpr std::nullopt_t Keep = std::nullopt;

// The check mark is kept, since hiding an item does not clear it. An option that must also be off
// needs hiddenDisabledUnchecked.
ForcedMenuState hiddenAndDisabled(const QString &name)
{
    return {name, false, false, Keep};
}

ForcedMenuState hiddenDisabledUnchecked(const QString &name)
{
    return {name, false, false, false};
}

// Makes the item available but leaves its check mark as restored, so the user's choice survives.
ForcedMenuState shownAndEnabled(const QString &name)
{
    return {name, true, true, Keep};
}

} // namespace

const QList<ForcedMenuState> &ForcedMenuStates()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid for callers.
    static const QList<ForcedMenuState> states = {
        // A layout still shows the stint report.
        hiddenAndDisabled(QStringLiteral("mnuStintReport")),
        // Test items; the input pass always runs on the main thread.
        {QStringLiteral("mnuTest"), false, Keep, Keep},
        {QStringLiteral("mnuOpenAllPopups"), false, Keep, Keep},
        {QStringLiteral("mnuDisplayRenderTimes"), false, Keep, false},
        hiddenDisabledUnchecked(QStringLiteral("mnuUseThread")),
        shownAndEnabled(QStringLiteral("mnuOdranBridge")),
        shownAndEnabled(QStringLiteral("mnuSortByQRankPlus")),
        hiddenDisabledUnchecked(QStringLiteral("mnuResetFlagTimesonFirstFlag")),
        shownAndEnabled(QStringLiteral("mnuValidateTimelines")),
        shownAndEnabled(QStringLiteral("mnuTelemetry")),
        shownAndEnabled(QStringLiteral("mnuMonitorSteering")),
        {QStringLiteral("mnuTelemetryPopup"), true, Keep, Keep},
        {QStringLiteral("mnuLogTelemetry"), true, Keep, Keep},
        {QStringLiteral("mnuCombineQ"), true, true, true},
        hiddenDisabledUnchecked(QStringLiteral("mnuCalculateQRollingLapAverage")),
        hiddenDisabledUnchecked(QStringLiteral("mnuUpdateElapsedTime")),
        hiddenDisabledUnchecked(QStringLiteral("mnuMonitorDataFeed")),
        hiddenDisabledUnchecked(QStringLiteral("mnuMergePitLane")),
        hiddenAndDisabled(QStringLiteral("mnuStartAudit")),
        hiddenAndDisabled(QStringLiteral("mnuUploadLogfile")),
        hiddenAndDisabled(QStringLiteral("mnuLineAudit")),
        hiddenAndDisabled(QStringLiteral("mnuTrackStatus")),
        hiddenAndDisabled(QStringLiteral("mnuAccLoop")),
        hiddenAndDisabled(QStringLiteral("mnuvsCarBestLap")),
        hiddenAndDisabled(QStringLiteral("mnuRestartAnalysis")),
        {QStringLiteral("mnuVsCarBestSplits"), Keep, false, Keep},
        shownAndEnabled(QStringLiteral("mnuLineChart")),
        {QStringLiteral("mnuLoadTemplate"), Keep, Keep, false},
        // Docking always starts locked and the database always written.
        {QStringLiteral("mnuDisableDocking"), Keep, Keep, true},
        {QStringLiteral("mnuDisableDB"), Keep, Keep, false},
        {QStringLiteral("mnuExcludeOtherClasses"), false, Keep, false},
        {QStringLiteral("mnuLiveSectionsExcludeOtherClasses"), false, Keep, false},
        {QStringLiteral("mnuLiveSectionClasses"), false, Keep, Keep},
        hiddenAndDisabled(QStringLiteral("mnuDriverPerformanceReport")),
        hiddenAndDisabled(QStringLiteral("mnuDriveTimes")),
        hiddenAndDisabled(QStringLiteral("mnuPitLaneMonitor")),
        hiddenAndDisabled(QStringLiteral("mnuUrvoWebSocket")),
    };
    return states;
}

// For example, the mnuCombineQ row shows, enables and checks its item, while the
// mnuVsCarBestSplits row only disables its item and leaves the other two properties alone. Rows
// apply in list order, so for a name given twice the later row wins.
void ApplyForcedMenuStates(const MainMenu &menu, const QList<ForcedMenuState> &states)
{
    for (const ForcedMenuState &state : states) {
        QAction *action = menu.action(state.name);
        if (!action)
            continue;
        // A changed check mark emits toggled, which would run a handler such as the one
        // FeedActions binds to "Disable DB". Code that keeps its own copy of an option is not told
        // either and has to read the action. The block ends with each pass of the loop.
        const QSignalBlocker blocker(action);
        // This asks whether the row holds a value, not whether the value is true: a row with false
        // enters here and hides the item.
        if (state.visible)
            action->setVisible(*state.visible);
        if (state.enabled)
            action->setEnabled(*state.enabled);
        // A check state has a meaning only on a checkable item; others are left untouched.
        if (state.checked && action->isCheckable())
            action->setChecked(*state.checked);
    }
}
