// The popup's option items and commands: the options they set, the caution orders they exclude from each
// other, the docking, and what the commands ask (hidden cars, class colours, gap threshold and precision,
// refresh rate).
#include "common/NumberText.h"
#include "mainwindow/DockManager.h"
#include "mainwindow/TfrmMain.h"
#include "platform/Dialogs.h"
#include "session/Classes.h"
#include "session/DisplayView.h"
#include "session/ModelSettings.h"
#include "windows/race/TfrmRunningOrder.h"

#include <QMenu>

// Changes the check state alone and ignores a name without an item. FreezeAtCrossing and
// loadOwnSettings both call optionsFromChecks afterwards, which carries the states into the
// options.
void TfrmRunningOrder::setChecked(const char *name, bool on)
{
    if (QAction *action = item(QString::fromLatin1(name)))
        action->setChecked(on);
}

// Copies the check states one way into the row, grid and paint options. The menu is the source, so
// a value set directly in one of these fields lasts until the next call. "mnuShowSpeed" feeds two
// structures, which have to agree. The gap thresholds and the precision are not check states and
// are left alone.
void TfrmRunningOrder::optionsFromChecks()
{
    m_rowOptions.hideInactive = checked("mnuHideInactive");
    m_rowOptions.excludeEmergencyCars = checked("mnuExcludeEmergencyCars");
    m_rowOptions.lastNameOnly = checked("mnuShowLastName");
    m_rowOptions.showSpeed = checked("mnuShowSpeed");
    m_rowOptions.liveRank = checked("mnuLiveRank");
    m_gridOptions.showDetails = checked("mnuShowDetails");
    m_gridOptions.showDriver = checked("mnuShowDriver");
    m_gridOptions.gap2Us = checked("mnuGap2Us");
    m_gridOptions.postPitCar = checked("mnuPostPitCar");
    m_gridOptions.showSpeed = checked("mnuShowSpeed");
    m_gridOptions.startGrid = checked("mnuStartGrid");
    m_gridOptions.restart = checked("mnuRestart");
    m_paint.highlightTeamCars = checked("mnuHighlightTeamCars");
    m_paint.highlightLeadLap = checked("mnuHighlightLeadLap");
    m_paint.shadedRows = checked("mnuShadedRows");
    paused = checked("mnuPause");
    showLastCarOnLap = checked("mnuShowLastCaronLap");
    // Checking "BlendLine" starts the list (entry 0 alone); unchecking it empties the list.
    if (!checked("mnuBlendLine"))
        m_blendList.clear();
    else if (!m_blendList.isStarted())
        m_blendList.start();
}

// Runs after a click on an item that changes the order or the layout. It settles which caution
// order may stay checked, reads the options from the result, sets the caption and colour, applies
// the chosen order and refills the grid. The three caution items are used without a null test, so
// createMenu must have run.
void TfrmRunningOrder::toggleMenuItem(QAction *sender)
{
    QAction *startGrid = item(QStringLiteral("mnuStartGrid"));
    QAction *restart = item(QStringLiteral("mnuRestart"));
    QAction *blendLine = item(QStringLiteral("mnuBlendLine"));
    if (sender == startGrid) {
        blendLine->setChecked(false);
        restart->setChecked(false);
    } else if (sender == restart) {
        blendLine->setChecked(false);
        startGrid->setChecked(false);
    } else if (sender && sender->objectName() == u"mnuAllClasses") {
        // The action's parent is the menu it was added to, which gives access to its siblings. The
        // loop checks the sender too, so its own uncheck has to come after it; "All" thereby acts
        // as a command and does not stay checked.
        if (auto *classes = qobject_cast<QMenu *>(sender->parent()))
            for (QAction *action : classes->actions())
                action->setChecked(true);
        sender->setChecked(false);
    }
    // One caution order at a time: the start grid before the restart before the blend list.
    if (startGrid->isChecked()) {
        blendLine->setChecked(false);
        restart->setChecked(false);
    } else if (restart->isChecked()) {
        blendLine->setChecked(false);
    }
    item(QStringLiteral("mnuHighlightLL"))->setVisible(false);
    item(QStringLiteral("mnuIncludeClassLeaders"))->setVisible(false);
    // Read after the exclusions, so that a blend list unchecked above is also emptied and the grid
    // options hold one caution order at most.
    optionsFromChecks();

    const RunningOrderMode mode{checked("mnuLiveRank"), startGrid->isChecked(), restart->isChecked(),
                                blendLine->isChecked(), checked("mnuExcludeOtherClasses")};
    // Made before the frozen order is cleared below, because the caption is built from it.
    const ModeCaption shown = RunningOrderModeCaption(mode, m_frozenOrder, ticksPerMs());
    setWindowTitle(shown.caption);
    if (shown.windowColor)
        m_paint.windowColor = *shown.windowColor;
    // The start grid gives up the frozen order, while the restart keeps it and hands it to
    // OrderFromCrossings. In both cases the -1 values make the Apply method search for its lap
    // again instead of reusing the one of an earlier click.
    if (mode.startGrid) {
        m_frozenOrder.clear();
        m_orderFreezeLap = m_orderFreezeLine = -1;
        ApplyStartGrid();
    } else if (mode.restart) {
        m_orderFreezeLap = m_orderFreezeLine = -1;
        ApplyRestart();
    }
    UpdateTitles();
    RebuildOrder();
    FillGrid();
    m_main.neighbours().configurationEditor->tabF9Show();
}

// Serves both dock items. The sender unchecks the other one first, and the place then follows from
// the states that remain. With both off, the window floats only if it stood at one of these two
// edges; a window docked elsewhere stays there. Without a manager just the checks change.
void TfrmRunningOrder::DocktoMain(QAction *sender)
{
    QAction *toMain = item(QStringLiteral("mnuDocktoMain"));
    QAction *toResults = item(QStringLiteral("mnuDocktoResults"));
    if (sender == toMain)
        toResults->setChecked(false);
    else if (sender == toResults)
        toMain->setChecked(false);
    if (!manager())
        return;
    if (toResults->isChecked())
        manager()->placeFrame(*this, DockSite::ResultsEdge);
    else if (toMain->isChecked())
        manager()->placeFrame(*this, DockSite::MainEdge);
    else if (dockSite() == DockSite::MainEdge || dockSite() == DockSite::ResultsEdge)
        manager()->floatFrame(*this);
}

void TfrmRunningOrder::chooseClassColorAt(int column, int row)
{
    if (row <= 0 || grid().title(column) != u"CLS")
        return;
    // The class is known by the text of its cell, trimmed; an empty cell has no class to colour.
    const QString className = grid().cell(column, row).trimmed();
    if (className.isEmpty())
        return;
    if (const auto colour = Dialogs::current().chooseColor(windowTitle(), GetClassColor(className)))
        SetClassColor(className, *colour);
}

// Asks, then hides the car of a clicked number cell. The column decides which list the row counts
// in: "Nr-" belongs to the frozen order, other titles starting with "Nr" to the current one.
void TfrmRunningOrder::hideCarAt(int column, int row)
{
    const QString title = grid().title(column);
    if (row <= 0 || !title.startsWith(u"Nr"))
        return;
    const TRunningOrderArray &list = title == u"Nr-" ? m_frozenOrder : m_order;
    if (row >= list.size())
        return;
    // A copy and not a reference: the list may be m_frozenOrder, from which this entry is removed
    // below.
    const QString number = list[row].Number;
    const auto answer =
        Dialogs::current().message(windowTitle(), QStringLiteral("Hide Car ") + number + u'?',
                                   Dialogs::Icon::Question, Dialogs::Button::Yes | Dialogs::Button::Abort);
    if (answer != Dialogs::Button::Yes)
        return;
    // Compared without regard to case, so that hiding a car twice leaves one entry.
    if (!m_hiddenCars.contains(number, Qt::CaseInsensitive))
        m_hiddenCars.append(number);
    if (const qsizetype k = IndexOfCar(number, m_frozenOrder); k >= 0)
        m_frozenOrder.removeAt(k);
    // The parentheses take the car out of comparisons with "Active"; a car with another status
    // keeps it.
    if (TCompetitorInfo *car = displayedCar(number); car && car->Status == u"Active")
        car->Status = QStringLiteral("(Active)");
    FillGrid();
}

void TfrmRunningOrder::SetHighlightGap()
{
    const int decimals = DisplaySessionInfo.Decimals;
    const QString current = GapThresholdText(m_gridOptions.gapThreshold, ticksPerMs(), decimals);
    const auto answer = Dialogs::current().input(QStringLiteral("Gap Threshold"),
                                                 QStringLiteral("Gap to highlight, 0 to disable."), current);
    bool changed = false;
    if (answer) {
        // A text that is no number, or a gap beyond 32 bits of ticks, is refused and the threshold kept.
        if (const auto ticks = GapThresholdFromText(*answer, ticksPerMs())) {
            m_gridOptions.gapThreshold = *ticks;
            changed = true;
        } else {
            Dialogs::current().message(QStringLiteral("Gap Threshold"),
                                       u'"' + *answer + QStringLiteral("\" is not a gap in seconds."),
                                       Dialogs::Icon::Error, Dialogs::Button::Ok);
        }
    }
    // Needed after a cancelled or refused answer too: the item is checkable, so the click itself
    // has flipped its check, and this sets it back from the thresholds.
    showHighlightGap();
    if (changed)
        m_main.neighbours().configurationEditor->tabF9Show();
}

// The check is on when either threshold is above zero, while the text shows gapThreshold alone.
// With gapThreshold 0 and cautionGapThreshold 500 the item is therefore checked and its text gives
// the zero gap.
void TfrmRunningOrder::showHighlightGap()
{
    QAction *gap = item(QStringLiteral("mnuHighlightGap"));
    gap->setText(QStringLiteral("Highlight Gap (") +
                 GapThresholdText(m_gridOptions.gapThreshold, ticksPerMs(), DisplaySessionInfo.Decimals) +
                 u')');
    gap->setChecked(m_gridOptions.gapThreshold > 0 || m_gridOptions.cautionGapThreshold > 0);
}

void TfrmRunningOrder::askRefreshRate()
{
    const auto answer = Dialogs::current().input(QStringLiteral("Update Interval"),
                                                 QStringLiteral("Update Interval (ms), 0=event driven"),
                                                 QString::number(m_updateTimer.interval()));
    // A cancelled dialog, a text that is no 32-bit number and a negative number all keep the
    // present interval; 0 is accepted and means event driven.
    if (const auto interval = answer ? ReadInt32(*answer) : std::nullopt; interval && *interval >= 0)
        setRefreshInterval(*interval);
}

void TfrmRunningOrder::askGapPrecision()
{
    const auto answer = Dialogs::current().input(QStringLiteral("Gap Precision"),
                                                 QStringLiteral("Enter number of digits to display"),
                                                 QString::number(m_gridOptions.displayPrecision));
    // A negative count of digits has no text form: it is ignored like any other answer that is no count.
    if (const auto digits = answer ? ReadInt32(*answer) : std::nullopt; digits && *digits >= 0)
        m_gridOptions.displayPrecision = *digits;
}

// The column keeps its index and title and just loses its width. The range test covers a mouse
// position outside the columns, or a column number left from a wider grid.
void TfrmRunningOrder::hideColumn()
{
    if (m_mouseCol >= 0 && m_mouseCol < grid().columnCount())
        grid().setColumnWidth(m_mouseCol, 0);
}

void TfrmRunningOrder::choosePassAroundColor()
{
    // The colour is the one the maps draw pass-around cars with.
    if (const auto colour = Dialogs::current().chooseColor(windowTitle(), PassAroundColor))
        PassAroundColor = *colour;
}
