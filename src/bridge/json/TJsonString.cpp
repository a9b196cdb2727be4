/*
 * Answers questions about a JSON string value, including whether its text is a date/time. The text
 * is parsed again at each date question and nothing is cached. DateTime and DateTimeOffset ignore
 * a failed parse, while their As counterparts throw EJsonError.
 */
#include "bridge/json/TJsonString.h"

#include "bridge/json/JsonDateTime.h"
#include "bridge/json/JsonErrors.h"
#include "bridge/json/JsonText.h"

namespace {

struct DateTimeText
{
    bool valid = false;
    double value = 0;
    int offset = 0;
};

DateTimeText readDateTime(const QString &text)
{
    DateTimeText result;
    result.valid = TryParseJsonDateTime(text, result.value, result.offset);
    return result;
}

DateTimeText requireDateTime(const QString &text)
{
    const DateTimeText result = readDateTime(text);
    if (!result.valid)
        throw EJsonError(QStringLiteral("JSON date/time required"));
    return result;
}

} // namespace

double TJsonString::DateTime() const
{
    return readDateTime(m_value).value;
}

int TJsonString::DateTimeOffset() const
{
    return readDateTime(m_value).offset;
}

JsonPtr TJsonString::Clone() const
{
    return JsonPtr(new TJsonString(m_value));
}

// The surrounding quotes are written here; AppendJsonString gets the bare value between them.
void TJsonString::WriteTo(QString &text) const
{
    text += u'"';
    AppendJsonString(text, m_value);
    text += u'"';
}

double TJsonString::AsDateTime() const
{
    return requireDateTime(m_value).value;
}

int TJsonString::AsDateTimeOffset() const
{
    return requireDateTime(m_value).offset;
}

bool TJsonString::IsDateTime() const
{
    return readDateTime(m_value).valid;
}
