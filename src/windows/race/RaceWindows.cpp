/*
 * Registers the race windows' classes by name and looks after the line chart's separate running
 * order. That window is held in one static QPointer shared by the open and rebuild functions. The
 * pointer turns null when the window is destroyed, so the next open builds the window afresh,
 * while a rebuild does nothing until then.
 */
#include "windows/race/RaceWindows.h"

#include "mainwindow/TfrmMain.h"
#include "mainwindow/frame/AnalysisWindow.h"
#include "windows/race/TfrmCustomWindow.h"
#include "windows/race/TfrmLegend.h"
#include "windows/race/TfrmLinearMap.h"
#include "windows/race/TfrmRunningOrder.h"
#include "windows/race/TfrmTimeLineAudit.h"

#include <QAction>
#include <QPointer>

namespace {

constexpr TColor LineChartColor = 0x800080; // purple

QPointer<TfrmRunningOrder> &lineChartRunningOrder()
{
    static QPointer<TfrmRunningOrder> window;
    return window;
}

} // namespace

void InstallRaceWindows()
{
    AnalysisWindowRoutines<TfrmRunningOrder>(QStringLiteral("frmRunningOrder"));
    AnalysisWindowRoutines<TfrmTimeLineAudit>(QStringLiteral("frmTimeLineAudit"));
    AnalysisWindowRoutines<TfrmCustomWindow>(QStringLiteral("frmCustomWindow"));
    AnalysisWindowRoutines<TfrmLinearMap>(QStringLiteral("frmLinearMap"));
    AnalysisWindowRoutines<TfrmLegend>(QStringLiteral("frmLegend"));
}

TfrmRunningOrder *OpenLineChartRunningOrder(TfrmMain &main)
{
    QPointer<TfrmRunningOrder> &window = lineChartRunningOrder();
    // Menu state and colour are set only on creation, so opening the window again does not undo
    // what the user has changed since.
    if (!window) {
        window = new TfrmRunningOrder(main, QStringLiteral("LineChartRunningOrder"));
        CreateAnalysisWindow(main, window);
        // The main window frees it with the program's other windows.
        main.registerProgramWindow(window->key(), window);
        for (const char *name : {"mnuStartGrid", "mnuBlendLine"})
            window->item(QString::fromLatin1(name))->setChecked(false);
        window->toggleMenuItem(nullptr);
        window->setBaseColor(LineChartColor);
    }
    return window;
}

void RebuildLineChartRunningOrder()
{
    TfrmRunningOrder *window = lineChartRunningOrder();
    if (window && window->isVisible() && window->refreshInterval() == 0)
        window->RebuildOrder();
}
