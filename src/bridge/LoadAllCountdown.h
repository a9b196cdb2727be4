#pragma once

#include <QObject>
#include <QString>

class QTimer;

// The countdown of the load-all prompt: five seconds, one tick a second, the text rewritten at each tick
// while time is left; at 0 the prompt closes without a refresh. The timer is given (a test ticks by hand).
class LoadAllCountdown : public QObject
{
    Q_OBJECT

public:
    static constexpr int Seconds = 5;

    explicit LoadAllCountdown(QTimer &timer, QObject *parent = nullptr);

    int SecondsLeft() const { return m_secondsLeft; }
    QString text() const;
    // One second passed.
    void tick();
    // Yes or No: the countdown ends.
    void stop();

Q_SIGNALS:
    void textChanged(const QString &text);
    void expired();

private:
    QTimer &m_timer;
    int m_secondsLeft = Seconds;
};
