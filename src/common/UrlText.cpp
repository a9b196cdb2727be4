/*
 * Splits a URL at its last delimiter and decodes the chosen half afterwards, so an encoded slash
 * (%2F) in a file name does not count as a delimiter.
 */
#include "common/UrlText.h"

namespace {

int hexValue(QChar c)
{
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode() - '0';
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        return c.unicode() - 'a' + 10;
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        return c.unicode() - 'A' + 10;
    return -1;
}

// The delimiters are a set of single characters, not one string; -1 means that none of them
// occurs.
qsizetype lastDelimiter(const QString &url, const QString &delimiters)
{
    for (qsizetype i = url.size() - 1; i >= 0; --i) {
        if (delimiters.contains(url.at(i)))
            return i;
    }
    return -1;
}

} // namespace

QString UrlDecode(const QString &text)
{
    QString decoded;
    decoded.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('+')) {
            decoded += QLatin1Char(' ');
        } else if (c == QLatin1Char('%') && i + 2 < text.size() && hexValue(text.at(i + 1)) >= 0 &&
                   hexValue(text.at(i + 2)) >= 0) {
            // %41 gives 4 * 16 + 1 = 65, the letter A. The result is not decoded again, so %2541
            // becomes %41.
            decoded += QChar(char16_t(hexValue(text.at(i + 1)) * 16 + hexValue(text.at(i + 2))));
            i += 2;
        } else {
            decoded += c;
        }
    }
    return decoded;
}

QString UrlPathPart(const QString &url, const QString &delimiters)
{
    // Without a delimiter, -1 + 1 = 0 makes this part empty and the file name part the whole URL.
    return UrlDecode(url.left(lastDelimiter(url, delimiters) + 1));
}

QString UrlFileNamePart(const QString &url, const QString &delimiters)
{
    return UrlDecode(url.mid(lastDelimiter(url, delimiters) + 1));
}
