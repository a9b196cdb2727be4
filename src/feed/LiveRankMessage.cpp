#include "feed/FeedFields.h"
#include "feed/TTimeGear.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"

namespace {

enum Field { Number = 4, LiveRank, Check1, Check2, Check3, FieldCount };

} // namespace

FeedResult TTimeGear::ProcessLiveRank(const QByteArray &message)
{
    const FeedFields fields(message, FieldCount);
    const int index = FindCompetitor(fields.text(Number));
    if (!LiveCompetitors.isValidIndex(index))
        return FeedResult(FeedResult::Kind::Nothing);
    const int rank = fields.hex(LiveRank);
    // The three numbers after the rank are not used, but a message with one unreadable is not trusted.
    for (int check : {Check1, Check2, Check3})
        fields.hex(check);
    LiveCompetitors[index].LiveRank = rank;
    return FeedResult(FeedResult::Kind::Nothing);
}
