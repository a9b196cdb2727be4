#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

// A periodic timer of steady period for the feed input pass and the animated windows: OnTimer runs on the
// timer's thread (the GUI thread for the windows) at every period while the timer is enabled.
//
// Writing the same Enabled or Interval value changes nothing; a new interval restarts the period, and an
// interval of 0 keeps the timer stopped. No tick is delivered while disabled, not even one already due, and
// no backlog of missed periods is kept. An exception from OnTimer is logged and the timer goes on.
class TPulTimer : public QObject
{
    Q_OBJECT

public:
    explicit TPulTimer(QObject *parent = nullptr);

    quint32 interval() const { return m_interval; }
    void setInterval(quint32 milliseconds);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Whether the timer is running now (enabled with a period).
    bool isActive() const { return m_timer.isActive(); }

    std::function<void()> OnTimer;

private:
    void arm();
    void deliver();

    QTimer m_timer;
    quint32 m_interval = 1000;
    bool m_enabled = false;
};
