#include "feed/FeedFields.h"
#include "feed/TTimeGear.h"
#include "platform/TextLog.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/PitLanePassages.h"
#include "session/TrackLookups.h"
#include "session/TrackModel.h"
#include "storage/DbTable.h"

namespace {

enum Field { Number = 4, Count, FieldCount };

const QString StopTime = QStringLiteral("STOPTIME");

// Stop times up to this are hundredths of a second, larger ones ticks.
constexpr int LargestHundredths = 19999;

// The STOPTIME section, made by the track rebuild when the track lacks it; -1 when there is none.
int stopTimeSection()
{
    int section = FindSection(StopTime);
    if (section < 0) {
        BuildTrackSections(Track);
        section = FindSection(StopTime);
    }
    return section;
}

// The stop's row of the session's pit stops, found by car and lap: the model keeps the time in the lap alone,
// and a restore reads it back from here.
void logStopTime(TTimeGear &decoder, const QString &number, int lap, qint64 ticks)
{
    DbTable table = decoder.sessionTable(u"PitStops");
    if (!WriteToDatabase || !table.isValid())
        return;
    const QString session = LiveSessionInfo.SessionCode;
    const qint64 row = table.write(u"SessionCode;Number;Lap", {session, number, lap},
                                   {{QStringLiteral("SessionCode"), session},
                                    {QStringLiteral("Number"), number},
                                    {QStringLiteral("Lap"), lap},
                                    {QStringLiteral("PitStopTime"), ticks}});
    if (row == DbTable::Failed)
        LogFile().writeError(QStringLiteral("ProcessPitStopTime"),
                             QStringLiteral("PitStops row not written"));
}

} // namespace

FeedResult TTimeGear::ProcessPitStopTime(const QByteArray &message)
{
    const FeedResult done(FeedResult::Kind::Nothing);
    if (Track.SectionList.isEmpty())
        return done;
    const FeedFields head(message, FieldCount);
    const int index = FindCompetitor(head.text(Number));
    if (index < 0)
        return done;
    const int section = stopTimeSection();
    if (section < 0)
        return done;
    TCompetitorInfo &car = LiveCompetitors[index];
    const int ticksPerMs = LiveSessionInfo.TicksPerMs > 0 ? LiveSessionInfo.TicksPerMs : 1;
    try {
        const int count = std::clamp(head.hex(Count), 0, head.fieldsLeft() / 2);
        const FeedFields pairs(head.rest(), 2 * count);
        for (int i = 0; i < count; ++i) {
            const int lap = pairs.hex(2 * i);
            if (lap < 0 || lap >= car.LapList.size())
                continue;
            const int stop = pairs.hex(2 * i + 1);
            const qint64 ticks = stop > LargestHundredths ? stop : qint64(stop) * 10 * ticksPerMs;
            if (StoreStopTime(car, lap, section, ticks))
                logStopTime(*this, car.Number, lap, ticks);
        }
    } catch (const std::exception &) {
        // An unreadable count, lap or time ends the message; the pairs before it stay stored.
    }
    return done;
}
