#pragma once

#include <QDateTime>

// Where long work reads the wall-clock time, so tests can fix it. The system clock serves by default.
class Clock
{
public:
    virtual ~Clock();
    virtual QDateTime now() const = 0;

    static const Clock &system();
};

// A clock that stands still until it is set or advanced.
class ManualClock : public Clock
{
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC))
        : m_now(std::move(start))
    {
    }
    QDateTime now() const override { return m_now; }
    void set(const QDateTime &now) { m_now = now; }
    void advance(qint64 ms) { m_now = m_now.addMSecs(ms); }

private:
    QDateTime m_now;
};
