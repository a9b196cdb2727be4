/*
 * Reads a short list of titles, one per line, from a text file, and writes such a list through
 * WriteTextLines. The byte limit is checked before the content is loaded, the title limit only
 * after decoding and splitting.
 */
#include "platform/FieldsFile.h"

#include "platform/TextDecoding.h"
#include "platform/TextLinesFile.h"

#include <QFile>
#include <QStringDecoder>

namespace {

QString decodeFields(const QByteArray &bytes)
{
    // Only a byte-order mark decides here; unmarked bytes go on to the eight-bit decoding.
    if (const auto encoding = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*encoding); // skips the mark
        return decoder.decode(bytes);
    }
    return DecodeEightBitText(bytes);
}

} // namespace

std::optional<QStringList> ReadFieldsFile(const QString &path, const FieldsFileLimits &limits, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    if (file.size() > limits.maxBytes) {
        if (error)
            *error = QStringLiteral("%1 bytes, more than %2").arg(file.size()).arg(limits.maxBytes);
        return std::nullopt;
    }
    QString text = decodeFields(file.readAll());
    text.remove(u'\r');
    QStringList titles = text.split(u'\n');
    // A closing line end leaves one empty title: "A\nB\n" splits into "A", "B" and "". Only that
    // one goes, so blank titles further up keep their position.
    if (!titles.isEmpty() && titles.last().isEmpty())
        titles.removeLast();
    if (titles.size() > limits.maxTitles)
        titles.resize(limits.maxTitles);
    return titles;
}

bool WriteFieldsFile(const QString &path, const QStringList &titles, QString *error)
{
    return WriteTextLines(path, titles, error);
}
