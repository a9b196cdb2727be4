/*
 * Gives the user a small floating window to pick which moment of the session is shown. The Go To
 * button, the position bar and the replay timer all lead into SetReplayElapsedTime, which works
 * out a tick value and either builds the replay copy or returns to live. The timer continues from
 * the time stored in ReplayState, so each pass builds on the one before. The speed slider and its
 * text field mirror each other, and a second timer colours the Live button and refreshes the
 * windows during replay.
 */
#include "mainwindow/replay/TfrmReplayRemote.h"

#include "common/TimeText.h"
#include "mainwindow/replay/ReplayCopy.h"
#include "platform/Dialogs.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// About a quarter opaque, used by changeEvent while the window is not the active one.
constexpr double InactiveOpacity = 64 / 255.0;

QString clockNow()
{
    return QTime::currentTime().toString(QStringLiteral("h:mm:ss.zzz"));
}

// Works on a copy of the palette, so the widget's other colours stay as they are.
void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

} // namespace

TfrmReplayRemote::TfrmReplayRemote(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
    , btnLive(new QPushButton(QStringLiteral("Live"), this))
    , btnSetTargetTime(new QPushButton(QStringLiteral("Go To"), this))
    , btnPlay(new QToolButton(this))
    , edtSpeed(new QLineEdit(QStringLiteral("1"), this))
    , tbrSpeed(new QSlider(Qt::Horizontal, this))
    , tbrPosition(new QSlider(Qt::Horizontal, this))
    , btnSeekTo(new QToolButton(this))
    , btnPlayTo(new QToolButton(this))
    , pnlTime(new QLabel(this))
    , pnlDiagnostic(new QLabel(this))
{
    setObjectName(QStringLiteral("frmReplayRemote"));
    setWindowTitle(QStringLiteral("Replay Remote (\u03b2eta)"));
    resize(364, 126);
    btnLive->setObjectName(QStringLiteral("btnLive"));
    btnSetTargetTime->setObjectName(QStringLiteral("btnSetTargetTime"));
    btnPlay->setObjectName(QStringLiteral("btnPlay"));
    btnPlay->setText(QStringLiteral(">"));
    edtSpeed->setObjectName(QStringLiteral("edtSpeed"));
    edtSpeed->setFixedWidth(25);
    tbrSpeed->setObjectName(QStringLiteral("tbrSpeed"));
    // Negative speeds step the copy backwards.
    tbrSpeed->setRange(-50, 50);
    tbrSpeed->setValue(1);
    tbrSpeed->setTickInterval(5);
    tbrSpeed->setTickPosition(QSlider::TicksBelow);
    tbrPosition->setObjectName(QStringLiteral("tbrPosition"));
    // Only a starting range: resizeEvent replaces the maximum with the bar's width.
    tbrPosition->setRange(0, 100);
    tbrPosition->setSingleStep(2);
    tbrPosition->setTickInterval(10);
    tbrPosition->setTickPosition(QSlider::TicksBelow);
    btnSeekTo->setText(QStringLiteral(">>"));
    btnPlayTo->setText(QStringLiteral(">|"));
    pnlTime->setMinimumWidth(50);
    pnlDiagnostic->setMinimumWidth(50);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnLive);
    buttons->addWidget(btnSetTargetTime);
    buttons->addWidget(btnSeekTo);
    buttons->addWidget(btnPlayTo);
    buttons->addStretch();
    auto *speed = new QHBoxLayout;
    speed->addWidget(btnPlay);
    speed->addWidget(new QLabel(QStringLiteral("SPEED"), this));
    speed->addWidget(edtSpeed);
    speed->addWidget(tbrSpeed, 1);
    auto *status = new QHBoxLayout;
    status->addWidget(pnlTime);
    status->addWidget(pnlDiagnostic, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(speed);
    layout->addWidget(tbrPosition);
    layout->addLayout(status);

    // Connected after the initial values are set, so that filling in the controls does not trigger
    // a replay pass.
    connect(btnLive, &QPushButton::clicked, this, &TfrmReplayRemote::btnLiveClick);
    connect(btnSetTargetTime, &QPushButton::clicked, this, [this] { SetReplayElapsedTime(Source::GoTo); });
    connect(btnPlay, &QToolButton::clicked, this, &TfrmReplayRemote::btnPlayClick);
    connect(tbrSpeed, &QSlider::valueChanged, this,
            [this](int value) { edtSpeed->setText(QString::number(value)); });
    connect(edtSpeed, &QLineEdit::textChanged, this, &TfrmReplayRemote::edtSpeedChange);
    connect(tbrPosition, &QSlider::valueChanged, this, [this] { SetReplayElapsedTime(Source::PositionBar); });

    // The timers are members of this window as well as its children. Members are destroyed before
    // the base class deletes its children, and a destroyed child leaves its parent's list, so
    // neither is deleted twice.
    replayTimer.setParent(this);
    StatusTimer.setParent(this);
    // The interval is also the step length: SetReplayElapsedTime reads it back, so at speed 1 each
    // pass moves the copy by 100 ms. Another value changes how fine the steps are, not the replay
    // speed.
    replayTimer.setInterval(100);
    replayTimer.OnTimer = [this] { SetReplayElapsedTime(Source::Timer); };
    StatusTimer.setInterval(1000);
    connect(&StatusTimer, &QTimer::timeout, this, &TfrmReplayRemote::UpdateStatus);
    StatusTimer.start();
}

// OnTimer captures this window, so the passes are stopped before its members go.
TfrmReplayRemote::~TfrmReplayRemote()
{
    replayTimer.setEnabled(false);
}

// Runs one replay pass: find the moment for the source, build the copy, then update the bar and
// labels. A source that yields no usable moment returns before anything is built.
void TfrmReplayRemote::SetReplayElapsedTime(Source source)
{
    QElapsedTimer took;
    took.start();
    if (LiveSessionInfo.TicksPerMs < 1)
        LiveSessionInfo.TicksPerMs = 1;
    const int ticksPerMs = LiveSessionInfo.TicksPerMs;
    qint64 ticks = 0;
    switch (source) {
    case Source::GoTo: {
        // The prompt offers the time of the last copy built, not the live time.
        const QString text = Dialogs::current().inputBox(
            QStringLiteral("Go to time"), QStringLiteral("Elapsed Time"),
            SecondsToTimeText(ReplayState.SessionInfo.ElapsedSeconds, true, LiveSessionInfo.Decimals));
        const std::optional<qint64> typed = GoToReplayTicks(text, ticksPerMs);
        if (!typed) {
            // The view returns to live before the message appears.
            LeaveReplayCopy();
            Dialogs::current().showMessage(QStringLiteral("Invalid Time:") + text);
            return;
        }
        ticks = *typed;
        break;
    }
    case Source::PositionBar:
        // Only the user moving the bar chooses a moment; the pass itself sets it without the focus.
        if (!tbrPosition->hasFocus() || tbrPosition->maximum() < 1)
            return;
        ticks = PositionReplayTicks(tbrPosition->value(), tbrPosition->maximum(),
                                    LiveSessionInfo.ElapsedSeconds, ticksPerMs);
        break;
    case Source::Timer:
        // Steps from the copy's own time, so a changed speed takes effect from the moment now
        // shown.
        ticks = SteppedReplayTicks(ReplayState.SessionInfo.ElapsedSeconds, int(replayTimer.interval()),
                                   tbrSpeed->value(), ticksPerMs);
        break;
    }
    // Rewinding past the start ends in the live view; 0 itself is still a valid moment.
    if (ticks < 0) {
        LeaveReplayCopy();
        return;
    }
    const QString notice = BuildReplayCopy(ticks);
    if (!notice.isEmpty())
        pnlDiagnostic->setText(notice);
    const double liveTicks = LiveSessionInfo.ElapsedSeconds * 1000 * ticksPerMs;
    // The bar is left alone when the user is the one moving it, and a live time of 0 would be a
    // zero divisor.
    if (source != Source::PositionBar && liveTicks > 0) {
        // After a drag the bar may still have the focus, so the check above would let its
        // valueChanged through and start a second pass inside this one.
        const QSignalBlocker blocker(tbrPosition);
        // A copy at 1000000 of 4000000 live ticks puts a bar with maximum 364 at 91. A moment
        // later than live is held at the maximum by the slider.
        tbrPosition->setValue(int(ticks / liveTicks * tbrPosition->maximum()));
    }
    pnlTime->setText(SecondsToTimeText(ticks / (1000.0 * ticksPerMs), true, 0));
    // A pass longer than 10 ms shows its duration in place of any notice set above.
    if (took.elapsed() > 10)
        pnlDiagnostic->setText(QStringLiteral("Took %1 ms at ").arg(took.elapsed()) + clockNow());
}

// The button's text is the only record of whether replay is running, so code that stops the timer
// has to reset the text too, as btnLiveClick does.
void TfrmReplayRemote::btnPlayClick()
{
    const bool start = btnPlay->text() != u"||";
    replayTimer.setEnabled(start);
    btnPlay->setText(start ? QStringLiteral("||") : QStringLiteral(">"));
}

void TfrmReplayRemote::btnLiveClick()
{
    // Stopped first, since a further pass would build a copy and make replay active again.
    replayTimer.setEnabled(false);
    btnPlay->setText(QStringLiteral(">"));
    LeaveReplayCopy();
    QPalette palette = btnLive->palette();
    palette.setColor(QPalette::Button, QColor(0, 255, 0));
    btnLive->setPalette(palette);
}

// Runs once a second: green text for live, red for replay. The refresh callback is optional and is
// called only while replay is active.
void TfrmReplayRemote::UpdateStatus()
{
    if (!ReplayState.Active) {
        setTextColor(btnLive, QColor(0, 255, 0));
        return;
    }
    setTextColor(btnLive, QColor(255, 0, 0));
    if (refreshWindows)
        refreshWindows();
}

// Text that is not a whole number, such as a lone "-" while typing, leaves the slider where it is.
// The slider cuts 80 to 50 and its signal then writes "50" back into the field; the exchange ends
// there, because setting an unchanged value emits nothing.
void TfrmReplayRemote::edtSpeedChange(const QString &text)
{
    bool ok = false;
    const int speed = text.toInt(&ok);
    if (ok && speed != 0)
        tbrSpeed->setValue(speed);
}

void TfrmReplayRemote::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange)
        setWindowOpacity(isActiveWindow() ? 1.0 : InactiveOpacity);
}

// The maximum follows the width in pixels, so one value step is roughly one pixel, and it stays at
// least 1 because it serves as a divisor. Signals are blocked because a smaller maximum can pull
// the value down, for example from 300 to 200, which would otherwise look like a move by the user.
void TfrmReplayRemote::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QSignalBlocker blocker(tbrPosition);
    tbrPosition->setMaximum(std::max(1, tbrPosition->width()));
}
