#include "feed/FeedFields.h"

#include "common/Tokens.h"
#include "feed/FeedFieldError.h"
#include "feed/FeedText.h"
#include "feed/TTimeGear.h"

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
