#pragma once

#include "session/CarRecords.h"

#include <QStringView>
#include <functional>

class BridgeDispatcher;
class RecordContext;
class TJsonObject;

// One PitStop record's stop (times in ticks at `ticksPerMs`); false without "Id". Throws for a lap beyond 32
// bits.
bool DecodePitStop(const TJsonObject &object, int ticksPerMs, TPitStop &stop);

// Main thread: the stop into its car's pit-stop list, which recomputes the car's last pit lap. A car not in
// the session or a negative lap changes nothing.
void UpdatePitStop(const TPitStop &pitstop);

// PitStop records: each kept in the bridge table PitStop and handed to the main thread, of any run.
class BridgePitStopRecords
{
public:
    using Handler = std::function<void(const TPitStop &pitstop)>;

    void install(BridgeDispatcher &dispatcher, Handler onPitStop);
    void ProcessPitStop(RecordContext &context, QStringView json);

private:
    Handler m_onPitStop;
};
