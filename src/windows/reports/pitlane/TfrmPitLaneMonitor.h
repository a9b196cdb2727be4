#pragma once

#include "mainwindow/frame/ReportFrame.h"
#include "windows/reports/pitlane/PitLaneMonitorModel.h"

#include <QTimer>

class TfrmMain;

// "Pit Lane Monitor": the cars in the pit lane with their pit-in time, time in the lane and the countdown
// to the minimum stop time, in races the cars whose last stop is complete, and under yellow beside them
// the order the cars crossed one line. It refreshes on its own timer (500 ms, "Refresh Rate"); a double
// click on a car number hides the car until "Undo". Its menu item stays hidden: the settings' "Docked" or
// a layout template shows it.
class TfrmPitLaneMonitor : public ReportFrame
{
    Q_OBJECT

public:
    explicit TfrmPitLaneMonitor(TfrmMain &main);
    ~TfrmPitLaneMonitor() override;

    PitLaneMonitorModel &model() { return m_model; }
    QTimer &updateTimer() { return m_timer; }

    void refresh() override;
    // The lists go at once: the timer's refresh keeps a paused list and a frozen one.
    void sessionCleared() override;

    // The column set again from the column file (or the default set with `reset`).
    void SetupColumns(bool reset = false);
    void FillGrid();
    // Hides the car of the grid cell (columns "Nr" and "Nr-") after the user confirms.
    void hideCarAt(int column, int row);
    void mnuUndoClick();
    void mnuSetMinimumPitStopTimeClick();
    void SetPitBoxtoPitOutTime();
    void mnuTimedRefreshesClick();

protected:
    void refreshFromItem() override;
    void applyReportFont(const QFont &font) override;
    void loadOwnSettings(const IniFile &settings, const QString &section) override;
    void saveOwnSettings(IniFile &settings, const QString &section) const override;
    void showEvent(QShowEvent *event) override;
    void windowHidden() override;

private:
    void createMenu();
    void optionsFromChecks();
    void toggleMenuItem();
    void showCaption();

    TfrmMain &m_main;
    PitLaneMonitorModel m_model;
    QTimer m_timer;
    TColor m_titleColor = clSilver;
};
