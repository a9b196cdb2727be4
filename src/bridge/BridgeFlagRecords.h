#pragma once

#include "session/FlagRecords.h"

#include <QString>
#include <QStringView>
#include <functional>

class BridgeDispatcher;
class RecordContext;

// Flag, HeartBeat and Message records. Flags are kept in the bridge table Flag; a flag of the followed run
// adds its period to FlagTimes (once per start time) and to the session's flag periods, and may set the
// start of the running period. Heartbeats keep the session clock; race-control messages become
// announcements.
class BridgeFlagRecords
{
public:
    using Announce = std::function<void(const QString &text)>;

    // `announce` runs on the main thread for each message (PostAnnouncement).
    void install(BridgeDispatcher &dispatcher, Announce announce);

    void ProcessFLAG(RecordContext &context, QStringView json);
    void ProcessHeartBeat(RecordContext &context, QStringView json);
    void ProcessMessage(RecordContext &context, QStringView json);

private:
    Announce m_announce;
};

// Main thread: the session clock at a heartbeat's time of day (100-nanosecond units since 1970-01-01).
void ApplyHeartBeat(qint64 timeOfDay);
