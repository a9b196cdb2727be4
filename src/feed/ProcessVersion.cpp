#include "common/Tokens.h"
#include "feed/TTimeGear.h"

// $V: field 4 "." field 5 is the feed version, field 7 the protocol version that decides how later messages
// write their numbers; what follows field 7 is kept as the current message.
FeedResult TTimeGear::ProcessVersion(const QByteArray &message)
{
    const QByteArray separator(1, FeedFieldSeparator);
    QByteArray rest = message;
    for (int i = 0; i <= 4; ++i)
        FeedVersion = GetNextTokenAnsi(separator, rest);
    FeedVersion += '.' + GetNextTokenAnsi(separator, rest);
    GetNextTokenAnsi(separator, rest);
    FeedVersionText = GetNextTokenAnsi(separator, rest);
    CurrentMessage = rest;
    return FeedResult(FeedResult::Kind::Nothing);
}
