#pragma once

#include "mainwindow/frame/ReportFrame.h"
#include "windows/race/RunningOrderGrid.h"
#include "windows/race/RunningOrderRows.h"

#include <QTimer>

class TfrmMain;

// "Running Order" (F9): the cars in the order they run on the track, in one coloured grid. It rebuilds
// after every feed pass while shown (the main window's event-driven notice), or on its own timer while that
// has an interval. The rows and the cells are computed by RunningOrderRows and RunningOrderGrid; the window
// holds the lists and the options and hands them over.
class TfrmRunningOrder : public ReportFrame
{
    Q_OBJECT

public:
    explicit TfrmRunningOrder(TfrmMain &main);
    ~TfrmRunningOrder() override;

    const TRunningOrderArray &Order() const { return m_order; }
    TRunningOrderArray &FrozenOrder() { return m_frozenOrder; }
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

    void refresh() override;
    void displayChanged(DisplayChanges changes) override;
    void sessionCleared() override;

private:
    TfrmMain &m_main;
    TRunningOrderArray m_order;
    TRunningOrderArray m_frozenOrder;
    QStringList m_hiddenCars;
    RunningOrderOptions m_rowOptions;
    RunningOrderGridOptions m_gridOptions;
    RunningOrderPaint m_paint;
    QTimer m_updateTimer;
    bool m_filling = false;
};
