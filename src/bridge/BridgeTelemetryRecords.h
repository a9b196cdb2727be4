#pragma once

#include "bridge/BridgeTelemetry.h"
#include "storage/DbRow.h"

#include <QHash>
#include <functional>

class BridgeDispatcher;
class BridgeThreadDatabases;
class Clock;
class RecordContext;

// The telemetry records: each item decoded, kept as the car's current row in the bridge table Telemetry
// and, for Base samples while the session is written to the database, as a log row in TelemetryLog holding
// everything known of the car at that moment; then handed to the main thread. The per-car accumulators are
// keyed by the car-number text, so cars never share a history, and are used under the message lock only.
class BridgeTelemetryRecords
{
public:
    using Handler = std::function<void(const QString &number, const BridgeTelemetrySample &sample)>;

    // Decodes the ten telemetry record types; `onTelemetry` runs on the main thread for each sample, in
    // order (UpdateTelemetry).
    void install(BridgeDispatcher &dispatcher, Handler onTelemetry);

    void ProcessTelemetry(RecordContext &context, QStringView json, TelemetryKind kind);
    // The bridge rows of one sample; `today` is the local date as a date-time value. False when the item is
    // to be dropped (a negative car number); a closed database or writer only skips its rows.
    bool LogTelemetry(BridgeThreadDatabases *databases, qint32 seriesId, const QString &number,
                      TelemetryKind kind, const BridgeTelemetrySample &sample, bool writeToDatabase,
                      double today);

private:
    struct Accumulator
    {
        BridgeTelemetrySample values;
        quint32 logCount = 0;
        qint64 currentRow = 0; // the IDX of the car's Telemetry row, a hint for the next write
    };
    static constexpr quint32 FTelemLogInterval = 1;

    void processItem(RecordContext &context, const TJsonObject &item, TelemetryKind kind);
    // The local date as a date-time value, worked out again once a second: the time zone costs a file
    // look-up each time.
    double today(const Clock &clock);

    QHash<QString, Accumulator> m_accumulators;
    DbColumnTrail m_currentTrail;
    DbColumnTrail m_logTrail;
    Handler m_onTelemetry;
    qint64 m_todaySecond = -1;
    double m_today = 0;
};
