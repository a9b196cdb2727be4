/*
 * Sorts a received line into its kind and cuts names, JSON text, status values and burst counts
 * off it. The caller classifies first; a status line is then trimmed to its first star and matched
 * against the key table, while a record line is cut at its dots and colon. The cutting functions
 * share one primitive that advances the caller's view, so the order of the cuts is the grammar.
 * Returned views point into the received text, which must outlive them.
 */
#include "bridge/BridgeLines.h"

#include <QString>
#include <array>
#include <limits>

namespace {

constexpr QChar Quote = u'"';
constexpr QStringView SendingPrefix = u"#Comment Sending ";

struct StatusKey
{
    QStringView text;
    BridgeStatusKey key;
};

// No key is the beginning of another, so the order of the rows does not affect a match.
constexpr std::array StatusKeys{
    StatusKey{u"*activeRunId=", BridgeStatusKey::ActiveRunId},
    StatusKey{u"*liveRunId=", BridgeStatusKey::LiveRunId},
    StatusKey{u"*DATASETS=", BridgeStatusKey::DataSets},
    StatusKey{u"*OBJECTTYPES=", BridgeStatusKey::ObjectTypes},
    StatusKey{u"*TIMINGSETS=", BridgeStatusKey::TimingSets},
    StatusKey{u"*SERIES=", BridgeStatusKey::Series},
    StatusKey{u"*OdranUSER=", BridgeStatusKey::OdranUser},
};

struct BurstWords
{
    BridgeBurst kind;
    QStringView word;   // the word that makes a "Sending " comment a burst of this kind
    QStringView suffix; // what follows the count in the start comment
    QStringView sent;   // the end comment's text
};

// In the order the kinds are tried.
constexpr std::array Bursts{
    BurstWords{BridgeBurst::SectionTimes, u"SectionTimes", u" SectionTimes.", u"SectionTimes sent"},
    BurstWords{BridgeBurst::LineCrossings, u"LineCrossing", u" LineCrossings.", u"LineCrossings sent"},
    BurstWords{BridgeBurst::Weather, u"Weather", u" Weather.", u"Weather sent"},
    BurstWords{BridgeBurst::Laps, u"Laps", u" Laps.", u"Laps sent"},
    BurstWords{BridgeBurst::PitStops, u"PitStops", u" PitStops.", u"PitStops sent"},
};

const BurstWords &burstWords(BridgeBurst kind)
{
    for (const BurstWords &words : Bursts)
        if (words.kind == kind)
            return words;
    // Reached only for a value outside the enumeration, since each kind has its row.
    return Bursts.front();
}

// A 32-bit whole number with an optional sign, nothing else around it.
std::optional<int> wholeNumber(QStringView text)
{
    qsizetype at = 0;
    const bool negative = !text.isEmpty() && text.front() == u'-';
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+'))
        at = 1;
    // Empty text and a lone sign hold no digits and are refused.
    if (at == text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; at < text.size(); ++at) {
        const QChar c = text[at];
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        // The bound is one above the largest int so that 2147483648 can still become -2147483648.
        // Leaving here also keeps a long run of digits from overflowing the 64-bit value.
        if (value > qint64(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    value = negative ? -value : value;
    // Without a minus sign 2147483648 got through the loop and is refused here.
    if (value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

} // namespace

BridgeLineKind classifyBridgeLine(QStringView line)
{
    // The order of the tests decides: a comment may contain a star, and a line that begins with a
    // plus but contains a star counts as a status line.
    if (line.contains(CommentMarker))
        return BridgeLineKind::Comment;
    if (line.contains(u'*'))
        return BridgeLineKind::Status;
    if (line.startsWith(u'+'))
        return BridgeLineKind::Record;
    return BridgeLineKind::Ignored;
}

QStringView fromFirstStar(QStringView line)
{
    const qsizetype at = line.indexOf(u'*');
    return at < 0 ? QStringView() : line.sliced(at);
}

QStringView cutBridgeName(QChar delimiter, QStringView &rest)
{
    const bool quoted = rest.startsWith(Quote);
    if (quoted)
        rest = rest.sliced(1);
    const QChar closing[2] = {Quote, delimiter};
    // For a quoted name the quote and delimiter are sought as a pair, so delimiters inside the
    // quotes stay in the name. With a dot as delimiter, "a.b".c gives a.b and leaves c.
    const qsizetype at = quoted ? rest.indexOf(QStringView(closing, 2)) : rest.indexOf(delimiter);
    QStringView name = rest;
    if (at >= 0) {
        name = rest.first(at);
        rest = rest.sliced(at + (quoted ? 2 : 1));
        return name;
    }
    // No delimiter was found: the rest is used up, and later cuts on it return empty names. A
    // closing quote at the very end had no delimiter behind it, so it is taken off here.
    rest = QStringView();
    if (quoted && name.endsWith(Quote))
        name.chop(1);
    return name;
}

BridgeRecordText cutRecordLine(QStringView line)
{
    // The first character goes unchecked, whichever it is; the test for empty keeps the slice
    // within the text. For +S.N.Lap:{"Id":1} the cuts leave the type Lap and the JSON {"Id":1},
    // whose own colon is untouched because only one cut is made at a colon.
    QStringView rest = line.isEmpty() ? line : line.sliced(1);
    cutBridgeName(u'.', rest); // schema
    cutBridgeName(u'.', rest); // namespace
    const QStringView type = cutBridgeName(u':', rest);
    return {type, rest};
}

bool isRecordJson(QStringView json)
{
    return json.contains(u'{') && json.contains(u'}');
}

BridgeStatusLine readStatusLine(QStringView line)
{
    for (const StatusKey &key : StatusKeys)
        if (line.startsWith(key.text))
            return {key.key, line.sliced(key.text.size())};
    return {BridgeStatusKey::Collection, line};
}

bool followsNoRun(QStringView activeRunIdValue)
{
    return activeRunIdValue == u"0";
}

QStringView cutCollectionJson(QStringView value)
{
    // A.B.C.D.E:{"x":1} loses A to D in the loop and E at the colon, which leaves {"x":1}.
    for (int part = 0; part < 4; ++part)
        cutBridgeName(u'.', value);
    cutBridgeName(u':', value);
    return value;
}

QStringView cutObjectTypeName(QStringView value)
{
    cutBridgeName(u'.', value);
    return cutBridgeName(u'.', value);
}

std::optional<QStringView> helperStatusValue(QStringView line, QStringView key)
{
    // The equals sign belongs to the key, so a search for "*OdranStatus=" does not stop at
    // "*OdranStatus2=".
    const qsizetype at = line.indexOf(key);
    if (at < 0)
        return std::nullopt;
    QStringView value = line.sliced(at + key.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\r' || value[i] == u'\n' || value[i] == u'*') {
            value.truncate(i);
            break;
        }
    }
    return value.trimmed();
}

bool isServerConnected(QStringView status)
{
    return !status.isEmpty() && status != u"Connection Status";
}

std::optional<BridgeBurstStart> readBurstStart(QStringView comment)
{
    // The word alone selects the kind, and "Sending " is not required here: "Laps sent" would also
    // give a Laps start, with total -1. Callers must tell start comments from end comments
    // beforehand.
    for (const BurstWords &words : Bursts) {
        if (!comment.contains(words.word))
            continue;
        // Taking out the first occurrence of each text, as the comment is read, leaves the count alone.
        QString rest = comment.toString();
        const qsizetype start = rest.indexOf(SendingPrefix);
        if (start >= 0)
            rest.remove(start, SendingPrefix.size());
        // "#Comment Sending 25 Laps." is down to "25 Laps." by now, and without the suffix to
        // "25". Any other text left over makes the total -1.
        const qsizetype suffix = rest.indexOf(words.suffix);
        if (suffix >= 0)
            rest.remove(suffix, words.suffix.size());
        return BridgeBurstStart{words.kind, wholeNumber(rest).value_or(-1)};
    }
    return std::nullopt;
}

QStringView burstSentMarker(BridgeBurst kind)
{
    return burstWords(kind).sent;
}
