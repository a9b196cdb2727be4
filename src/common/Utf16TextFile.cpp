/*
 * Reads a whole file into memory, brings its 16-bit units into the machine's byte order and cuts
 * the text into lines.
 */
#include "common/Utf16TextFile.h"

#include <QFile>
#include <QRegularExpression>
#include <cstring>

QStringList LoadUtf16TextFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw FileReadError(
            QString(QStringLiteral("Cannot open ") + fileName + QStringLiteral(": ") + file.errorString())
                .toStdString());
    const QByteArray bytes = file.readAll();
    // The halving drops an odd last byte. The string also keeps a zero behind its end, which
    // SwapUtf16ByteOrder needs to stop.
    std::u16string text(size_t(bytes.size() / 2), u'\0');
    std::memcpy(text.data(), bytes.constData(), text.size() * 2);
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the file's bytes are taken as they lie in memory");

    qsizetype start = 0;
    if (!text.empty() && text.front() == u'\uFEFF') {
        start = 1;
    } else if (!text.empty() && text.front() == u'\uFFFE') {
        // The swap ends at the first zero character; what follows stays unswapped, but the text is
        // cut at that same place below.
        SwapUtf16ByteOrder(text.data());
        start = 1;
    }
    QString content = QString::fromUtf16(text.data() + start, qsizetype(text.size()) - start);
    const qsizetype zero = content.indexOf(QChar(0));
    if (zero >= 0)
        content.truncate(zero);
    if (content.isEmpty())
        return {};
    // CR LF stands first in the pattern, otherwise it would count as two line ends.
    QStringList lines = content.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (lines.last().isEmpty())
        lines.removeLast(); // the line end of the last line
    return lines;
}

void SwapUtf16ByteOrder(char16_t *text)
{
    // The cast drops the bits above 16: 0xFFFE becomes 0xFEFF.
    for (; *text != 0; ++text)
        *text = char16_t((*text >> 8) | (*text << 8));
}
