#pragma once

#include "mainwindow/frame/AnalysisWindow.h"
#include "ui/grid/GridClick.h"
#include "ui/grid/GridModel.h"
#include "ui/grid/TextMetrics.h"
#include "windows/strategy/PitStopTexts.h"
#include "windows/strategy/PitStopsPass.h"
#include "windows/strategy/PitWindowsCellStyle.h"
#include "windows/strategy/PitWindowsPainter.h"

#include <QImage>
#include <QSet>
#include <QTimer>
#include <memory>

class PitWindowsChart;
class QSplitter;
class StringGridView;
class TfrmMain;
class TfrmPitStopCalculator;

// "Pit Windows" (Ctrl+Shift+F2): the stop table on the left and, beside it across a splitter, the chart of
// every car's stints, stops and fuel windows, its bands level with the table's rows. The window refreshes
// itself on its own 500 ms timer while it can be seen; the display pass's notice leaves it alone while that
// timer runs. The chart is computed as drawing commands (PitWindowsPainter) and replayed onto an image.
class TfrmPitWindows : public AnalysisWindow
{
    Q_OBJECT

public:
    explicit TfrmPitWindows(TfrmMain &main);
    ~TfrmPitWindows() override;

    GridModel &grid() { return m_grid; }
    StringGridView *gridView() const { return m_gridView; }
    QTimer &displayTimer() { return m_displayTimer; }
    // The chart as last drawn.
    QImage chartImage() const;
    // How many times the table and chart were filled; a test reads whether a refresh ran.
    int fillCount() const { return m_fillCount; }

    // Set while the table is filled, so a refresh arriving meanwhile does nothing.
    bool updating = false;
    // The table cell of the last click: the stop commands act on its row's car.
    int ActiveCol = -1;
    int ActiveRow = -1;

    // The timer's tick: fills table and chart while the window can be seen.
    void UpdateDisplay();
    // The display pass's entry: nothing while the timer runs; otherwise fills them when the window is seen.
    void RefreshPitStops();
    // Fills the table and draws the chart.
    void UpdatePitStops();

    // Asks for the table's font; the table, its titles and the chart take the answer.
    void SetFont();
    void CopyPitWindowsToClipboard();
    void CopyPitStopTableToClipboard();
    // "Show All Cars", "Exclude Other Classes", "All": the table is cut back so the next refresh rebuilds it
    // ("All" checks every class item but itself).
    void toggleMenuItem(QAction *sender);

    // A click remembers the cell; a left click on a car's "Nr", "Name" or "Fuel" asks for its fuel.
    void setActiveCellFuelInCar(const GridClick &click);
    // The double click: the editor's Pit Stops page with the default tank filled in.
    void SetFuelEconomy();
    // "Pit Stop Calculator...": made on first use, then shown again.
    void mnuPitStopCalculatorClick();
    TfrmPitStopCalculator *pitStopCalculator() const { return m_calculator.get(); }

    PitStopsOptions tableOptions() const;
    PitWindowsOptions chartOptions() const;
    PitWindowsCellOptions cellOptions() const;

    void refresh() override;
    void displayChanged(DisplayChanges changes) override;
    void LoadSettings(const IniFile &settings, const QString &section) override;
    void copyText() override { CopyPitStopTableToClipboard(); }
    void copyImage() override { CopyPitWindowsToClipboard(); }

private:
    void buildPopup();
    QList<ChartRow> chartRows() const;
    void drawChart(const QList<PitStopBand> &bands);

    TfrmMain &m_main;
    GridModel m_grid;
    PitStopTexts m_stopTexts;
    StringGridView *m_gridView;
    QSplitter *m_splitter;
    PitWindowsChart *m_chart;
    CachedTextMetrics m_chartMetrics; // of the grid's font
    QMenu *m_classes = nullptr;
    QTimer m_displayTimer;
    QSet<QString> m_loggedFailures;
    int m_fillCount = 0;
    std::unique_ptr<TfrmPitStopCalculator> m_calculator;
};
