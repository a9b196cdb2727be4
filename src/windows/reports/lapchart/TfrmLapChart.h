#pragma once

#include "mainwindow/frame/ReportFrame.h"
#include "windows/reports/lapchart/LapChartBuild.h"
#include "windows/reports/lapchart/LapChartCellStyle.h"
#include "windows/reports/lapchart/LapChartDetails.h"

class QLabel;
class TfrmMain;

// "Lap Chart" (F8): a race lap by lap, one column per lap with the cars in the order they completed it,
// marked for flags, pit laps and lapped cars, and the crossing details of the selected car above. It
// follows every completed race lap; the build, the cell looks and the details are computed beside it.
class TfrmLapChart : public ReportFrame
{
    Q_OBJECT

public:
    explicit TfrmLapChart(TfrmMain &main);

    QString HighlightCar;

    void refresh() override;
    void sessionCleared() override;

    // The grid's mouse: a cell selected (details and highlight), the double click (the car's time card),
    // the mouse resting over a cell (the highlight while "Highlight MouseOver Car" is on).
    void selectCell(int column, int row);
    void openTimeCard();
    void hoverCell(int column, int row);

    const LapChartDetails &details() const { return m_details; }
    LapChartPaint paint() const;

    // "Auto Size": the window's size that shows the whole grid, within the screen from the window's corner.
    static QSize AutoSize(QSize window, int gridClientHeight, int rowsHeight, int columnsWidth, QPoint topLeft,
                          QSize screen);

protected:
    // "Refresh": the lap order lists rebuilt, the rows emptied, the chart built anew.
    void refreshFromItem() override;
    void applyReportFont(const QFont &font) override;

private:
    void buildPanel();
    void startOver();
    void optionChanged();
    void setHighlight(const QString &number);
    LapChartScroll scroll() const;
    void scrollToColumn(int column);
    void autoSize();

    TfrmMain &m_main;
    LapChartBuild m_build;
    LapChartDetails m_details;
    TColor m_windowColor = clWhite;
    int m_activeColumn = 0;
    int m_activeRow = 0;
    QLabel *labNr, *labLap, *labLapTime, *labLeader, *labBehindLeader, *labDriver, *labElapsedTime,
        *labCarInFront, *labGapBehind;
};
