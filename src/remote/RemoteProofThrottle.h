#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <functional>

// The support server's brake on guessing: failed proofs are counted per address. The first few cost
// nothing, so a mistyped secret is tried again at once; after that the address must wait, twice as long
// after each further failure, and after LockoutFailures it is locked out. A connection from an address that
// must still wait is closed before its opening: no proof is checked and no key derived. An address is
// forgotten after a quiet ForgetMs or a good proof. Safe to use from every connection thread.
class RemoteProofThrottle
{
public:
    // Failures that cost no wait.
    static constexpr int FreeFailures = 3;
    // The wait after the first failure beyond the free ones; it doubles with each further one.
    static constexpr qint64 FirstDelayMs = 1000;
    static constexpr int LockoutFailures = 10;
    static constexpr qint64 LockoutMs = 15 * 60 * 1000;
    static constexpr qint64 ForgetMs = LockoutMs;
    // Addresses kept at most; the longest quiet ones go first.
    static constexpr int MaxAddresses = 4096;

    // `clock` gives monotonic milliseconds.
    explicit RemoteProofThrottle(std::function<qint64()> clock);

    // How long an address must still wait before a proof of its own is checked; 0 when it may try now.
    qint64 waitOf(const QString &address);
    // Counts a failed proof; true when this one locks the address out (to be logged once).
    bool failed(const QString &address);
    // A good proof: the address starts afresh.
    void succeeded(const QString &address);

    // The wait after `failures` failures in a row.
    static qint64 delayAfter(int failures);

private:
    struct Record
    {
        int failures = 0;
        qint64 lastFailure = 0;
        qint64 until = 0;
    };
    void forgetQuiet(qint64 now);

    std::function<qint64()> m_clock;
    QMutex m_mutex;
    QHash<QString, Record> m_records;
};
