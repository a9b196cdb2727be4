/*
 * Assembles a feed line in one buffer: each field method first appends the separator and then its
 * value, so fields come out in the order of the calls. finish() closes the line and has to be the
 * last call, as it moves the buffer out.
 */
#include "feedsim/FeedLine.h"

namespace feedsim {

namespace {

void appendHex(QByteArray &out, quint64 value, int minDigits)
{
    // Sixteen digits hold the largest 64-bit value. They are produced lowest first and copied out
    // backwards.
    char digits[16];
    int count = 0;
    // The test comes last so that 0 still gives one digit.
    do {
        digits[count++] = "0123456789ABCDEF"[value & 0xF];
        value >>= 4;
    } while (value != 0);
    for (int pad = count; pad < minDigits; ++pad)
        out.append('0');
    while (count > 0)
        out.append(digits[--count]);
}

} // namespace

FeedLineBuilder::FeedLineBuilder(QByteArrayView head)
{
    m_line.reserve(192);
    m_line.append(head);
}

FeedLineBuilder &FeedLineBuilder::text(QByteArrayView value)
{
    separator();
    for (char c : value)
        m_line.append(c == FieldSeparator || c == '\r' || c == '\n' ? ' ' : c);
    return *this;
}

FeedLineBuilder &FeedLineBuilder::hex(qint64 value)
{
    separator();
    // The 32-bit step makes -1 FFFFFFFF; hex64() writes it as sixteen F.
    appendHex(m_line, value < 0 ? quint64(quint32(qint32(value))) : quint64(value), 1);
    return *this;
}

FeedLineBuilder &FeedLineBuilder::hex64(qint64 value)
{
    separator();
    appendHex(m_line, quint64(value), 1);
    return *this;
}

FeedLineBuilder &FeedLineBuilder::dec(qint64 value)
{
    separator();
    m_line.append(QByteArray::number(value));
    return *this;
}

FeedLineBuilder &FeedLineBuilder::fixed(double value, int decimals)
{
    separator();
    m_line.append(QByteArray::number(value, 'f', decimals));
    return *this;
}

FeedLineBuilder &FeedLineBuilder::empty()
{
    separator();
    return *this;
}

QByteArray FeedLineBuilder::finish()
{
    m_line.append("\r\n", 2);
    return std::move(m_line);
}

QByteArray hexText(qint64 value)
{
    QByteArray out;
    appendHex(out, value < 0 ? quint64(quint32(qint32(value))) : quint64(value), 1);
    return out;
}

} // namespace feedsim
