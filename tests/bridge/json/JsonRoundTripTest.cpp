/*
 * Compares the parser and the writer with Qt's own JSON classes on random trees, then sends bridge
 * records through both and damages them byte by byte. In one direction Qt writes and this parser
 * reads; in the other this writer's text is read by Qt. The damage test only asks that a parse
 * gives a tree or an EJsonError, not which of the two. The random generators have fixed seeds.
 */
#include "bridge/json/JsonTestSupport.h"
#include "bridge/json/TJsonObject.h"
#include "support/BridgeRecordTexts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSet>

namespace {

// Random trees as Qt's own JSON classes hold them: numbers of up to 15 significant digits (so that any
// writer of 15 digits gives them back exactly), strings with control characters and non-ASCII text,
// nested arrays and objects whose member names are unique.
class RandomTrees
{
public:
    // The root is an array or an object, since those are what a QJsonDocument can hold.
    QJsonValue container(int depth)
    {
        return m_random.bounded(2) ? QJsonValue(array(depth)) : QJsonValue(object(depth));
    }

private:
    QJsonValue value(int depth)
    {
        // Beyond depth 3 the bound drops to 5, which leaves the cases 0 to 4 without containers
        // and so ends the recursion: a container at depth 4 has only plain values. Numbers take
        // two cases and come up twice as often as the other kinds.
        switch (m_random.bounded(depth > 3 ? 5 : 7)) {
        case 0:
            return QJsonValue::Null;
        case 1:
            return m_random.bounded(2) == 1;
        case 2:
        case 3:
            return number();
        case 4:
            return text(12);
        case 5:
            return array(depth + 1);
        default:
            return object(depth + 1);
        }
    }

    QJsonArray array(int depth)
    {
        QJsonArray array;
        // The length, 0 to 5, is drawn once at the start and counted down. Drawn in the condition,
        // it would change with every round.
        for (int i = m_random.bounded(6); i > 0; --i)
            array.append(value(depth));
        return array;
    }

    QJsonObject object(int depth)
    {
        QJsonObject object;
        for (int i = m_random.bounded(6); i > 0; --i)
            object.insert(text(6), value(depth)); // a repeated name only replaces: names stay unique
        return object;
    }

    double number()
    {
        // The overload for doubles returns less than its bound, here 10 to the power 15, so the
        // cut-off integer has at most 15 digits. The bound is too large for the 32-bit overload.
        const qint64 digits = qint64(m_random.bounded(999999999999999.0 + 1));
        // Builds decimal text and lets Qt convert it, so each number is the double nearest to a
        // short decimal: digits 125 with exponent -3 and a minus sign give -0.125. The upper bound
        // is excluded, so exponents run from -25 to 24.
        const QByteArray text = (m_random.bounded(4) == 0 ? "-" : "") + QByteArray::number(digits) + 'e' +
                                QByteArray::number(m_random.bounded(-25, 25));
        return text.toDouble();
    }

    // maxLength counts pieces, not UTF-16 units: U+1F3C1 takes two units, so a text can be longer
    // than that. Zero pieces give an empty string, which may also become a member name.
    QString text(int maxLength)
    {
        static const QString pieces[] = {
            QStringLiteral("a"),       QStringLiteral("Z"),       QStringLiteral("7"),
            QStringLiteral(" "),       QStringLiteral("\""),      QStringLiteral("\\"),
            QStringLiteral("/"),       QStringLiteral("\t"),      QStringLiteral("\x01"),
            QStringLiteral("\x1f"),    QStringLiteral("\n"),      QStringLiteral(u"\u00e9"),
            QStringLiteral(u"\u20ac"), QStringLiteral(u"\u4e2d"), QStringLiteral(u"\U0001F3C1"),
            QStringLiteral("\x7f"),
        };
        QString text;
        for (int i = m_random.bounded(maxLength + 1); i > 0; --i)
            text += pieces[m_random.bounded(int(std::size(pieces)))];
        return text;
    }

    // With the fixed seed each new RandomTrees yields the same sequence, so a failing tree comes
    // up again in the next run and both tests that use it work through the same trees.
    QRandomGenerator m_random{4711};
};

// Whether the parsed tree holds what Qt's tree holds; the first difference is reported with its path.
bool sameTree(const QJsonValue &expected, const TJson &actual, const QString &path)
{
    bool same = false;
    switch (expected.type()) {
    case QJsonValue::Null:
        same = actual.IsNull();
        break;
    case QJsonValue::Bool:
        same = actual.IsBoolean() && actual.AsBoolean() == expected.toBool();
        break;
    case QJsonValue::Double:
        // Exact equality is fair here, because the numbers have no more than 15 significant
        // digits.
        same = actual.IsNumber() && actual.AsNumber() == expected.toDouble();
        break;
    case QJsonValue::String:
        same = actual.IsString() && actual.AsString() == expected.toString();
        break;
    case QJsonValue::Array: {
        const QJsonArray array = expected.toArray();
        // Kind and length are settled first, which keeps GetAt within range; the loop stops at the
        // first element that differs.
        same = actual.IsArray() && actual.GetElementCount() == array.size();
        for (int i = 0; same && i < array.size(); ++i)
            same = sameTree(array[i], actual.GetAt(i), path + u'[' + QString::number(i) + u']');
        return same;
    }
    case QJsonValue::Object: {
        const QJsonObject object = expected.toObject();
        // IsObject has to come first, as the cast is valid only for an object. Equal counts
        // together with every expected name being found leave no room for additional members.
        same = actual.IsObject() && static_cast<const TJsonObject &>(actual).MemberCount() == object.size();
        for (auto it = object.begin(); same && it != object.end(); ++it) {
            // Members are found by name, because Qt keeps them sorted by name while this tree
            // keeps the order of the text.
            const TJson *member = actual.GetOptionalItem(it.key());
            same = member && sameTree(it.value(), *member, path + u'.' + it.key());
        }
        return same;
    }
    default:
        break;
    }
    if (!same)
        ADD_FAILURE() << "differs at " << path.toStdString() << ": " << actual.ToString().toStdString();
    return same;
}

// Qt's own comparison of whole arrays and objects tells an integral number read from text from the same
// number built as a double; element by element it does not.
bool sameQtTree(const QJsonValue &a, const QJsonValue &b)
{
    if (a.isArray() && b.isArray()) {
        const QJsonArray first = a.toArray();
        const QJsonArray second = b.toArray();
        if (first.size() != second.size())
            return false;
        for (qsizetype i = 0; i < first.size(); ++i) {
            if (!sameQtTree(first[i], second[i]))
                return false;
        }
        return true;
    }
    if (a.isObject() && b.isObject()) {
        const QJsonObject first = a.toObject();
        const QJsonObject second = b.toObject();
        // keys() gives sorted names, so equal lists mean the same members, and the lookup in
        // second always finds its name.
        if (first.keys() != second.keys())
            return false;
        for (auto it = first.begin(); it != first.end(); ++it) {
            if (!sameQtTree(it.value(), second.value(it.key())))
                return false;
        }
        return true;
    }
    return a == b;
}

QJsonDocument documentOf(const QJsonValue &value)
{
    // Meant for the arrays and objects that container gives; toObject turns any other value into
    // an empty object.
    return value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
}

// A parse of hostile text either gives a tree or throws EJsonError: nothing else escapes.
bool parsesOrFailsCleanly(const QByteArray &text)
{
    // EJsonError has its own handler ahead of the catch-all and counts as a proper outcome. An
    // exception of another type gives false.
    try {
        ParseJson(text);
    } catch (const EJsonError &) {
    } catch (...) {
        return false;
    }
    return true;
}

} // namespace

TEST(JsonRoundTrip, TextsQtWritesParseToTheSameValues)
{
    RandomTrees trees;
    for (int i = 0; i < 300; ++i) {
        const QJsonValue tree = trees.container(0);
        const QJsonDocument document = documentOf(tree);
        // Both layouts hold the same tree, so the blanks and line ends of the indented form must
        // make no difference.
        for (const auto format : {QJsonDocument::Compact, QJsonDocument::Indented}) {
            const QByteArray text = document.toJson(format);
            // The tree that ParseJson returns is a temporary and lives until the comparison is
            // done.
            ASSERT_TRUE(sameTree(tree, *ParseJson(text), QStringLiteral("$"))) << text.toStdString();
        }
    }
}

TEST(JsonRoundTrip, TextsThisWriterWritesReadBackInQt)
{
    RandomTrees trees;
    for (int i = 0; i < 300; ++i) {
        const QJsonValue tree = trees.container(0);
        const JsonPtr parsed = ParseJson(documentOf(tree).toJson());
        for (const bool pretty : {false, true}) {
            const QByteArray text = parsed->ToUtf8(pretty, false, 2);
            QJsonParseError error;
            const QJsonDocument read = QJsonDocument::fromJson(text, &error);
            ASSERT_EQ(error.error, QJsonParseError::NoError) << text.toStdString();
            // The tree has now passed through Qt's writer, this parser, this writer and Qt's
            // reader. It is compared with the original, so a loss at any of these steps shows.
            ASSERT_TRUE(
                sameQtTree(read.isArray() ? QJsonValue(read.array()) : QJsonValue(read.object()), tree))
                << text.toStdString() << text.toStdString();
        }
    }
}

TEST(JsonRoundTrip, RecordTextsWriteAndReadBackUnchanged)
{
    for (const QByteArray &record : BridgeRecordTexts()) {
        // The first pass removes the record's own spacing. The later texts are therefore compared
        // with this compact form and not with the record.
        const QString compact = ParseJson(record)->ToString();
        EXPECT_EQ(ParseJson(compact.toUtf8())->ToString(), compact);
        EXPECT_EQ(ParseJson(ParseJson(record)->ToUtf8(true, false, 2))->ToString(), compact);
    }
}

TEST(JsonRoundTrip, DamagedRecordTextsRaiseOnlyJsonErrors)
{
    // The set drops repeated records, so the same text is not damaged more than once.
    QSet<QByteArray> records;
    for (const QByteArray &record : BridgeRecordTexts())
        records.insert(record);
    QRandomGenerator random(43);
    for (const QByteArray &record : records) {
        for (int n = 0; n < 100; ++n) {
            // bounded stays below its argument, so the cut loses at least the last byte and may be
            // empty. For the same reason i below is a valid index, provided the record is not
            // empty.
            const QByteArray cut = record.left(random.bounded(record.size()));
            ASSERT_TRUE(parsesOrFailsCleanly(cut)) << cut.toStdString();
            const qsizetype i = random.bounded(record.size());
            // Each change flips bits of one byte: 0x01 turns a quote into #, 0x20 switches the
            // case of a letter, 0x80 takes an ASCII byte out of ASCII and usually breaks the
            // UTF-8, and 0xFF inverts the whole byte.
            for (const char change : {'\x01', '\x20', '\x80', '\xFF'}) {
                QByteArray damaged = record;
                damaged[i] = char(damaged[i] ^ change);
                ASSERT_TRUE(parsesOrFailsCleanly(damaged)) << damaged.toStdString();
            }
            // These bytes mean something to the parser: a quote ends or opens a string too early,
            // a backslash starts an escape, a bracket or brace opens a level that is never closed.
            // The zero byte would end the text for code that looks for a terminator.
            for (const char put : {'"', '\\', '[', '{', '-', 'e', '\0'}) {
                QByteArray damaged = record;
                damaged[i] = put;
                ASSERT_TRUE(parsesOrFailsCleanly(damaged)) << damaged.toStdString();
            }
        }
    }
}
