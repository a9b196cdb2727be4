#include "common/FileNames.h"

#include <QList>
#include <algorithm>

namespace {

// A name of dots only would name the folder itself or its parent.
QString withoutDotNames(QString name)
{
    if (!name.isEmpty() && name.count(QLatin1Char('.')) == name.size())
        name.fill(QLatin1Char('_'));
    return name;
}

bool isControlOrBlank(QChar c)
{
    return c <= QLatin1Char(' ');
}

// The UTF-8 bytes of the character starting at `i`, and how many UTF-16 units it takes.
std::pair<qsizetype, qsizetype> utf8Character(QStringView text, qsizetype i)
{
    const char16_t c = text.at(i).unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode()))
        return {4, 2};
    return {c < 0x80 ? 1 : c < 0x800 ? 2 : 3, 1};
}

qsizetype utf8Size(QStringView text)
{
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size();) {
        const auto [size, units] = utf8Character(text, i);
        bytes += size;
        i += units;
    }
    return bytes;
}

// The longest start of `text` whose UTF-8 form takes at most `maxBytes`.
QString leftBytes(const QString &text, qsizetype maxBytes)
{
    qsizetype bytes = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const auto [size, units] = utf8Character(text, i);
        if (bytes + size > maxBytes)
            break;
        bytes += size;
        i += units;
    }
    return text.left(i);
}

} // namespace

QString DashFileName(const QString &text)
{
    QString name = text;
    for (QChar &c : name) {
        if (c == QLatin1Char('/'))
            c = QLatin1Char('_');
        else if (QStringView(u"\\:*?\"<>| ").contains(c))
            c = QLatin1Char('-');
    }
    return CapFileName(withoutDotNames(name));
}

QString SanitizeFileName(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isControlOrBlank(text.at(start)))
        ++start;
    while (end > start && isControlOrBlank(text.at(end - 1)))
        --end;
    QString name = text.mid(start, end - start);
    for (QChar &c : name) {
        if (c < QLatin1Char(' ') || QStringView(u"\"*/:<>?\\|").contains(c))
            c = QLatin1Char('_');
    }
    return CapFileName(withoutDotNames(name));
}

QString CapFileName(const QString &name)
{
    if (utf8Size(name) <= MaxFileNameBytes)
        return name;
    // Only a short ending after the last dot is an extension; a dot inside a long name is not.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot > 0 && name.size() - dot <= 16 ? name.mid(dot) : QString();
    return leftBytes(name.chopped(extension.size()), MaxFileNameBytes - utf8Size(extension)) + extension;
}

QStringList FitFileNameParts(QStringList parts, qsizetype otherBytes)
{
    const qsizetype budget = qMax<qsizetype>(0, MaxFileNameBytes - otherBytes);
    QList<qsizetype> sizes;
    for (const QString &part : std::as_const(parts))
        sizes.append(utf8Size(part));
    const auto total = [&sizes](qsizetype cap) {
        qsizetype sum = 0;
        for (const qsizetype size : sizes)
            sum += qMin(size, cap);
        return sum;
    };
    const qsizetype longest = sizes.isEmpty() ? 0 : *std::max_element(sizes.cbegin(), sizes.cend());
    if (total(longest) <= budget)
        return parts;
    // The largest length every part may keep: found by halving, since the sum grows with it.
    qsizetype fits = 0;
    qsizetype tooLong = longest;
    while (tooLong - fits > 1) {
        const qsizetype cap = (fits + tooLong) / 2;
        (total(cap) <= budget ? fits : tooLong) = cap;
    }
    for (qsizetype i = 0; i < parts.size(); ++i)
        if (sizes.at(i) > fits)
            parts[i] = leftBytes(parts.at(i), fits);
    return parts;
}
