/*
 * Counts down on a borrowed timer that starts in the constructor; with the five seconds set in the
 * header, four ticks announce 4, 3, 2 and 1, and the fifth stops the timer and emits expired().
 */
#include "bridge/LoadAllCountdown.h"

#include <QTimer>

LoadAllCountdown::LoadAllCountdown(QTimer &timer, QObject *parent)
    : QObject(parent)
    , m_timer(timer)
{
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &LoadAllCountdown::tick);
    m_timer.start();
}

QString LoadAllCountdown::text() const
{
    return QStringLiteral("(Closing automatically in %1s)").arg(m_secondsLeft);
}

void LoadAllCountdown::tick()
{
    // Keeps a further tick after zero from emitting expired() again.
    if (m_secondsLeft <= 0)
        return;
    --m_secondsLeft;
    if (m_secondsLeft > 0) {
        Q_EMIT textChanged(text());
        return;
    }
    m_timer.stop();
    Q_EMIT expired();
}

void LoadAllCountdown::stop()
{
    m_timer.stop();
}
