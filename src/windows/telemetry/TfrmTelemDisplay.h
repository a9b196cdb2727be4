#pragma once

#include "common/Colors.h"
#include "mainwindow/TelemDisplayControl.h"
#include "windows/telemetry/GaugePanel.h"

#include <QPointer>
#include <QWidget>

class BarGauge;
class CircularGauge;
class LinearGauge;
class QLabel;
class TfrmMain;

// A telemetry gauge window: one car's number and push-to-pass on the left, steering, throttle and brake
// across the top, speed, gear and engine speed below, the window coloured by the car's status. It shows the
// car of `RegNr`, or, in autoswitch, the first car on track of the results order; a car the session does
// not hold keeps the readings shown, unless the session was cleared. It has no timer: the telemetry table's
// timer calls UpdateDisplay. A floating tool window: it never docks, keeps no settings
// and closing it only hides it; the main window's TelemDisplays list owns it. With Telemetry > "Grouped"
// checked, dragging it drags the other gauge windows along.
class TfrmTelemDisplay : public QWidget, public TelemDisplayControl
{
    Q_OBJECT

public:
    // `main` gives the "Grouped" check and the other gauge windows; without it the window moves alone.
    explicit TfrmTelemDisplay(TfrmMain *main = nullptr);

    QString RegNr() const override { return m_regNr; }
    void setRegNr(const QString &regNr) override { m_regNr = regNr; }
    bool AutoSwitch() const override { return m_autoSwitch; }
    void SetCarNo(bool ask) override;
    void UpdateDisplay() override;

    // The position the window last recorded, the reference of a grouped move.
    QPoint Position() const { return m_position; }
    const TelemCar &Car() const { return m_car; }
    TColor color() const { return m_color; }

protected:
    bool event(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void AutoSelectCar();
    // The car's readings on the gauges and the window's status colour.
    void showReadings(const TelemCar &car);
    void FormActivate();
    void FormClick();
    void askMaximum(CircularGauge &gauge, const QString &caption, const QString &prompt);
    void setColor(TColor color);
    QList<QWidget *> otherWindows() const;

    TfrmMain *m_main; // null: a display on its own, beside no main window
    QPoint m_position;
    QString m_regNr;
    TelemCar m_car;
    bool m_autoSwitch = false;
    TColor m_color = clBtnFace; // until the first refresh

    QLabel *labCar;
    QLabel *labP2P;
    QLabel *labGear;
    LinearGauge *gfxSteering;
    BarGauge *gfxThrottle;
    BarGauge *gfxBrake;
    CircularGauge *gfxSpeed;
    CircularGauge *gfxRPM;
};
