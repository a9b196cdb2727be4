/*
 * Takes one field per call off the front of a text and leaves the shortened rest for the next
 * call. A leading quote changes what ends the field: the search is then for a quote plus the
 * delimiter. When no end is found, the whole rest is the field and the source becomes empty.
 */
#include "common/Tokens.h"

#include <cstring>

namespace {

template <typename Text> Text nextToken(Text delimiter, Text &source)
{
    constexpr char quote = '"';
    if (!source.isEmpty() && source.front() == quote) {
        source.remove(0, 1);
        // With ; as the delimiter, "a;b";c is searched for "; and gives a;b, leaving c.
        delimiter.prepend(quote);
    }
    const qsizetype at = delimiter.isEmpty() ? -1 : source.indexOf(delimiter);
    if (at >= 0) {
        Text token = source.left(at);
        source.remove(0, at + delimiter.size());
        return token;
    }
    Text token;
    token.swap(source);
    // The last quoted field has no delimiter behind its closing quote, so the search misses it and
    // the quote is cut off here.
    if (delimiter.size() >= 2 && delimiter.front() == quote && token.endsWith(quote))
        token.chop(1);
    return token;
}

} // namespace

QString GetNextToken(QString delimiter, QString &source)
{
    return nextToken(std::move(delimiter), source);
}

QByteArray GetNextTokenAnsi(QByteArray delimiter, QByteArray &source)
{
    return nextToken(std::move(delimiter), source);
}

QByteArrayView GetNextTokenView(char delimiter, QByteArrayView &source)
{
    constexpr char quote = '"';
    const bool quoted = !source.isEmpty() && source.front() == quote;
    if (quoted)
        source = source.sliced(1);
    qsizetype at = -1;
    if (quoted) {
        const char closing[2] = {quote, delimiter};
        at = source.indexOf(QByteArrayView(closing, 2));
    } else if (!source.isEmpty()) { // an empty view may have no bytes at all to search
        if (const void *hit = std::memchr(source.data(), delimiter, size_t(source.size())))
            at = static_cast<const char *>(hit) - source.data();
    }
    QByteArrayView token = source;
    if (at >= 0) {
        token = source.first(at);
        // Skips the closing quote and the delimiter after a quoted field, otherwise the delimiter
        // alone.
        source = source.sliced(at + (quoted ? 2 : 1));
        return token;
    }
    source = {};
    if (quoted && token.endsWith(quote))
        token.chop(1);
    return token;
}
