#pragma once

#include "mainwindow/frame/AnalysisWindow.h"
#include "windows/race/CustomDisplay.h"

#include <QTimer>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class TfrmMain;

// "Add Custom Popup" (Ctrl+Alt+C): a clock window showing one value of the session - a clock, a flag time,
// a countdown, laps to go, weather, a pit timer - in a font that fills it, recomputed ten times a second.
// The value is picked from the "Type" submenu; CustomDisplay computes it, the window shows it.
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

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void apply(const DisplayResult &result);
    void setLabelColours(TColor background, TColor font);
    void fitFont(const QString &sample, QSize client, bool reduceByOne);
    void askSessionDuration();
    void askPitLaunchTimes();
    void keepOnDesktop();

    QLabel *m_label;
    QTimer m_timer;
    QMenu *m_typeMenu;
    QActionGroup *m_typeGroup;
    ClockType m_type = ClockType::TimeOfDay;
    CustomWindowState m_state;
    int m_fittedLabelHeight = 0;
};
