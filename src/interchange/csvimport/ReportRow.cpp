/*
 * Cuts a report row into fields from the left and converts single fields to numbers, ticks or a
 * flag letter. Each next() call takes its field off the remaining text, so a reader must ask for
 * the fields in column order. A field that does not convert gives an empty optional, which keeps
 * it distinct from a real 0.
 */
#include "interchange/csvimport/ReportRow.h"

#include "common/Tokens.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace {

bool isBlankOrControl(QChar c)
{
    return c.unicode() <= u' ' || c.unicode() == 0x7F;
}

QString trimmedRow(const QString &line)
{
    // In a row of blanks first runs up to last, and the slice is empty.
    qsizetype first = 0;
    qsizetype last = line.size();
    while (first < last && isBlankOrControl(line[first]))
        ++first;
    while (last > first && isBlankOrControl(line[last - 1]))
        --last;
    return line.sliced(first, last - first);
}

} // namespace

ReportRow::ReportRow(const QString &line, int lineNumber)
    : m_rest(trimmedRow(line))
    , m_lineNumber(lineNumber)
{
}

QString ReportRow::next(const QString &delimiter)
{
    return GetNextToken(delimiter, m_rest).trimmed();
}

std::optional<qint32> ReportInteger(const QString &field)
{
    bool ok = false;
    const qint32 value = field.toInt(&ok, 10);
    return ok ? std::optional<qint32>(value) : std::nullopt;
}

// Group separators are refused: "83,456" must not read as 83456 seconds.
QLocale strict(QLocale locale)
{
    locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    return locale;
}

std::optional<double> ReportDecimal(const QString &field)
{
    bool ok = false;
    // The point is tried first, so "1.234" means the same under every locale.
    double value = strict(QLocale::c()).toDouble(field, &ok);
    if (!ok)
        value = strict(QLocale()).toDouble(field, &ok);
    // The parser also accepts texts such as "inf" and "nan", which the finite test turns away.
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

std::optional<qint64> ReportTime(const QString &field, qint32 ticksPerMs)
{
    const std::optional<double> seconds = ReportDecimal(field);
    if (!seconds)
        return std::nullopt;
    // nearbyint rounds in the default mode: to nearest, halves to even.
    const double ticks = std::nearbyint(*seconds * 1000.0 * double(ticksPerMs));
    // The range is tested while the value is still a double, because converting one that does not
    // fit an integer is undefined. With 10 ticks per millisecond, "83.456" gives 834560.
    if (ticks < double(std::numeric_limits<qint32>::min()) ||
        ticks > double(std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return qint64(ticks);
}

QString ReportFlag(const QString &text)
{
    if (text == u"PostSession")
        return QStringLiteral("C");
    if (text == u"Checker")
        return QStringLiteral("K");
    return text;
}
