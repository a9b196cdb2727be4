#pragma once

#include "mainwindow/frame/AnalysisWindow.h"
#include "windows/reports/lapchart/LapGraphDoc.h"
#include "windows/reports/lapchart/LapGraphSeries.h"

class QtChartView;
class TfrmMain;

// "Graph" (Shift+F7): the race position of chosen cars lap by lap, one line per car, position 1 at the
// top, read from the session log and grown at every completed race lap. Cars are added one by one or all
// at once; the chart prints on one page and copies as a picture or as a table.
class TfrmLapChartGraph : public AnalysisWindow
{
    Q_OBJECT

public:
    explicit TfrmLapChartGraph(TfrmMain &main);

    void refresh() override;
    void sessionCleared() override;

    const LapGraphData &data() const { return m_data; }
    const ChartDoc &doc() const { return m_doc; }

    // Adds the car's series unless it has one; the position axis scales itself again in any case.
    void AddToLapChart(const QString &number);
    void AddCar();
    void AddAllCars();
    void ClearAllCars();
    void EditChart();
    void copyText() override;
    void copyImage() override;
    void printWindow() override;

private:
    void redraw();

    TfrmMain &m_main;
    LapGraphData m_data;
    QList<LapGraphLooks> m_looks;
    ChartDoc m_doc;
    QtChartView *m_view;
};
