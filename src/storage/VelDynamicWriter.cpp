/*
 * Writes the two text leaves as a length prefix followed by the characters, checking the length
 * before the first byte goes out.
 */
#include "storage/VelDynamicWriter.h"

namespace veldynamic {

void Writer::text(const QString &text)
{
    if (m_format.utf8) {
        // The prefix counts bytes here but UTF-16 units below: "é" stores 2 here, 1 there.
        const QByteArray bytes = toUtf8(text);
        m_format.checkLength(bytes.size());
        m_out.writeCount(quint64(bytes.size()), m_format.prefixBytes());
        m_out.write(bytes.constData(), bytes.size());
        return;
    }
    m_format.checkLength(text.size());
    m_out.writeCount(quint64(text.size()), m_format.prefixBytes());
    // constData(), not utf16(): that copies a literal's characters into the very record being saved.
    m_out.write(text.constData(), 2 * text.size());
}

void Writer::ansi(const AnsiString &text)
{
    m_format.checkLength(text.Bytes.size());
    m_out.writeCount(quint64(text.Bytes.size()), m_format.prefixBytes());
    m_out.write(text.Bytes.constData(), text.Bytes.size());
    // Reader::ansi() stops at a zero length, so an empty string must not carry a code page.
    if (m_format.codePage && !text.Bytes.isEmpty())
        m_out.write(&text.CodePage, 2);
}

} // namespace veldynamic
