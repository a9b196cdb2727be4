/*
 * Reads a session code or a transponder out of a field, with a fallback value instead of an
 * exception for unusable text.
 */
#include "feed/FeedHead.h"

#include "feed/FeedFieldError.h"
#include "feed/FeedText.h"
#include "feed/TTimeGear.h"
#include "session/ModelGlobals.h"

QString FeedSessionCode(QByteArrayView field)
{
    if (field.size() >= 3 && field.size() <= 5 && field.contains('.'))
        return fromFeedText(field);
    return LiveSessionInfo.SessionCode;
}

int32_t FeedTransponder(QByteArrayView field)
{
    // The hexadecimal parser rejects blanks, so they have to go first.
    const QByteArrayView trimmed = field.trimmed();
    if (trimmed.isEmpty())
        return -1;
    try {
        return TTimeGear::FieldToInt(trimmed, true);
    } catch (const FeedFieldError &) {
        return -1;
    }
}
