#pragma once

#include "mainwindow/frame/AnalysisWindow.h"
#include "windows/race/CustomDisplay.h"

#include <QTimer>
#include <optional>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class TfrmMain;

// "Add Custom Popup" (Ctrl+Alt+C): a clock window showing one value of the session - a clock, a flag time,
// a countdown, laps to go, weather, a pit timer - in a font that fills it, recomputed ten times a second.
// The value is picked from the "Type" submenu; CustomDisplay computes it, the window shows it. Window n keeps
// its look in section "Clock_n" ("Clock" is the default clock), and can be linked to the track map so that
// it moves with it.
class TfrmCustomWindow : public AnalysisWindow
{
    Q_OBJECT

public:
    explicit TfrmCustomWindow(TfrmMain &main);

    static constexpr int DisplayInterval = 100; // ms

    ClockType clockType() const { return m_type; }
    // Checks the type's item and selects it as a click on that item does (fromItem) or as a settings load
    // does: the colours it sets, the duration and pit-launch prompts.
    void SetClockType(ClockType type, bool fromItem = true);

    // One display tick; the timer runs it while the window is shown.
    void tmrDisplayTimer();

    QLabel *labClock() const { return m_label; }
    QTimer &tmrDisplay() { return m_timer; }
    CustomWindowState &state() { return m_state; }

    void refresh() override { tmrDisplayTimer(); }

    // "Clock_" + the window's number in the main window's list.
    QString section() const;
    // The window's section in the program settings file, written at once.
    void WriteSettings();
    void SetDefaultClock();

    // The popup's commands.
    void mnuTitleClick(const QString &preset = {});
    void mnuFontClick();
    void mnuColorClick();
    void mnuTransparencyClick();
    void HideBorders();
    void LinkToTrackMap();
    void SetNumberofStages();
    void SetFollowCar();
    void Exit();
    void SetCountdownToClock();
    void SetCountDownFromClock();
    void SetPenaltyClock();
    void setGuaranteedGreenTime();
    void SetDuration();
    // Shift+click: the target command again, or the session duration prompt.
    void shiftClick();

    // "UnDock": the clock floats again with its borders.
    void UnDockClock();
    // Let go over the primary map's drawing or the main window's map panel, the clock docks there; else
    // the frame's drop.
    bool dropAt(const QPoint &globalPos) override;
    void siteChanged() override;

    // Moves a linked window to its offset from the track map's drawing surface.
    Q_INVOKABLE void FollowTrackMap();
    QPoint relativeToMap() const { return m_relative; }
    bool penaltyWaiting() const { return m_penaltyWaiting; }
    int alphaValue() const { return m_alpha; }

protected:
    // A clock saved docked goes back into the primary map window when that is shown, else into the main
    // window's map panel.
    void restorePlace(const IniFile &settings, const QString &section) override;
    void loadOwnSettings(const IniFile &settings, const QString &section) override;
    void saveOwnSettings(IniFile &settings, const QString &section) const override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void windowHidden() override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply(const DisplayResult &result);
    void setLabelColours(TColor background, TColor font);
    void fitFont(const QString &sample, QSize client, bool reduceByOne);
    void askSessionDuration();
    void askPitLaunchTimes();
    void keepOnDesktop();
    void selectType(ClockType type);
    bool isTargetType() const;
    void readLook(const IniFile &settings, const QString &section);
    void writeLook(IniFile &settings, const QString &section) const;
    void setAlpha(int alpha);
    void adjustBackColor();
    void startPenalty();
    QWidget *mapSurface() const;
    // Where the clock docks: under the point when one is given (the primary map's drawing or the map
    // panel, else none), or the primary map's drawing while the map is shown, else the map panel.
    QWidget *dockSurface(const std::optional<QPoint> &globalPos) const;
    // The caption and the window border as "Hide Borders" says.
    void applyBorders();
    void recordMapOffset();
    // A linked clock is shown only while the map's drawing surface is; true while the map hides it.
    bool followMapVisibility();

    TfrmMain &m_main;
    QLabel *m_label;
    QTimer m_timer;
    QMenu *m_typeMenu;
    QActionGroup *m_typeGroup;
    ClockType m_type = ClockType::TimeOfDay;
    CustomWindowState m_state;
    int m_fittedLabelHeight = 0;
    int m_alpha = 255;
    QPoint m_relative;
    // Penalty: the typed duration (a fraction of a day) waits for the first green tick.
    bool m_penaltyWaiting = false;
    bool m_hiddenByMap = false;
    double m_penaltyDuration = 0;
};
