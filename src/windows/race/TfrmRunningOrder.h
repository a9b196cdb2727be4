#pragma once

#include "mainwindow/BlendListTarget.h"
#include "mainwindow/frame/ReportFrame.h"
#include "windows/race/CautionTools.h"
#include "windows/race/RunningOrderGrid.h"
#include "windows/race/RunningOrderRows.h"

#include <QTimer>

class TfrmMain;

// "Running Order" (F9): the cars in the order they run on the track, in one coloured grid. It rebuilds
// after every feed pass while shown (the main window's event-driven notice), or on its own timer while that
// has an interval. The rows and the cells are computed by RunningOrderRows and RunningOrderGrid; the window
// holds the lists and the options and hands them over.
//
// During a caution the engineer compares the live order with one taken at a line crossing (CautionTools):
// the field frozen at a crossing, the starting grid, the restart order, or the blend list of the cars that
// left the pit lane. The popup's options persist by item name in the window's section; "Dock to Main" and
// "Dock to Results" place the window at the right edge of the main window or beside the results.
class TfrmRunningOrder : public ReportFrame, public BlendListTarget
{
    Q_OBJECT

public:
    // The line chart's own running order is a second instance under its own key.
    explicit TfrmRunningOrder(TfrmMain &main, const QString &key = QStringLiteral("frmRunningOrder"));
    ~TfrmRunningOrder() override;

    const TRunningOrderArray &Order() const { return m_order; }
    TRunningOrderArray &FrozenOrder() { return m_frozenOrder; }
    const TRunningOrderArray &BlendRows() const { return m_blendList.rows; }
    const QStringList &HiddenCars() const { return m_hiddenCars; }

    RunningOrderOptions &rowOptions() { return m_rowOptions; }
    RunningOrderGridOptions &gridOptions() { return m_gridOptions; }
    RunningOrderPaint &paint() { return m_paint; }
    bool paused = false;           // "Pause"
    bool showLastCarOnLap = false; // "Show Last Car on Lap"

    // Rebuilds the order from the display view, fills the grid and sets the caption.
    void RebuildOrder();
    // Writes the lists into the grid; a fill started during another does nothing.
    void FillGrid();
    // The titles and widths ("Reset Columns": reset, the default titles again); the window then fits them.
    void UpdateTitles(bool reset = false);
    // Asks for the colour of the class named in a "CLS" cell and keeps the colour chosen.
    void chooseClassColorAt(int column, int row);
    // Asks "Hide Car n?" for the car of that grid cell ("Nr" or "Nr-" columns); Yes hides it.
    void hideCarAt(int column, int row);

    // The update timer's interval in milliseconds; 0: rebuilt by the feed passes.
    void setRefreshInterval(int milliseconds);
    int refreshInterval() const { return m_updateTimer.interval(); }

    // The caution tools.
    // Freezes the reference order at the crossings of `line` in `lap` (the list given, or when it holds no
    // crossing array the lap details' one); `time` is the session clock in ticks, for the caption.
    void FreezeAtCrossing(const TLineCrossings &crossings, qint64 time, int lap, int line);
    void PrepareFreeze();   // "Freeze Field"
    void ClearFreeze();     // "Clear Freeze"
    void Undo();            // "Undo": every hidden car back, the frozen order taken again
    void ApplyStartGrid();  // while "Start Grid" is checked
    void ApplyRestart();    // while "Restart" is checked
    void SetLeader();       // "Set Leader"
    void SetHighlightGap(); // "Highlight Gap"
    void AddToBlendList(const TCompetitorInfo &car) override;
    void BlendCarAtLine(const TCompetitorInfo &car) override;
    int freezeLap() const { return m_freezeLap; }
    int orderFreezeLap() const { return m_orderFreezeLap; }

    // An option item was clicked: caption and colour for the mode, the exclusive items, the order again.
    void toggleMenuItem(QAction *sender);
    // "Dock to Main" / "Dock to Results" (sender: the item clicked; null applies the checks as they are).
    void DocktoMain(QAction *sender = nullptr);
    // The grid cell of the last mouse press ("Hide Column", "Set Leader").
    void setMouseCell(int column, int row);
    TColor windowColor() const { return m_paint.windowColor; }
    // The colour the window takes whenever it is shown (the main window's; the line chart's own is purple).
    void setBaseColor(TColor colour) { m_paint.windowColor = m_baseColor = colour; }
    TColor fixedColor() const;

    void refresh() override;
    void displayChanged(DisplayChanges changes) override;
    void sessionCleared() override;

protected:
    void refreshFromItem() override;
    void loadOwnSettings(const IniFile &settings, const QString &section) override;
    void saveOwnSettings(IniFile &settings, const QString &section) const override;
    void showEvent(QShowEvent *event) override;

private:
    // The display view's car of that number; null when it has none.
    static TCompetitorInfo *displayedCar(const QString &number);
    // The display view's ticks per millisecond, at least 1.
    static int ticksPerMs();
    void createMenu();
    void setChecked(const char *name, bool on);
    // The check items into the options the rows, the grid and the painting read.
    void optionsFromChecks();
    void startTimerIfIdle();
    // The frozen order taken again at its crossing, which more cars have crossed since; a crossing no longer
    // recorded ends the freeze.
    void freezeAgain();
    // The start grid or restart order of the check item is taken now: the item is checked and the session's
    // clock runs. Either way a checked item starts the window's timer; before the clock runs the order's lap
    // is searched again.
    bool cautionOrderDue(const char *item);
    CarFilter carFilter(bool gridOrRestart) const;
    bool blendShown() const;
    const TRunningOrderArray &reference() const;
    void setCaptionWhenFloating(const QString &caption);
    void showHighlightGap();
    void askRefreshRate();
    void askGapPrecision();
    void hideColumn();
    void choosePassAroundColor();
    void saveLayout();

    TfrmMain &m_main;
    TRunningOrderArray m_order;
    TRunningOrderArray m_frozenOrder;
    BlendList m_blendList;
    QStringList m_hiddenCars;
    RunningOrderOptions m_rowOptions;
    RunningOrderGridOptions m_gridOptions;
    RunningOrderPaint m_paint;
    QTimer m_updateTimer;
    bool m_filling = false;
    int m_freezeLap = -1;
    int m_freezeLine = -1;
    int m_orderFreezeLap = -1;
    int m_orderFreezeLine = -1;
    int m_mouseCol = -1;
    int m_mouseRow = -1;
    // A row was moved: the settings save also writes the title row to its own file.
    bool m_titleRowTaken = false;
    TColor m_baseColor = clWhite;
};
