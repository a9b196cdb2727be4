#pragma once

#include "session/LapRecords.h"
#include "storage/DbRow.h"

#include <QStringView>
#include <functional>

class BridgeClient;
class BridgeDispatcher;
class DbConnection;
class RecordContext;
class TJsonObject;

// One LineCrossing record as the model takes it; `runId` is -1 without "RunId". Ticks per millisecond
// convert its times. Throws std::range_error for a number beyond 32 bits or a lap outside 0..10000.
struct DecodedCrossing
{
    TCrossingInfo crossing;
    qint64 runId = -1;
    qint32 loopId = -1;
    qint32 leaderLap = 0; // for the log row: the model's crossing keeps no leader lap
};
DecodedCrossing DecodeLineCrossing(const TJsonObject &object, int ticksPerMs);

// LineCrossing records (an object or an array of them): each kept in the bridge table LineCrossing and
// logged in LineCrossingLog; a crossing of the followed run goes to the main thread, where the client's
// FOnLineCrossing applies it, the line chart's running order is rebuilt and `sent` hands it on (the output
// servers).
class BridgeCrossingRecords
{
public:
    using Sent = std::function<void(const TCrossingInfo &crossing)>;

    void install(BridgeClient &client, Sent sent);
    void ProcessLineCrossing(RecordContext &context, QStringView json);

private:
    void ProcessOneLineCrossing(RecordContext &context, const TJsonObject &object);
    void storeRow(DbConnection &bridge, const TJsonObject &object, qint32 id);

    BridgeClient *m_client = nullptr;
    Sent m_sent;
    DbColumnTrail m_logTrail;
};
