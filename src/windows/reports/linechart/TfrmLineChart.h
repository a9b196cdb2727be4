#pragma once

#include "mainwindow/frame/ReportFrame.h"
#include "windows/reports/linechart/CrossingDetails.h"
#include "windows/reports/linechart/LineChartCellStyle.h"
#include "windows/reports/linechart/LineChartGrid.h"
#include "windows/reports/linechart/LineChartPlacement.h"

#include <QLabel>
#include <QPushButton>
#include <functional>
#include <memory>

class LineChartView;
class LineCrossingReader;
class StringGridView;
class TfrmMain;
class TfrmRunningOrder;

// "Line Chart" (Shift+F9): every timeline crossing of the session, one column per lap slot and timeline,
// the cars in the order they crossed, with a lap index on the left and the details of the selected crossing
// above. It reads the crossing log after each feed pass while "Update LineChart" is on; the placement, the
// cell styles, the details and the scrolling are computed beside it, the window applies them.
class TfrmLineChart : public ReportFrame
{
    Q_OBJECT

public:
    explicit TfrmLineChart(TfrmMain &main);
    ~TfrmLineChart() override;

    LineChartGrid &chartGrid() { return m_chart; }
    LineChartView &view() const { return *m_view; }
    const CrossingDetails &details() const { return m_details; }
    QString HighlightCar;

    // The second running order the timeline labels freeze; by default the main window's own.
    std::function<TfrmRunningOrder *()> openFreezeWindow;

    void refresh() override;
    void displayChanged(DisplayChanges changes) override;
    // A new session: the slots go and the chart starts over from the log.
    void sessionCleared() override;

    // The crossing grid's mouse: the cell selected (details and highlight), the cell and keys of the last
    // mouse-up, and the double click on that cell (a timeline label freezes the second running order, a
    // crossing opens the car's time card or, with Ctrl, adds it to the last card).
    void selectCell(int column, int row);
    void setClicked(int column, int row, Qt::KeyboardModifiers modifiers);
    void doubleClickClicked();
    void hoverCell(int column, int row);

    void PauseScroll();
    void PageLeft();
    void PageRight();
    // The lap index row clicked: the chart shows that lap's slot from its first crossing position.
    void jumpToIndexRow(int column, int row);
    // The label "TOD": the flags of the laps, the charted crossings and the log re-stamped, then a read.
    void RefreshCrossingFlags();
    void askHighlightCar();
    void AddToLapTimeChart();

    bool paused() const;

protected:
    // "Refresh": the chart is read again from the start of the log.
    void refreshFromItem() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPanel();
    void runRefresh(bool startOver);
    bool ensureReader();
    // Both grids draw with the chart font: rows a text line high, crossing columns three digits and the
    // padding wide, the lap index sized to its texts.
    void applyChartFont(int columnPadding);
    void setHighlight(const QString &number);
    void freezeAtLine(int column);
    void openTimeCard(const QString &cellText, bool ctrl);
    LineChartPaint paint() const;
    bool timeCardOpen() const;

    TfrmMain &m_main;
    LineChartGrid m_chart;
    LineChartPlacement m_placement;
    std::unique_ptr<LineCrossingReader> m_reader;
    // The timelines the chart was last started over with; the track's own count differing starts it over.
    int m_chartLines = -1;
    LineChartView *m_view = nullptr;
    StringGridView *m_index = nullptr;
    // The 5 × 5 grid of the right-hand panel; nothing fills it.
    GridModel m_detailsGrid;
    CrossingDetails m_details;
    QFont m_chartFont;
    TColor m_windowColor = clWhite;
    int ClickedCol = -1;
    int ClickedRow = -1;
    Qt::KeyboardModifiers ClickedShift;

    QLabel *labNr, *labDriver, *labLap, *labElapsedTime, *labTOD, *labCarInFront, *labGapBehind,
        *labCarBehind, *labGapLead, *Label4;
    QPushButton *btnPause, *btnPageLeft, *btnPageRight;
};
