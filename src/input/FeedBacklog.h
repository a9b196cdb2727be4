#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <deque>
#include <memory>

class QTemporaryFile;

// Received feed lines that wait for room in the input buffer and at the relay, oldest first. The raw log
// has taken them already; here they wait however long the decoder is held off (a modal window, a long pass).
// Up to a limit they wait in memory, beyond it in a temporary file, so memory stays bounded and no line is
// lost. Lines are whole, each ending in CR LF.
class FeedBacklog
{
public:
    static constexpr qsizetype DefaultMemoryLimit = 4 * 1024 * 1024;

    explicit FeedBacklog(qsizetype memoryLimit = DefaultMemoryLimit);
    ~FeedBacklog();
    FeedBacklog(const FeedBacklog &) = delete;
    FeedBacklog &operator=(const FeedBacklog &) = delete;

    bool isEmpty() const { return m_head.empty() && m_read == m_written && m_tail.empty(); }
    // Bytes of the lines waiting in memory.
    qsizetype memorySize() const { return m_memoryBytes; }
    // Keeps the line. False when the file could not take it: the line waits in memory all the same, and the
    // caller takes no more lines in until the backlog has emptied.
    bool append(QByteArrayView line);
    // The oldest line; the backlog is not empty.
    const QByteArray &front();
    void pop();

private:
    bool spill(QByteArrayView line);
    // Moves the next lines the file holds into memory.
    void readBack();
    void keep(std::deque<QByteArray> &lines, QByteArrayView line);

    const qsizetype m_memoryLimit;
    std::deque<QByteArray> m_head; // the oldest lines
    std::unique_ptr<QTemporaryFile> m_file;
    qint64 m_written = 0;          // bytes written to the file
    qint64 m_read = 0;             // of them, bytes read back
    std::deque<QByteArray> m_tail; // lines the file could not take, newer than all it holds
    qsizetype m_memoryBytes = 0;
};
