#include "input/FeedBacklog.h"

#include "input/LineSplitter.h"
#include "platform/TextLog.h"

#include <QDir>
#include <QTemporaryFile>
#include <algorithm>

namespace {

// A read back that finds no whole line in the room memory has takes this much: one of the longest lines the
// splitter passes.
constexpr qint64 ReadBackBytes = 2 * LineSplitter::MaximumLineLength;

} // namespace

FeedBacklog::FeedBacklog(qsizetype memoryLimit)
    : m_memoryLimit(memoryLimit)
{
}

FeedBacklog::~FeedBacklog() = default;

void FeedBacklog::keep(std::deque<QByteArray> &lines, QByteArrayView line)
{
    lines.emplace_back(line.toByteArray());
    m_memoryBytes += line.size();
}

bool FeedBacklog::append(QByteArrayView line)
{
    // Order decides where a line goes: behind the file's lines once it holds any.
    if (m_tail.empty() && m_read == m_written && m_memoryBytes + line.size() <= m_memoryLimit) {
        keep(m_head, line);
        return true;
    }
    if (m_tail.empty() && spill(line))
        return true;
    keep(m_tail, line);
    return false;
}

bool FeedBacklog::spill(QByteArrayView line)
{
    if (!m_file) {
        m_file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/feed-backlog-XXXXXX"));
        if (!m_file->open()) {
            LogFile().writeError(QStringLiteral("Feed backlog"), m_file->errorString());
            m_file.reset();
            return false;
        }
    }
    if (!m_file->seek(m_written) || m_file->write(line.data(), line.size()) != line.size()) {
        LogFile().writeError(QStringLiteral("Feed backlog"), m_file->errorString());
        // A line written in part is written again in whole by the next spill.
        return false;
    }
    m_written += line.size();
    return true;
}

const QByteArray &FeedBacklog::front()
{
    if (m_head.empty())
        readBack();
    if (m_head.empty())
        m_head.swap(m_tail);
    return m_head.front();
}

void FeedBacklog::pop()
{
    m_memoryBytes -= m_head.front().size();
    m_head.pop_front();
}

void FeedBacklog::readBack()
{
    if (!m_file || m_read == m_written)
        return;
    // As much as memory has room for, and at least one whole line.
    const qint64 left = m_written - m_read;
    QByteArray bytes;
    qsizetype end = -1;
    for (const qint64 wanted : {std::max<qint64>(m_memoryLimit - m_memoryBytes, 2), ReadBackBytes}) {
        if (!m_file->seek(m_read))
            break;
        bytes = m_file->read(std::min(wanted, left));
        end = bytes.lastIndexOf("\r\n");
        if (end >= 0 || bytes.size() == left)
            break;
    }
    if (end < 0) {
        // The file cannot be read back: what it holds is in the raw log, and the decoder goes on without it.
        LogFile().writeError(
            QStringLiteral("Feed backlog"),
            QStringLiteral("%1 bytes could not be read back: %2").arg(left).arg(m_file->errorString()));
        m_read = m_written;
    } else {
        for (qsizetype start = 0; start <= end;) {
            const qsizetype next = bytes.indexOf("\r\n", start) + 2;
            keep(m_head, QByteArrayView(bytes).sliced(start, next - start));
            start = next;
        }
        m_read += end + 2;
    }
    if (m_read == m_written) {
        m_file->resize(0);
        m_read = m_written = 0;
    }
}
