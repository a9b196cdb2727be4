/*
 * Carries out menu commands that reach across the main window: recomputing the session's derived
 * figures, hiding the track map or a live sections column, and switching the theme. The handlers
 * read their menu items or the last grid click when they run and write the outcome into shared
 * globals or straight into widgets. A refresh finishes its calculations before it announces the
 * scoreboard change, so listeners draw from the new figures.
 */
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/MainMenu.h"
#include "mainwindow/TfrmMain.h"
#include "mainwindow/Theme.h"
#include "mainwindow/results/ResultsColumns.h"
#include "platform/Dialogs.h"
#include "session/BestTimeOrders.h"
#include "session/ColorPalette.h"
#include "session/CompetitorOrder.h"
#include "session/GapOnTrack.h"
#include "session/LapValidation.h"
#include "session/LastLapOrder.h"
#include "session/ModelGlobals.h"
#include "session/RunningOrder.h"
#include "session/SectionRanks.h"
#include "ui/grid/CellStyle.h"
#include "ui/grid/TextMetrics.h"
#include "ui/widgets/FormLayout.h"
#include "ui/widgets/StringGridView.h"

#include <QAction>
#include <QTableView>

namespace {

constexpr int GraphColorCount = 99;

} // namespace

void TfrmMain::refreshGrids(bool all)
{
    // The && keeps the question from appearing when no refresh function is set.
    if (RefreshOdranAll && Dialogs::current().confirm(QStringLiteral("Get Session data from Odran?")))
        RefreshOdranAll();
    // Each step stands alone: a failing one leaves the others to bring the display as far as they can.
    for (void (*step)() :
         {+[] { UpdateClassRank(); }, +[] { BuildRunningOrder(); }, +[] { SortByOverallBestTime(); },
          +[] { ValidateLaps(); }, +[] { RecalculateAllSectionStats(); }, +[] { SortByLastLapTime(); }}) {
        try {
            step();
        } catch (const std::exception &) {
        }
    }
    // Looked up after the steps and before the notice, so the redraw that the notice starts
    // already finds the new index.
    BiggestMoverIndex = FindBiggestMover();
    Q_EMIT DisplayNotice::program().changed(DisplayChange::Scoreboard);
    if (all) {
        FitResultsColumnsToTexts(resultsModel(), FontTextMetrics(sgdSessionResults->font()));
        KeepFormOnDesktop(this);
    }
}

void TfrmMain::mnuHideTrackmapClick()
{
    if (auto *panel = findChild<QWidget *>(QStringLiteral("pnlTrackMap")))
        panel->setVisible(!isChecked(QStringLiteral("mnuHideTrackmap")));
}

void TfrmMain::mnuHideColumnClick()
{
    // Width 0 hides the column but keeps its place in the grid. The name test is needed because
    // the last click may have been in another grid, such as the results.
    if (SelectedColumn >= 0 && PopupGrid && PopupGrid->objectName() == u"sgdLiveSections")
        PopupGrid->setColumnWidth(SelectedColumn, 0);
}

void TfrmMain::toggleOdranBridge()
{
    if (QWidget *bridge = programWindow(QStringLiteral("frmOdranModule")))
        bridge->show();
}

void TfrmMain::applyTheme()
{
    const bool dark = isChecked(QStringLiteral("mnuDarkTheme"));
    ApplyTheme(dark);
    const ThemeColors colors = ThemeColorsFor(dark);
    // The window's own colour too: one restored or chosen for it would otherwise hide the theme's.
    QPalette own = palette();
    own.setColor(QPalette::Window, ToQColor(colors.window));
    setPalette(own);
    ShadedRowColor = colors.shadedRow;
    TitleColor = colors.title;
    // Chart colours are made anew, so switching back and forth never brightens them twice.
    BuildColorPalette(GraphColorCount);
    // Works in place on the palette just built; a value of 0 or less leaves those colours as they
    // are.
    if (colors.graphBrighten > 0)
        for (int32_t &color : GraphColors)
            color = BrightenColorByPercent(color, colors.graphBrighten);
}
