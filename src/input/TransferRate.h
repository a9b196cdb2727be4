#pragma once

#include <QtGlobal>

// Below this a session transfer is no useful one: a 7 MB session would take two hours.
inline constexpr qint64 UsefulBytesPerSecond = 1024;

// Whether a session transfer still moves at a useful rate: every window must move at least
// bytesPerSecond × window (or all that is left, when less). A peer that takes or sends a trickle holds a
// transfer slot, or the live pass, as long as a silent one would; a few bytes now and then are no progress.
// Both ends of the session transfer judge their transfer by it.
class TransferRate
{
public:
    TransferRate(qint64 bytesPerSecond, qint64 windowMs);

    // A transfer of `total` bytes starts at `nowMs`.
    void start(qint64 total, qint64 nowMs);
    // `moved` bytes of it have gone by `nowMs`: true once a whole window passed without the useful amount.
    bool stalled(qint64 moved, qint64 nowMs);

    qint64 windowMs() const { return m_windowMs; }

private:
    qint64 m_bytesPerSecond;
    qint64 m_windowMs;
    qint64 m_total = 0;
    qint64 m_mark = 0;  // bytes moved when the window began
    qint64 m_since = 0; // when it began
};
