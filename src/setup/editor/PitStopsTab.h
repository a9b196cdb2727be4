#pragma once

#include "setup/editor/FuelEconomyTable.h"
#include "setup/editor/PreRaceCalculator.h"
#include "setup/editor/SetupPage.h"
#include "ui/grid/GridModel.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class StringGridView;
struct GridClick;

// "Pit Stops": the pit stop options (the pit windows' drawing items, the pit and minimum pit stop times, the
// post-pit range, the refuelling rate, the fuel thresholds and their colours, the team car's own average lap
// time), the pit stop digits and the "Fuel Economy" group: the per-car economy grid, the default
// economy boxes with their per-lap and per-tank forms, capacity, track length, race and pace laps, and the
// pre-race panel behind "Calc". Leaving a fuel box converts between its forms and saves the table.
class PitStopsTab : public SetupPage
{
    Q_OBJECT

public:
    explicit PitStopsTab(TfrmSetup &setup);

    void pageShown() override;
    void RefreshSettings() override;
    QAbstractButton *defaultButton() const override;

    // The show step: the boxes and the grid from the session, the globals and FuelEconomy.ini, then every
    // default box validated.
    void tabPitStopsShow();
    // The pit time, the team car's average lap time, the thresholds with their colours and the individual
    // max laps box from the live state (part of the show step).
    void showPitStopOptions();
    // Leaving the minimum pit stop time: stored, then every car's stops counted again without a question;
    // red when it does not read.
    void setMinimumPitStopTime();
    // Leaving the pit time, range or fuel rate: the three stored in that order; the first that does not read
    // turns the pit time red and stops there.
    void SetPitTime();
    void edtWarnThresholdExit();
    void edtAlertThresholdExit();
    void SetWarnColor();
    void SetAlertcolor();
    void setPitStopFont();
    // The team car's custom average lap time from the box and the edit, then the main window's item caption.
    void OverrideLapTime();
    // The team car's green-flag average into the edit.
    void edtAverageLapTimeDblClick();
    // The default tank capacity as the pit windows hand it over.
    void setFuelCapacityText(const QString &text);

    // Leaving one of the fuel boxes; `changed` when the user typed into it since the last validation.
    void validateField(QLineEdit *edit);
    void validateAllFields();
    // "Calc": the race planned before its start.
    void calculatePitWindows();
    // "Save": every box and cell read first; a bad one is named and nothing changes.
    bool SaveFuelEconomy();
    // "Reset": FuelEconomy.ini moved to FuelEconomy.bak and every row set to the default boxes.
    void ResetFuelEconomy();
    // A double click on a car's number: its fill and text colours.
    void setCarColor(const GridClick &click);
    void ExportFuelEconomy();
    void ImportFuelEconomy();

    GridModel &grid() { return m_grid; }
    const FuelEconomyTable &table() const { return m_table; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *createOptions();
    void showThresholdColors();
    QLineEdit *addEdit(const char *name, const QString &hint);
    PreRaceBoxes boxes() const;
    PreRaceSession session() const;
    void applyOutcome(const PreRaceOutcome &outcome);
    // The session's track length while the box still shows it rounded, else the typed one (miles).
    double trackLength(double typed) const;
    void showGrid();
    CellStyle cellStyle(const GridModel &grid, int column, int row) const;

    GridModel m_grid;
    FuelEconomyTable m_table;
    StringGridView *sgdFuelEconomy = nullptr;
    QGroupBox *grpFuelEconomy = nullptr;
    QLineEdit *edtFuelEconomy_G = nullptr;
    QLineEdit *edtFuelEconomy_Y = nullptr;
    QLineEdit *edtPerLap_G = nullptr;
    QLineEdit *edtPerLap_Y = nullptr;
    QLineEdit *edtPerTank_G = nullptr;
    QLineEdit *edtPerTank_Y = nullptr;
    QLineEdit *edtCapacity = nullptr;
    QLineEdit *edtFuelEconomyTrackLength = nullptr;
    QLineEdit *edtTotalLaps = nullptr;
    QLineEdit *edtPaceLaps = nullptr;
    QLineEdit *edtRaceDuration = nullptr;
    QLineEdit *edtGreenLapTime = nullptr;
    QLineEdit *edtYellowLapTime = nullptr;
    QLineEdit *edtYellowLaps = nullptr;
    QLineEdit *edtPitTime = nullptr;
    QLineEdit *edtMinimumPitStopTime = nullptr;
    QLineEdit *edtPitStopRange = nullptr;
    QLineEdit *edtFuelFlowRate = nullptr;
    QLineEdit *edtWarnThreshold = nullptr;
    QLineEdit *edtAlertThreshold = nullptr;
    QLineEdit *edtAverageLapTime = nullptr;
    QCheckBox *ckOverrideLapTime = nullptr;
    QLabel *labWarnThreshold = nullptr;
    QLabel *labAlertThreshold = nullptr;
    QLabel *labPitStopFont = nullptr;
    QLabel *labGreenUnits = nullptr;
    QLabel *labYellowUnits = nullptr;
    QLabel *txtGallonsPerLap_G = nullptr;
    QLabel *txtGallonsPerLap_Y = nullptr;
    QLabel *labCapacityUnits = nullptr;
    QLabel *labDistanceUnits = nullptr;
    QLabel *labFuelFlowRateUnits = nullptr;
    QLabel *txtStopsRequired = nullptr;
    QLabel *labETAGreen = nullptr;
    QLabel *labETAYellow = nullptr;
    QLabel *labTotalLapswYellow = nullptr;
    QPushButton *btnCalc = nullptr;
    QPushButton *btnReset = nullptr;
    QPushButton *btnSave = nullptr;
    // The track length box as the show step filled it, and the length it stands for.
    QString m_trackLengthShown;
    double m_trackLengthKept = 0;
    // The user typed into an economy, per-lap or per-tank box since the last validation.
    bool m_changed = false;
};
