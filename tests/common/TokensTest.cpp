/*
 * Checks the functions that cut the next field off the front of a line, and the split of a full
 * name into given and family names. Each cutting function returns one field and shortens the
 * caller's source to what follows the delimiter, so callers loop until the source is empty. There
 * is a QString version, a QByteArray version that leaves the bytes unconverted, and a view version
 * that has to agree with the QByteArray one step by step.
 */
#include "common/Tokens.h"

#include "common/PersonNames.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Takes the source by value because GetNextToken eats it up. The body runs before the test, so an
// empty source still yields one empty token. The loop ends as soon as the rest is empty, so an
// empty field after a final delimiter is not reported.
QStringList allTokens(const QString &delimiter, QString source)
{
    QStringList tokens;
    do {
        tokens.append(GetNextToken(delimiter, source));
    } while (!source.isEmpty());
    return tokens;
}

} // namespace

TEST(GetNextToken, SplitsFieldsAndKeepsQuotedDelimiters)
{
    const QString bar = QStringLiteral("|");
    struct Case
    {
        const char *source;
        QStringList tokens;
    };
    // A quote closes a field only when the delimiter or the end of the text follows it. Quotes
    // that do enclose a field are removed, and blanks around a field are kept.
    const Case cases[] = {
        {"a|b", {"a", "b"}},
        {"a||b", {"a", "", "b"}},
        {"", {""}},
        {"\"x|y\"|z", {"x|y", "z"}},
        {"a|\"last\"", {"a", "last"}},
        {"\"ab\"c|d", {"ab\"c|d"}}, // no closing quote before a delimiter: the
                                    // rest is one field
        {"\"open|d", {"open|d"}},
        {" a |b ", {" a ", "b "}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(allTokens(bar, QString::fromUtf8(c.source)), c.tokens) << c.source;

    // The delimiter is matched as a whole: the comma in "b,c" has no blank after it and therefore
    // does not split.
    QString source = QStringLiteral("a, b,c, d");
    const QString commaBlank = QStringLiteral(", ");
    EXPECT_EQ(GetNextToken(commaBlank, source), QStringLiteral("a"));
    EXPECT_EQ(GetNextToken(commaBlank, source), QStringLiteral("b,c"));
    EXPECT_EQ(source, QStringLiteral("d"));
    EXPECT_EQ(commaBlank, QStringLiteral(", ")); // the caller's delimiter is not changed

    source = QStringLiteral("abc");
    // An empty delimiter matches nowhere, so the entire source is one token and nothing remains.
    EXPECT_EQ(GetNextToken(QString(), source), QStringLiteral("abc"));
    EXPECT_TRUE(source.isEmpty());
}

TEST(GetNextTokenAnsi, SplitsOnTheBrokenBarByteWithoutConversion)
{
    const QByteArray bar(1, FeedFieldSeparator);
    // The byte F6 is not valid UTF-8 on its own and would be altered by a trip through such a
    // conversion. The line ends with a separator, but that adds no fifth field, since the rest is
    // empty by then.
    QByteArray line = QByteArray("$C") + bar + "12" + bar + bar + "Z\xF6rg" + bar;
    QList<QByteArray> fields;
    while (!line.isEmpty())
        fields.append(GetNextTokenAnsi(bar, line));
    EXPECT_EQ(fields, (QList<QByteArray>{"$C", "12", "", "Z\xF6rg"}));

    line = QByteArray("\"a") + bar + "b\"" + bar + "c";
    EXPECT_EQ(GetNextTokenAnsi(bar, line), QByteArray("a") + bar + "b");
    EXPECT_EQ(line, QByteArray("c"));
}

TEST(GetNextTokenView, CutsTheSameFieldsAsTheCopyingSplit)
{
    const char bar = FeedFieldSeparator;
    // "|" stands for the separator byte.
    const char *sources[] = {
        "",
        "a",
        "|",
        "a||b|",
        "$C|U|Z\xF6rg| 12 ",
        "\"a|b\"|c",      // a quoted field holds the separator
        "\"a\"b|c",       // a quote inside is no closing quote without the separator after it
        "\"open|rest",    // no closing quote: the rest is one field
        "\"last\"",       // the closing quote at the end is dropped
        "\"",
        "\"\"",
        "\"\"|\"\"|",
        "a|\"b\"\"|c\"|d",
    };
    for (const char *text : sources) {
        const QByteArray source = QByteArray(text).replace('|', bar);
        QByteArray copyRest = source;
        // The view points into source, which has to stay alive and unchanged for the whole loop;
        // copyRest can shrink independently.
        QByteArrayView viewRest = source;
        do {
            const QByteArray copy = GetNextTokenAnsi(QByteArray(1, bar), copyRest);
            const QByteArrayView view = GetNextTokenView(bar, viewRest);
            EXPECT_EQ(view, copy) << text;
            // Comparing the rests as well as the fields shows the first step at which the two
            // versions part. The loop goes on while either rest has bytes, so one version stopping
            // early is noticed too.
            EXPECT_EQ(viewRest, copyRest) << text;
        } while (!copyRest.isEmpty() || !viewRest.isEmpty());
    }
}

TEST(PersonNames, SplitsGivenAndFamilyNames)
{
    struct Case
    {
        const char *full;
        const char *first;
        const char *last;
    };
    // The family name is normally the last word, and certain words pull their neighbours in: "di",
    // "von" and "De" join the name after them, "van der" does not, and a suffix such as Jr or III
    // takes the word before it. "Jr." with a full stop is not treated as a suffix, so it becomes
    // the family name alone. A single word is the family name, with one blank as the given name.
    // Double quotes vanish and runs of white space become one blank.
    const Case cases[] = {
        {"Tomas di Velli", "Tomas", "di Velli"},
        {"Mara van der Holt", "Mara van der", "Holt"},
        {"Jon Brack Jr", "Jon", "Brack Jr"},
        {"Ivo Sand Renner III", "Ivo Sand", "Renner III"},
        {"Raul De Varo Jr.", "Raul De Varo", "Jr."},
        {"Ben De Varo Jr", "Ben", "De Varo Jr"},
        {"Lia von Ark (R)", "Lia", "von Ark (R)"},
        {"Al Voss VIII", "Al Voss", "VIII"}, // VIII is not in the suffix list
        {"Brack Jr", "Brack", "Jr"},
        {"Ana", " ", "Ana"},
        {"", " ", ""},
        {"  \"Mary Ann\"  Oster\tKing ", "Mary Ann Oster", "King"},
    };
    for (const Case &c : cases) {
        const QString full = QString::fromUtf8(c.full);
        EXPECT_EQ(ExtractFirstName(full), QString::fromUtf8(c.first)) << c.full;
        EXPECT_EQ(ExtractLastName(full), QString::fromUtf8(c.last)) << c.full;
    }
}
