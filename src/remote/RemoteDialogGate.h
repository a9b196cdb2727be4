#pragma once

#include <QList>
#include <QtGlobal>

// The support server's check on one client's dialog reports, each of which reaches the supporter's main
// thread and may open a window there: a dialog is let through once until it closes or is answered, at most
// MaxOpen of a client wait at a time, and new ones come no faster than a person opens dialogs (a burst of
// Burst, then one per RefillMs). A closing is let through only for a dialog that was. Used under the core's
// lock.
class RemoteDialogGate
{
public:
    static constexpr int MaxOpen = 8;
    static constexpr int Burst = 8;
    static constexpr qint64 RefillMs = 500;

    // Whether the report of dialog `handle` at `nowMs` (monotonic) goes on.
    bool open(qint64 handle, qint64 nowMs);
    // Whether the closing of dialog `handle` goes on; also called when the supporter answered it.
    bool close(qint64 handle);

private:
    QList<qint64> m_open;
    // Milliseconds earned, one report costing RefillMs; a full burst at the start.
    qint64 m_credit = Burst * RefillMs;
    qint64 m_last = 0;
    bool m_started = false;
};
