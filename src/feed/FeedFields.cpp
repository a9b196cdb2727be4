/*
 * Cuts the leading fields off a message and converts them on request. The constructor takes them
 * from the front of its own copy and keeps the remainder, so the accessors can then be called in
 * any order. Integers go through TTimeGear, which throws on bad input, while decimalOf returns
 * none.
 */
#include "feed/FeedFields.h"

#include "common/Tokens.h"
#include "feed/FeedFieldError.h"
#include "feed/FeedText.h"
#include "feed/TTimeGear.h"
#include "platform/FormatSettings.h"

#include <charconv>
#include <cmath>

namespace {

std::optional<double> plainDecimal(const char *begin, const char *end)
{
    // from_chars takes no leading plus, so one is skipped: "+1.5" gives 1.5. "+-5" keeps its plus
    // and fails instead of reading as -5.
    if (end - begin > 1 && *begin == '+' && begin[1] != '-' && begin[1] != '+')
        ++begin;
    double value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value, std::chars_format::general);
    // Trailing text such as "1.5x" fails on stop, and "inf" or "nan", which from_chars accepts, on
    // isfinite.
    if (error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

FeedFields::FeedFields(const QByteArray &message, int count)
    : m_rest(message)
{
    const QByteArray separator(1, FeedFieldSeparator);
    m_fields.reserve(count);
    for (int i = 0; i < count; ++i)
        m_fields.append(GetNextTokenAnsi(separator, m_rest));
}

const QByteArray &FeedFields::operator[](int index) const
{
    // Static, because the function returns a reference that must outlive the call.
    static const QByteArray none;
    return index >= 0 && index < m_fields.size() ? m_fields[index] : none;
}

QString FeedFields::text(int index) const
{
    return fromFeedText((*this)[index]);
}

int FeedFields::hex(int index) const
{
    return TTimeGear::FieldToInt((*this)[index], true);
}

qint64 FeedFields::hex64(int index) const
{
    return TTimeGear::FieldToInt64((*this)[index], true);
}

int FeedFields::hexOr(int index, int fallback) const
{
    try {
        return hex(index);
    } catch (const FeedFieldError &) {
        return fallback;
    }
}

std::optional<double> FeedFields::decimalOf(QByteArrayView field)
{
    field = field.trimmed();
    if (field.isEmpty())
        return std::nullopt;
    if (const std::optional<double> value = plainDecimal(field.begin(), field.end()))
        return value;
    // Second try for a local separator: with a comma, "1,5" becomes "1.5".
    const QChar separator = FormatSettings::decimalSeparator();
    if (separator == u'.' || separator.unicode() > 0x7f || !field.contains(char(separator.unicode())))
        return std::nullopt;
    QByteArray dotted = field.toByteArray();
    dotted.replace(char(separator.unicode()), '.');
    return plainDecimal(dotted.cbegin(), dotted.cend());
}

int FeedFields::number(int index, bool decimal) const
{
    return TTimeGear::FieldToInt((*this)[index], !decimal);
}

int FeedFields::fieldsLeft() const
{
    // Separators plus one: "a¦b" holds two fields, and a trailing separator counts an empty last
    // one.
    return m_rest.isEmpty() ? 0 : int(m_rest.count(FeedFieldSeparator)) + 1;
}
