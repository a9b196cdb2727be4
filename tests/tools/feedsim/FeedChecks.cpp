/*
 * Checks feed text against hand-written tables of field counts and number positions. checkFeed
 * cuts a block at each CR LF and hands the pieces to checkLine, which stops at the first problem
 * and returns it as text. checkLine goes from the outside in: framing, then the number of fields,
 * then the contents of single fields. That order matters, because the later checks index fields by
 * position and rely on the count having been confirmed.
 */
#include "FeedChecks.h"

#include <QHash>
#include <QSet>
#include <cctype>

namespace feedchecks {

namespace {

bool isHex(const QByteArray &field, int maxDigits)
{
    // Stricter than Qt's own conversions: small letters, signs, blanks and empty fields all fail
    // here.
    if (field.isEmpty() || field.size() > maxDigits)
        return false;
    for (char c : field)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

bool isDecimal(const QByteArray &field)
{
    bool ok = false;
    field.toDouble(&ok);
    return ok && !field.contains(',');
}

// Fixed field counts; letters whose count depends on a count field are handled in checkLine.
const QHash<QByteArray, int> &fixedCounts()
{
    // The counts include the letter itself as field 0, so $A is followed by eight more fields.
    static const QHash<QByteArray, int> counts = {{"$A", 9},  {"$B", 10}, {"$C", 27}, {"$D", 9}, {"$F", 15},
                                                  {"$H", 9},  {"$I", 7},  {"$L", 11}, {"$M", 8}, {"$N", 9},
                                                  {"$P", 37}, {"$R", 9},  {"$S", 10}, {"$V", 9}, {"$Y", 9}};
    return counts;
}

// Letters sent in several layouts, each with its own field count.
const QHash<QByteArray, QList<int>> &layoutCounts()
{
    static const QHash<QByteArray, QList<int>> counts = {
        {"$O", {42, 48, 50, 51}}, // short, passes, text status, full and compact
        {"$Q", {45, 53, 55}},
        {"$X", {18, 25}}, // short and long
    };
    return counts;
}

// Fields read as 32-bit hexadecimal numbers (at most eight digits, below 80000000 for our values).
const QHash<QByteArray, QList<int>> &hexFields()
{
    static const QHash<QByteArray, QList<int>> hex = {
        {"$A", {2, 4, 7}},
        {"$C", {4, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 21, 22, 23, 24, 26}},
        {"$D", {2, 4, 7, 8}},
        {"$E", {2, 5, 7, 8}},
        {"$F", {2, 7, 9, 11, 13}},
        {"$G", {2, 5}},
        {"$H", {2, 5, 7}},
        {"$I", {2, 5, 6}},
        {"$L", {2, 5, 8}},
        {"$M", {2, 4}},
        {"$N", {2, 6, 7, 8}},
        {"$O", {2, 4, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 25, 26, 27, 36, 37, 39, 40}},
        {"$Q", {2, 4, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 25, 26, 27, 36, 37, 39, 40}},
        {"$R", {2, 8}},
        {"$S", {2, 5, 7, 8, 9}},
        {"$T", {2, 7}},
        {"$U", {2, 7}},
        {"$W", {2, 4, 5, 6, 7, 8, 9}},
        {"$X", {2, 8, 9, 10, 13, 14, 15, 16, 17}},
        {"$X25", {2, 8, 9, 10, 13, 16, 17, 18, 19}},
        {"$Y", {2, 5, 6, 7, 8}}};
    return hex;
}

// 64-bit hexadecimal fields (times that may grow large).
const QHash<QByteArray, QList<int>> &hex64Fields()
{
    static const QHash<QByteArray, QList<int>> hex = {{"$F", {6, 8, 10}}, {"$H", {6, 8}}, {"$X", {12}}};
    return hex;
}

} // namespace

QList<QByteArray> fields(const QByteArray &line)
{
    // Empty fields are kept by split, so a field's position does not depend on whether those
    // before it are filled.
    return line.split('\xA6');
}

QString checkLine(const QByteArray &line)
{
    if (!line.startsWith('$'))
        return "does not start with $";
    if (!line.endsWith("\r\n"))
        return "does not end with CR LF";
    const QByteArray body = line.chopped(2);
    if (body.contains('\r') || body.contains('\n'))
        return "CR or LF inside the line";
    if (body.size() < 8)
        return "shorter than 8 characters";
    if (body != body.trimmed())
        return "blanks at the start or the end";
    const QList<QByteArray> f = fields(body);
    QByteArray letter = f[0];
    // The driver-id line is judged by its field count alone and never reaches the tables.
    if (letter == "$Urvo:DRIVERID")
        return f.size() == 6 ? QString() : QString("driver-id line with %1 fields").arg(f.size());

    // Here -1 means that no count is known. Lines with a repeating part work theirs out from their
    // own count field, after a check that it is there: a $G with 3 in field 5 needs 6 + 2 * 3 = 12
    // fields. $W gives its count in decimal, the other letters in hexadecimal.
    int expected = fixedCounts().value(letter, -1);
    if (layoutCounts().value(letter).contains(f.size()))
        expected = int(f.size());
    if (letter == "$V" && f.size() == 7)
        expected = 7; // the program's own status line in a raw log
    else if (letter == "$E" && f.size() > 8 && isHex(f[8], 8))
        expected = 9 + f[8].toInt(nullptr, 16) + 1;
    else if (letter == "$G" && f.size() > 5 && isHex(f[5], 8))
        expected = 6 + 2 * f[5].toInt(nullptr, 16);
    else if (letter == "$T" && f.size() > 7 && isHex(f[7], 8))
        expected = 8 + 4 * f[7].toInt(nullptr, 16);
    else if (letter == "$U" && f.size() > 7 && isHex(f[7], 8))
        expected = 8 + 3 * f[7].toInt(nullptr, 16);
    else if (letter == "$W" && f.size() > 10)
        expected = 11 + 2 * f[10].toInt() + 2;
    if (expected < 0)
        return "unknown message letter " + QString::fromLatin1(letter);
    // Must stay ahead of the checks below, which do not look at the size again before they index.
    if (f.size() != expected)
        return QString("%1 fields, expected %2").arg(f.size()).arg(expected);

    // Numbers of protocol 1.5.3 are decimal: digits only, which read as hexadecimal too.
    const QByteArray hexKey = letter == "$X" && f.size() == 25 ? "$X25" : letter;
    // The long $X has its numbers in other places than the short one, so it has its own entry.
    // "$X25" is only a key of the table, not a letter of the feed.
    for (int index : hexFields().value(hexKey)) {
        // Converted as 64 bits so that eight digits cannot overflow: 7FFFFFFF passes and 80000000
        // is refused.
        if (!isHex(f[index], 8) || f[index].toLongLong(nullptr, 16) >= 0x80000000LL) {
            return QString("field %1 is not a 32-bit hex number: \"%2\"")
                .arg(index)
                .arg(QString::fromLatin1(f[index]));
        }
    }
    for (int index : hex64Fields().value(letter))
        if (!isHex(f[index], 16))
            return QString("field %1 is not a hex number").arg(index);
    // Both halves of each repeated pair are hexadecimal, so every field from 6 on is checked.
    if (letter == "$G")
        for (int i = 6; i < f.size(); ++i)
            if (!isHex(f[i], 8))
                return QString("field %1 is not a hex number").arg(i);
    // The sensors take two fields each from field 11 on, the temperature second. With two sensors
    // the temperatures are fields 12 and 14, and heat index and dew point follow in 15 and 16.
    if (letter == "$W") {
        const int n = f[10].toInt();
        for (int i = 0; i < n; ++i)
            if (!isHex(f[12 + 2 * i], 8))
                return "sensor temperature is not a hex number";
        if (!isHex(f[11 + 2 * n], 8) || !isHex(f[12 + 2 * n], 8))
            return "heat index or dew point is not a hex number";
    }
    // Each section takes four fields from field 8 on, with the length second: 9, 13, 17. Text that
    // is not a number converts to 0 and is refused as well.
    if (letter == "$T")
        for (int i = 9; i < f.size(); i += 4)
            if (f[i].toLongLong() <= 0)
                return "section length is not a positive decimal number of inches";
    if (letter == "$P")
        for (int index : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 30, 31, 34, 35, 36})
            if (!isDecimal(f[index]))
                return QString("telemetry field %1 is not a decimal number").arg(index);
    // An empty status is allowed. Otherwise up to four hexadecimal digits pass as a code, and
    // anything else must begin with a capital letter.
    if ((letter == "$Q" || letter == "$O") && !f[21].isEmpty() && !isHex(f[21], 4) &&
        !std::isupper(uchar(f[21].at(0))))
        return "qualifying status is neither a code nor a text";
    if (letter == "$L" && f[10] != "T" && f[10] != "P")
        return "crossing status is neither T nor P";
    if ((letter == "$C" || letter == "$L" || letter == "$S" || letter == "$H") && f[3].size() > 5)
        return "session code longer than five characters";
    return QString();
}

QString checkFeed(const QByteArray &feed, int *lineCount)
{
    int number = 0;
    qsizetype start = 0;
    while (start < feed.size()) {
        const qsizetype end = feed.indexOf("\r\n", start);
        if (end < 0)
            return QString("line %1: no CR LF at the end of the feed").arg(number + 1);
        const QByteArray line = feed.mid(start, end + 2 - start);
        ++number;
        const QString problem = checkLine(line);
        // Both texts go into one arg call, so a percent sign in the feed line is not taken for a
        // place marker.
        if (!problem.isEmpty())
            return QString("line %1: %2: %3").arg(number).arg(problem, QString::fromLatin1(line.left(120)));
        start = end + 2;
    }
    // Set only when the whole feed passes; after a failure the caller's variable is unchanged. An
    // empty feed passes with 0 lines.
    if (lineCount)
        *lineCount = number;
    return QString();
}

} // namespace feedchecks
