#include "storage/VelDynamicReader.h"

#include <limits>

namespace veldynamic {

namespace {
// Reads `count` elements of a text into `text`. On a stream that cannot say how many bytes are left, the
// text grows with the bytes that actually arrive, so a forged length ends in a read error rather than in
// an allocation of gigabytes.
template <class Text> void readGrowing(StreamReader &in, Text &text, qint64 count)
{
    constexpr qint64 elementSize = sizeof(*text.data());
    const qint64 step = in.remaining() >= 0 ? count : StreamReader::PeekSize;
    text.resize(0);
    for (qint64 done = 0; done < count;) {
        const qint64 n = std::min(count - done, step);
        text.resize(done + n);
        in.read(reinterpret_cast<char *>(text.data()) + done * elementSize, n * elementSize);
        done += n;
    }
}
} // namespace

qint64 Reader::checkedCount(quint64 count, qint64 minimumElementSize) const
{
    qint64 maximum = Int32Maximum;
    const qint64 left = m_in.remaining();
    if (left >= 0)
        maximum = std::min(maximum, left / std::max<qint64>(minimumElementSize, 1));
    if (count > quint64(maximum))
        throw EVelDynamicLimit(qint64(std::min<quint64>(count, std::numeric_limits<qint64>::max())), maximum);
    return qint64(count);
}

void Reader::text(QString &text)
{
    const quint64 stored = m_in.readCount(m_format.prefixBytes());
    if (stored == 0) {
        text.clear();
        return;
    }
    if (m_format.utf8) {
        QByteArray bytes;
        readGrowing(m_in, bytes, checkedCount(stored, 1));
        text = fromUtf8(bytes);
        return;
    }
    readGrowing(m_in, text, checkedCount(stored, 2));
}

void Reader::ansi(AnsiString &text)
{
    const quint64 stored = m_in.readCount(m_format.prefixBytes());
    if (stored == 0) {
        text = AnsiString();
        return;
    }
    readGrowing(m_in, text.Bytes, checkedCount(stored, 1));
    if (m_format.codePage)
        m_in.read(&text.CodePage, 2);
}

} // namespace veldynamic
