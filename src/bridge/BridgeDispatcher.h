#pragma once

#include "bridge/BridgeLines.h"
#include "bridge/BridgeProfiling.h"
#include "bridge/RecordContext.h"
#include "bridge/json/TJsonParser.h"

#include <QString>
#include <array>
#include <atomic>
#include <vector>

class BridgeClient;

// The message threads' work (ProcessOdranBridgeMessage): take what the socket thread received, cut it into
// lines, act on comment markers and status keys, and hand each record to the decoder registered for its
// type. Batches are exclusive under the message lock; a failing record is logged and dropped, a failing
// batch is logged and the next one goes on after the line that failed.
class BridgeDispatcher
{
public:
    // Lines a batch handles at most before it lets go of the message lock, so the main thread's users of
    // the lock wait milliseconds, not a whole refresh burst.
    static constexpr int BatchLines = 2000;

    explicit BridgeDispatcher(BridgeClient &client);

    // The decoder of a record type of bridgeRecordTypes(); false for a type that is not one of them.
    bool registerDecoder(QStringView type, BridgeDecoder decoder);
    // The handler of "*DATASETS=" or "*SERIES=" (given the JSON text) or "*OBJECTTYPES=" (given the type
    // name). Its errors fail the batch.
    void registerStatusHandler(BridgeStatusKey key, BridgeDecoder handler);

    // One run step of message thread 1 or 2: batches while there is work. True when it handled a line.
    bool ProcessOdranBridgeMessage(int thread);
    // Whether the thread has text to take or lines left by a full batch; read without any lock.
    bool hasWork(int thread, const BridgeOptions &options) const;

    // Taken text not yet handled (the throttle's and the status bar's estimate); any thread.
    qsizetype unprocessedLength() const { return m_unprocessed.load(std::memory_order_relaxed); }
    BridgeProfiling &profiling() { return m_profiling; }
    // Batches run since the start.
    int batchCount() const { return m_batches; }

private:
    bool runBatch(int thread, const BridgeOptions &options);
    void cutProcessedText(bool stoppedEarly);
    void handleLine(RecordContext &context, QStringView line);
    void handleComment(RecordContext &context, QStringView line);
    void completeBurst(RecordContext &context, BridgeBurst kind);
    void startBurst(QStringView line);
    void handleStatusLine(RecordContext &context, QStringView line);
    void handleRecord(RecordContext &context, QStringView type, QStringView json);
    qint64 nowMs() const;

    BridgeClient &m_client;
    std::vector<BridgeDecoder> m_decoders; // by the type's index in bridgeRecordTypes()
    BridgeDecoder m_dataSets;
    BridgeDecoder m_series;
    BridgeDecoder m_objectTypes;

    // The work buffer and the position of its first unhandled character; only under the message lock.
    QString tmpstream;
    qsizetype tmpStreamPos = 0;
    std::atomic<qsizetype> m_unprocessed = 0;
    std::atomic<bool> m_linesLeft = false;
    std::array<TJsonParser, 2> m_parsers;
    BridgeProfiling m_profiling;
    int m_batches = 0;
};
