/*
 * Wraps a QTimer that is rearmed in one place whenever the enabled state or the interval really
 * changes, and passes its ticks to OnTimer under the log's exception guard.
 */
#include "platform/TPulTimer.h"

#include "platform/TextLog.h"

TPulTimer::TPulTimer(QObject *parent)
    : QObject(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &TPulTimer::deliver);
}

void TPulTimer::setInterval(quint32 milliseconds)
{
    if (milliseconds == m_interval)
        return;
    m_interval = milliseconds;
    arm();
}

void TPulTimer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    arm();
}

void TPulTimer::arm()
{
    m_timer.stop();
    // A QTimer interval of 0 would fire on every turn of the event loop. The interval is unsigned
    // but QTimer takes an int, hence the cap.
    if (m_enabled && m_interval > 0)
        m_timer.start(int(qMin<quint32>(m_interval, INT_MAX)));
}

void TPulTimer::deliver()
{
    if (!m_enabled || !OnTimer)
        return;
    runGuarded(objectName().isEmpty() ? QStringLiteral("TPulTimer") : objectName(), OnTimer);
}
