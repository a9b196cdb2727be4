/*
 * Takes one message per ProcessMessage call off the receive buffer and hands it to the handler its
 * letter selects. The session filter comes first, then the conditions of the FeedRoute in
 * dispatchTo, which also turns exceptions into results. Telemetry branches off earlier because
 * shedding a backlog needs the buffer itself. The status texts and CurrentMessage are members
 * shared with the handlers, so they are reset before a handler runs.
 */
#include "common/AsciiCase.h"
#include "common/Tokens.h"
#include "feed/FeedRoute.h"
#include "feed/FeedText.h"
#include "feed/TTimeGear.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"

namespace {

using Kind = FeedResult::Kind;

// This length also guarantees that message[0] and message[1] can be read.
constexpr qsizetype MinimumMessageLength = 8;
// Far longer than any message: a line still without its CR LF at this length is broken, not incomplete.
constexpr qsizetype MaximumLineLength = 1 << 20;
// From this many waiting characters on, telemetry is shed unread so the buffer cannot grow without bound.
constexpr qsizetype TelemetryBacklog = 100000;

const QByteArray Separator(1, FeedFieldSeparator);

// Takes the message by value because each GetNextTokenAnsi call cuts a token off it. Index 0 is
// the token with the '$', so index 3 takes four cuts.
QByteArray field(QByteArray message, int index)
{
    QByteArray token;
    for (int i = 0; i <= index; ++i)
        token = GetNextTokenAnsi(Separator, message);
    return token;
}

// Letters whose field 3 is compared with the session filter. P is not among them, so telemetry
// passes any filter; passesSessionFilter treats Q separately.
bool isFilteredLetter(char letter)
{
    return QByteArrayView("ACDEFILNORSTUVX").contains(letter);
}

QString errorText(char letter, const char *what)
{
    return QLatin1Char('$') + QLatin1Char(letter) + QStringLiteral(": ") + QString::fromLocal8Bit(what);
}

} // namespace

// With a '*' the remaining text may stand anywhere in the code: "R*" matches "PR1", and "*" alone
// matches everything. Only the code is upper-cased there, so a wildcard filter must arrive in
// upper case.
bool TTimeGear::MatchesSessionFilter(const QByteArray &filter, const QByteArray &sessionCode)
{
    if (filter.contains('*'))
        return toUpperAscii(sessionCode).contains(QByteArray(filter).replace("*", ""));
    return sameTextAscii(filter, sessionCode);
}

void TTimeGear::ApplyTimeBase()
{
    TSessionInfo &session = LiveSessionInfo;
    session.TicksPerMs = OptionBoxes.isChecked(FeedOption::TenthMs) ? 10 : 1;
    // Decimals of a second, from the digits of the ticks per second: 1000 has four digits and
    // gives 3, 10000 has five and gives 4.
    session.Decimals = static_cast<int>(QByteArray::number(session.TicksPerMs * 1000).size()) - 1;
}

FeedResult TTimeGear::ProcessMessage(QByteArray &buffer)
{
    CrossingStatusText = QStringLiteral(">");
    QByteArray message;
    ExtractMessage(message, buffer);
    if (message.isEmpty() && buffer.size() > MaximumLineLength) {
        // Waiting on would grow the buffer without bound and glue every later message onto the broken line.
        const QString error =
            QStringLiteral("Feed line of %1 characters without CR LF dropped").arg(buffer.size());
        buffer.clear();
        return FeedResult::failure(error, false);
    }
    // An empty message, as when no complete line is waiting, also ends the pass here, before any
    // counter moves.
    if (message.size() < MinimumMessageLength || message[0] != '$')
        return FeedResult(Kind::EndPass);

    ApplyTimeBase();
    ++ProcessedCount;
    ++TotalMessageCount;
    StatusText.clear();
    StatusText2.clear();

    const char letter = message[1];
    if (!passesSessionFilter(letter, message))
        return FeedResult(Kind::Nothing);
    // Cleared only past the filter, so a rejected message leaves the previous CurrentMessage
    // standing.
    CurrentMessage.clear();

    if (letter == 'P')
        return routeTelemetry(message, buffer);
    // Messages with this prefix share the letter U but have their own route, so the prefix must be
    // tested before the lookup by letter.
    const FeedRoute *letterRoute =
        letter == 'U' && message.startsWith("$Urvo:") ? &m_routes.driverId() : m_routes.of(letter);
    if (!letterRoute || !letterRoute->handler)
        return unknownMessage(message);
    return dispatchTo(*letterRoute, message);
}

bool TTimeGear::passesSessionFilter(char letter, const QByteArray &message) const
{
    if (SessionFilter.isEmpty())
        return true;
    if (letter == 'Q')
        return LiveSessionInfo.RunType == QLatin1String("Q") &&
               MatchesSessionFilter(SessionFilter, field(message, 3));
    return !isFilteredLetter(letter) || MatchesSessionFilter(SessionFilter, field(message, 3));
}

FeedResult TTimeGear::dispatchTo(const FeedRoute &route, const QByteArray &message)
{
    const TSessionInfo &session = LiveSessionInfo;
    if (route.skippedWhileSeeking && JumpToPending)
        return FeedResult(Kind::Nothing);
    // A route with openBeforeStart ignores its unchecked option until the session has a start time
    // above zero.
    if (route.gate && !OptionBoxes.isChecked(*route.gate) &&
        !(route.openBeforeStart && session.StartTime <= 0))
        return FeedResult(Kind::Nothing);
    if (route.onlyOnLiveTrack &&
        (session.TrackStatus == QLatin1String("COLD") || MapFileName.contains(QLatin1String("_PQ"))))
        return FeedResult(Kind::Nothing);
    // Stored before the handler runs, so it is available to the handler and remains set if that
    // throws.
    if (route.storesMessage)
        CurrentMessage = message;

    QString error;
    try {
        const FeedResult result = route.handler(*this, message);
        if (route.copiesStatusText)
            CrossingStatusText = StatusText;
        return route.fixedResult ? FeedResult(*route.fixedResult) : result;
    } catch (const std::exception &e) {
        error = errorText(route.letter, e.what());
    } catch (...) {
        error = errorText(route.letter, "unknown error");
    }
    // Ignore attaches the error to the route's fixed kind, or to Nothing; the other two return a
    // failure and differ only in its flag.
    switch (route.onError) {
    case FeedRoute::OnError::Ignore:
        return FeedResult(route.fixedResult.value_or(Kind::Nothing)).withError(error, false);
    case FeedRoute::OnError::ReachCaller:
        return FeedResult::failure(error, true);
    case FeedRoute::OnError::EndPass:
        break;
    }
    return FeedResult::failure(error, false);
}

FeedResult TTimeGear::routeTelemetry(const QByteArray &message, QByteArray &buffer)
{
    // The route table must hold an entry for P, as the pointer is used unchecked; only its handler
    // may be empty.
    const FeedRoute &telemetry = *m_routes.of('P');
    if (!JumpToPending && OptionBoxes.isChecked(FeedOption::Telemetry) && buffer.size() < TelemetryBacklog)
        return telemetry.handler ? dispatchTo(telemetry, message) : unknownMessage(message);
    if (LiveSessionInfo.TrackName.isEmpty())
        return FeedResult(Kind::Nothing);
    // Drop the run of telemetry waiting behind this one; the first other message goes back in front.
    QByteArray next;
    // The size test keeps next[1] in range and ends the loop when extraction yields an empty
    // message.
    do
        ExtractMessage(next, buffer);
    while (next.size() > 2 && next[1] == 'P');
    // The line end is added again so that the next ProcessMessage call can extract this message as
    // a complete line.
    buffer.prepend(next + "\r\n");
    return FeedResult(Kind::Telemetry);
}

FeedResult TTimeGear::unknownMessage(const QByteArray &message)
{
    CrossingStatusText += QStringLiteral(" Invalid Message:") + fromFeedText(message);
    return FeedResult(Kind::Nothing);
}
