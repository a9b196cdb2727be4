#pragma once

#include "platform/TPulTimer.h"

#include <QTimer>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QToolButton;

// The replay remote: shows the session as it stood at an earlier elapsed time while the live session goes
// on. The copy is stepped forward or back by the speed bar, jumped to a typed time, or taken from the
// position bar (its share of the live elapsed time); Live returns to the live model. A small tool window that
// stays on top and turns translucent when it is not active.
class TfrmReplayRemote : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmReplayRemote(QWidget *parent = nullptr);
    ~TfrmReplayRemote() override;

    enum class Source { GoTo, PositionBar, Timer };
    // Chooses the moment by its source and shows the session as it stood then (SetReplayElapsedTime).
    void SetReplayElapsedTime(Source source);

    void btnPlayClick();
    void btnLiveClick();
    // Every second: the Live button's colour, and while the copy shows, the windows that draw it.
    void UpdateStatus();

    // The main window's event-driven, split, best-lap and chart windows, redrawn every second while the copy
    // shows.
    std::function<void()> refreshWindows;

    QPushButton *btnLive;
    QPushButton *btnSetTargetTime;
    QToolButton *btnPlay;
    QLineEdit *edtSpeed;
    QSlider *tbrSpeed;
    QSlider *tbrPosition;
    QToolButton *btnSeekTo;
    QToolButton *btnPlayTo;
    QLabel *pnlTime;       // status panel 0: the moment shown
    QLabel *pnlDiagnostic; // status panel 1
    TPulTimer replayTimer;
    QTimer StatusTimer;

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void edtSpeedChange(const QString &text);
};
