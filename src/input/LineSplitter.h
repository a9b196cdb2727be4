#pragma once

#include <QByteArray>
#include <QList>

// Cuts received bytes into feed lines at CR LF; a bare CR or LF stays inside its line. Each line keeps its
// CR LF. Bytes of a line not yet ended wait for the next read.
class LineSplitter
{
public:
    // A line still without its CR LF at this length is broken, not incomplete, and is dropped.
    static constexpr qsizetype MaximumLineLength = 1 << 20;

    explicit LineSplitter(qsizetype maximumLineLength = MaximumLineLength)
        : m_maximumLineLength(maximumLineLength)
    {
    }

    // Appends `bytes` and hands every line they complete to `line`, in order.
    template <typename Sink> void feed(QByteArrayView bytes, Sink &&line)
    {
        m_pending.append(bytes);
        qsizetype start = 0;
        qsizetype from = m_scanned;
        for (;;) {
            const qsizetype end = m_pending.indexOf("\r\n", from);
            if (end < 0)
                break;
            line(QByteArrayView(m_pending).sliced(start, end + 2 - start));
            start = from = end + 2;
        }
        m_pending.remove(0, start);
        // A CR at the very end may still meet its LF in the next read.
        m_scanned = m_pending.isEmpty() ? 0 : m_pending.size() - 1;
        if (m_pending.size() > m_maximumLineLength)
            m_dropped += take().size();
    }

    // The bytes of the line not yet ended; the splitter starts empty again.
    QByteArray take();
    qsizetype pendingSize() const { return m_pending.size(); }
    // Bytes dropped as over-long lines since the last call; the counter starts again at 0.
    qsizetype takeDroppedCount();

private:
    qsizetype m_maximumLineLength;
    QByteArray m_pending;
    qsizetype m_scanned = 0;
    qsizetype m_dropped = 0;
};
