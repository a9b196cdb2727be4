#include "feed/FeedFields.h"
#include "feed/TTimeGear.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "session/TrackLookups.h"
#include "session/TrackModel.h"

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
            DynArray<TSectionTimes> &sections = car.LapList[lap].Sections;
            if (section >= sections.size())
                continue;
            TSectionTimes &entry = sections[section];
            entry.Lap = lap;
            entry.Section = StopTime;
            entry.SectionTime = stop > LargestHundredths ? stop : qint64(stop) * 10 * ticksPerMs;
        }
    } catch (const std::exception &) {
        // An unreadable count, lap or time ends the message; the pairs before it stay stored.
    }
    return done;
}
