/*
 * Cuts a full name into words and divides the list at one point: the last one to three words are
 * the family name, those before them the given names. From three words on both functions take that
 * point from familyWordCount, so no word is lost or given twice. Joining with single blanks drops
 * quotes and repeated blanks.
 */
#include "common/PersonNames.h"

#include "common/AsciiCase.h"

#include <QStringList>

namespace {

// Blanks and control characters part words; a part in double quotes is one word.
QStringList nameWords(const QString &name)
{
    QStringList words;
    qsizetype i = 0;
    while (i < name.size()) {
        if (name.at(i) <= QLatin1Char(' ')) {
            ++i;
            continue;
        }
        // A quote opens a quoted word only where a word starts; inside a word it is an ordinary
        // character.
        if (name.at(i) == QLatin1Char('"')) {
            qsizetype close = name.indexOf(QLatin1Char('"'), i + 1);
            // An unclosed quote takes the rest of the text as one word.
            if (close < 0)
                close = name.size();
            words.append(name.mid(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        const qsizetype start = i;
        while (i < name.size() && name.at(i) > QLatin1Char(' '))
            ++i;
        words.append(name.mid(start, i - start));
    }
    return words;
}

bool isSuffix(const QString &word)
{
    // "IIX" stands where VIII would, and II is not in the list: kept as the timing system names them.
    static const QStringList suffixes = {
        QStringLiteral("JR"),  QStringLiteral("SR"),  QStringLiteral("III"), QStringLiteral("IV"),
        QStringLiteral("V"),   QStringLiteral("VI"),  QStringLiteral("VII"), QStringLiteral("IIX"),
        QStringLiteral("IX"),  QStringLiteral("X"),   QStringLiteral("XI"),  QStringLiteral("XII"),
        QStringLiteral("(R)"), QStringLiteral("(P)"),
    };
    // The whole word must match, whatever its case: "Jr" is a suffix, "Jr." is not.
    return suffixes.contains(toUpperAscii(word));
}

bool isParticle(const QString &word)
{
    static const QStringList particles = {QStringLiteral("DE"), QStringLiteral("DI"), QStringLiteral("VON"),
                                          QStringLiteral("VAN")};
    return particles.contains(toUpperAscii(word));
}

// How many words at the end make the family name (n >= 3).
qsizetype familyWordCount(const QStringList &words)
{
    const qsizetype n = words.size();
    // "Ann van Berg Jr" gives 3, leaving "Ann". "Van Berg Jr" gives 2, because taking the particle
    // as well would leave no given name.
    if (isSuffix(words.last()))
        return n >= 4 && isParticle(words.at(n - 3)) ? 3 : 2;
    return isParticle(words.at(n - 2)) ? 2 : 1;
}

} // namespace

QString ExtractFirstName(const QString &fullName)
{
    const QStringList words = nameWords(fullName);
    if (words.size() <= 1)
        return QStringLiteral(" ");
    // Two words are divided here, since familyWordCount looks at the third word from the end or
    // relies on one being left over.
    if (words.size() == 2)
        return words.first();
    return words.mid(0, words.size() - familyWordCount(words)).join(QLatin1Char(' '));
}

QString ExtractLastName(const QString &fullName)
{
    const QStringList words = nameWords(fullName);
    if (words.size() <= 1)
        return fullName;
    if (words.size() == 2)
        return words.last();
    return words.mid(words.size() - familyWordCount(words)).join(QLatin1Char(' '));
}
