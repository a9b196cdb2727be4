/*
 * Keeps the caption table and the ticked state of the feed options. buildDefaults has to run
 * before setChecked takes effect, and clear goes back to the unbuilt state.
 */
#include "feed/FeedOptions.h"

namespace {

// Indexed by the FeedOption value, so the order must follow the enum and not the alphabet: $D, $M,
// $U and $G stand last. One caption too few would still compile and leave a null pointer at the
// end.
const char *const Captions[FeedOptions::Count] = {
    "$A - Announcement",
    "$B - Biometric",
    "$C - Completed Lap",
    "$E - Entry Information",
    "$F - Flag Information",
    "$H - HeartBeat",
    "$I - Invalid Lap",
    "$L - Line Crossing",
    "$N - New Leader",
    "$O - Hesk Overall message",
    "$P - Pi Telemetry",
    "$Q - Hesk Qualifying message",
    "$R - Run Information",
    "$S - Section Information",
    "$T - Track Information",
    "$V - Version Information",
    "$X - Hesk heartbeat",
    "use 0.1ms",
    "Use AltName",
    "OverRide Session",
    "Monitor Timelines",
    "Group T/P Lines",
    "$D - Delete Lap",
    "$M - Trovan Message",
    "$U - Trovan Track Timeline message",
    "$G - Trovan Pit Stop Time",
};

} // namespace

QString FeedOptions::caption(FeedOption option)
{
    return QString::fromLatin1(Captions[index(option)]);
}

bool FeedOptions::defaultChecked(FeedOption option)
{
    switch (option) {
    case FeedOption::UseAltName:
    case FeedOption::OverrideSession:
    case FeedOption::MonitorTimelines:
    case FeedOption::GroupLines:
        return false;
    // An option newly added to the enum starts ticked unless it is listed above.
    default:
        return true;
    }
}

void FeedOptions::buildDefaults()
{
    for (int i = 0; i < Count; ++i)
        m_checked[i] = defaultChecked(at(i));
    m_built = true;
}

void FeedOptions::clear()
{
    m_checked.fill(false);
    m_built = false;
}

void FeedOptions::setChecked(FeedOption option, bool checked)
{
    if (m_built)
        m_checked[index(option)] = checked;
}
