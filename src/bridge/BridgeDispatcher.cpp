/*
 * Turns the text taken from the socket thread into handled lines. ProcessOdranBridgeMessage
 * repeats batches while hasWork finds something; runBatch takes text into tmpstream and cuts it at
 * CR LF, and handleLine sorts a line into comment, status or record. Records go to the decoder
 * registered for their type, status values to their handlers, and steps for the main thread are
 * posted through the context. Both message threads share tmpstream, its position and the decoders,
 * so a batch holds the message lock; the atomics let hasWork look without it. Decoders and
 * handlers are registered without that lock, hence before the threads run.
 */
#include "bridge/BridgeDispatcher.h"

#include "bridge/BridgeBurstSteps.h"
#include "bridge/BridgeClient.h"
#include "bridge/BridgeCommands.h"
#include "bridge/BridgeRecordTypes.h"
#include "bridge/BridgeThreadDatabases.h"

#include <QScopeGuard>

namespace {

// An error line in the day log quotes at most this many characters of the record: of a JSON text
// of 5000 characters the first 300 are written.
constexpr int LoggedJsonLength = 300;

QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

// The text of a burst's day-log line: "*** SectionTimes burst: ".
QLatin1StringView burstLogText(BridgeBurst kind)
{
    switch (kind) {
    case BridgeBurst::SectionTimes:
        return QLatin1StringView("*** SectionTimes burst: ");
    case BridgeBurst::LineCrossings:
        return QLatin1StringView("*** LineCrossings burst: ");
    case BridgeBurst::Laps:
        return QLatin1StringView("*** Laps burst: ");
    case BridgeBurst::Weather:
    case BridgeBurst::PitStops:
        break;
    }
    // Weather and PitStops have no log text: handleComment ends them by zeroing their start and
    // does not go through completeBurst.
    return {};
}

} // namespace

// One slot per entry of bridgeRecordTypes(), empty until registerDecoder fills it; handleRecord
// passes over a record whose slot is empty.
BridgeDispatcher::BridgeDispatcher(BridgeClient &client)
    : m_client(client)
    , m_decoders(bridgeRecordTypes().size())
{
}

bool BridgeDispatcher::registerDecoder(QStringView type, BridgeDecoder decoder)
{
    const BridgeRecordType *recordType = findBridgeRecordType(type);
    if (!recordType)
        return false;
    // findBridgeRecordType returns a pointer into the table, so the distance from its first entry
    // is the slot: the third entry gives 2. handleRecord computes the same index. A second
    // registration for a type replaces the first.
    m_decoders[recordType - bridgeRecordTypes().data()] = std::move(decoder);
    return true;
}

void BridgeDispatcher::registerStatusHandler(BridgeStatusKey key, BridgeDecoder handler)
{
    // Three keys take a handler; for another key the handler is dropped without a sign to the
    // caller.
    switch (key) {
    case BridgeStatusKey::DataSets:
        m_dataSets = std::move(handler);
        break;
    case BridgeStatusKey::Series:
        m_series = std::move(handler);
        break;
    case BridgeStatusKey::ObjectTypes:
        m_objectTypes = std::move(handler);
        break;
    default:
        break;
    }
}

bool BridgeDispatcher::hasWork(int thread, const BridgeOptions &options) const
{
    // Lines left in tmpstream count as work for both threads, since the buffer is shared: either
    // one may go on where the other's batch stopped.
    const bool linesLeft = m_linesLeft.load(std::memory_order_relaxed);
    switch (thread) {
    case 1:
        return linesLeft || !m_client.instream.isEmpty() ||
               (!options.telemThread && !m_client.instream2.isEmpty());
    case 2:
        return linesLeft || !m_client.instream2.isEmpty();
    }
    // Another thread number has no work, so the loop below does not reach runBatch with it, where
    // m_parsers[thread - 1] has room for threads 1 and 2.
    return false;
}

bool BridgeDispatcher::ProcessOdranBridgeMessage(int thread)
{
    bool handled = false;
    for (;;) {
        // Read anew for each batch, so a changed option (telemThread, the filters) takes effect at
        // the next batch and stays the same within one.
        const BridgeOptions options = m_client.options();
        if (!hasWork(thread, options))
            break;
        QMutexLocker locker(&m_client.ProcessMessageLock);
        // A batch that throws leaves this true, as the assignment is not reached. The loop then
        // goes on with the line after the failing one instead of waiting for the next run step.
        bool progressed = true;
        try {
            progressed = runBatch(thread, options);
        } catch (const std::exception &error) {
            m_client.Logfile.writeEvent(QString(
                QStringLiteral("*** ERROR ProcessOdranBridgeMessage batch failed: ") + errorText(error)));
        } catch (...) {
            m_client.Logfile.writeEvent(
                QStringLiteral("*** ERROR ProcessOdranBridgeMessage batch failed: unknown error"));
        }
        // A receive buffer whose lock was busy keeps its text for the next run step.
        if (!progressed)
            break;
        // Also reached after a batch that threw, or one that took text without a complete line in
        // it.
        handled = true;
    }
    return handled;
}

bool BridgeDispatcher::runBatch(int thread, const BridgeOptions &options)
{
    bool took = false;
    if (thread == 1) {
        took = m_client.instream.tryTakeInto(tmpstream);
        // The call stands before "|| took", so instream2 is tried even when instream has already
        // given text; the other way round it would be skipped.
        if (!options.telemThread)
            took = m_client.instream2.tryTakeInto(tmpstream) || took;
    } else {
        took = m_client.instream2.tryTakeInto(tmpstream);
    }
    ++m_batches;

    // The batch's rows land together: one transaction per connection, committed when the batch ends.
    BridgeThreadDatabases *databases = m_client.threadDatabases(thread);
    if (databases)
        databases->beginBatch();
    // Runs on an exception too. The lines before the failing one are not handled again, so their
    // rows have to be committed here or they would be lost.
    const auto commit = qScopeGuard([databases] {
        if (databases)
            databases->endBatch();
    });
    RecordContext context(m_client, thread, options, m_client.model(), m_parsers[thread - 1]);
    int lines = 0;
    // The position moves past each line before it is handled, so whatever fails, the next batch goes on
    // after the failing line: no line is handled twice and none stalls the stream. A batch that stops
    // early (full or failed) leaves its lines for the next one.
    bool stoppedEarly = true;
    // Declared after the commit guard and so run before it: the text is cut first, then the
    // transaction ends. The flag starts as true so that an exception counts as stopping early
    // without further code.
    const auto cutOff = qScopeGuard([&] { cutProcessedText(stoppedEarly); });
    while (tmpStreamPos < tmpstream.size()) {
        const qint64 start = m_profiling.now();
        // With "ab\r\ncd" in the buffer and the position at 0, end is 2, the line is "ab", the
        // position becomes 4 and 2 characters stay unprocessed. The next search finds no CR LF,
        // and cutProcessedText leaves "cd" at the front.
        const qsizetype end = tmpstream.indexOf(QLatin1StringView("\r\n"), tmpStreamPos);
        if (end < 0)
            break; // a partial line waits for its CR LF
        // A view into tmpstream, not a copy: it holds while the buffer is unchanged, so whatever
        // outlives handleLine needs its own copy of the text.
        const QStringView line = QStringView(tmpstream).sliced(tmpStreamPos, end - tmpStreamPos);
        tmpStreamPos = end + 2;
        m_unprocessed.store(tmpstream.size() - tmpStreamPos, std::memory_order_relaxed);
        m_profiling.ProfReadTicks += m_profiling.now() - start;
        ++m_profiling.ProfReadCount;
        ++lines;

        handleLine(context, line);

        // The exchange takes the request back as it is read, so one request empties the buffer
        // once. The rest of tmpstream goes unhandled, a partial line included; text still in the
        // receive buffers stays there.
        if (m_client.state().FlushBuffer.exchange(false)) {
            tmpstream.clear();
            tmpStreamPos = 0;
            break;
        }
        // Returns with stoppedEarly still true, which keeps the remaining lines marked as work for
        // the next batch.
        if (lines == BatchLines)
            return true;
    }
    stoppedEarly = false;
    return took || lines > 0;
}

void BridgeDispatcher::cutProcessedText(bool stoppedEarly)
{
    // After an early stop the handled part is removed once it is more than half of the buffer: of
    // 10000 characters, position 4000 stays as it is, while position 6000 moves the last 4000 to
    // the front. After a normal end a partial line is moved to the front at once.
    if (tmpStreamPos >= tmpstream.size()) {
        tmpstream.clear();
        tmpStreamPos = 0;
    } else if (!stoppedEarly || tmpStreamPos > tmpstream.size() / 2) {
        // A batch that stopped early keeps its place instead of moving a long backlog every time.
        tmpstream.remove(0, tmpStreamPos);
        tmpStreamPos = 0;
    }
    // A partial line after a normal end does not count as lines left; otherwise hasWork would stay
    // true with nothing to do until its CR LF came.
    m_linesLeft.store(stoppedEarly && !tmpstream.isEmpty(), std::memory_order_relaxed);
    m_unprocessed.store(tmpstream.size() - tmpStreamPos, std::memory_order_relaxed);
}

void BridgeDispatcher::handleLine(RecordContext &context, QStringView line)
{
    switch (classifyBridgeLine(line)) {
    case BridgeLineKind::Comment:
        handleComment(context, line);
        break;
    case BridgeLineKind::Status:
        handleStatusLine(context, fromFirstStar(line));
        break;
    case BridgeLineKind::Record: {
        const BridgeRecordText record = cutRecordLine(line);
        handleRecord(context, record.type, record.json);
        break;
    }
    case BridgeLineKind::Ignored:
        break;
    }
}

void BridgeDispatcher::handleComment(RecordContext &context, QStringView line)
{
    BridgeClient &client = m_client;
    if (context.options().showComment)
        context.post([&client, text = line.toString()] {
            // The stamp is taken when the posted step runs, not when the line was read. The text
            // was copied by toString above, because tmpstream may have changed by then.
            Q_EMIT client.memoLine(BridgeDayLog::stamp(client.clock().now()) + text);
        });

    BridgeState &state = client.state();
    // A start time above 0 means the burst is running. A "sent" marker without a running burst
    // falls through to the later branches.
    const auto running = [&](BridgeBurst kind) { return state.burst(kind).start.load() > 0; };
    // The first marker whose text and condition both hold applies.
    if (line.contains(u"SectionTimes sent") && running(BridgeBurst::SectionTimes)) {
        completeBurst(context, BridgeBurst::SectionTimes);
    } else if (line.contains(u"LineCrossings sent") && running(BridgeBurst::LineCrossings)) {
        completeBurst(context, BridgeBurst::LineCrossings);
    } else if (line.contains(TrackInfoCompleteMarker)) {
        context.post([&client] {
            Q_EMIT client.statusPanelChanged(2, QStringLiteral("Update Track."));
            Q_EMIT client.trackInfoComplete();
        });
    } else if (line.contains(RefreshCompleteMarker)) {
        const qint64 refreshStart = state.StartGetRefresh.load();
        if (refreshStart > 0)
            client.Logfile.writeEvent(QString(QStringLiteral("*** REFRESH (All) complete: ") +
                                              BridgeBurstSteps::wallTime(refreshStart, nowMs()) + u's'));
        // Received lines are written without a flush, so this brings them to the file even when no
        // refresh was being timed and no event line was written.
        client.Logfile.flush();
        context.post([&client, refreshStart] { BridgeBurstSteps::refreshComplete(client, refreshStart); });
        // Ends a line crossings burst still counted as running, without a log line or completion
        // step for it.
        state.LineCrossings.start = 0;
        state.LineCrossings.total = 0;
    } else if (line.contains(u"Weather sent") && running(BridgeBurst::Weather)) {
        state.Weather.start = 0;
    } else if (line.contains(u"Laps sent") && running(BridgeBurst::Laps)) {
        completeBurst(context, BridgeBurst::Laps);
    } else if (line.contains(u"PitStops sent") && running(BridgeBurst::PitStops)) {
        state.PitStops.start = 0;
    } else if (line.contains(u" sent") && state.StartGetRefresh.load() > 0) {
        // The end of a collection within a full refresh.
    } else if (line.contains(BurstStartMarker)) {
        startBurst(line);
    }
}

// Logs the burst's result and posts its completion. The figures are read first and captured by
// value, since the fields are zeroed below before the posted step need have run. A total of 1200
// with a count of 1187 logs "1200 total, 1187 actually processed".
void BridgeDispatcher::completeBurst(RecordContext &context, BridgeBurst kind)
{
    BurstProgress &burst = m_client.state().burst(kind);
    const qint64 start = burst.start.load();
    const int total = burst.total.load();
    const int count = burst.count.load();
    m_client.Logfile.writeEvent(QStringLiteral("%1%2 total, %3 actually processed, wall time %4s")
                                    .arg(burstLogText(kind))
                                    .arg(total)
                                    .arg(count)
                                    .arg(BridgeBurstSteps::wallTime(start, nowMs())));
    BridgeClient &client = m_client;
    context.post([&client, kind, start, total, count] {
        BridgeBurstSteps::burstComplete(client, kind, start, total, count);
    });
    // Marks the burst as not running, so a repeated marker does not complete it twice. The count
    // stays until startBurst clears it.
    burst.start = 0;
    burst.total = 0;
}

void BridgeDispatcher::startBurst(QStringView line)
{
    const std::optional<BridgeBurstStart> start = readBurstStart(line);
    if (!start)
        return;
    BurstProgress &burst = m_client.state().burst(start->kind);
    // Goes up on a new start even if the previous burst of this kind did not complete, so the two
    // can be told apart. A marker that cannot be read has already returned and changes nothing.
    ++burst.serial;
    burst.start = nowMs();
    burst.count = 0;
    burst.total = start->total;
}

void BridgeDispatcher::handleStatusLine(RecordContext &context, QStringView line)
{
    const BridgeStatusLine status = readStatusLine(line);
    switch (status.key) {
    case BridgeStatusKey::ActiveRunId: {
        // The helper lost the run the program follows: tell both helpers again.
        const qint64 run = m_client.state().activeRunId.load();
        if (followsNoRun(status.value) && run > 0)
            context.send(BridgeCommands::runId(run));
        break;
    }
    case BridgeStatusKey::LiveRunId:
    case BridgeStatusKey::TimingSets:
        break;
    case BridgeStatusKey::DataSets:
    case BridgeStatusKey::Series: {
        const BridgeDecoder &handler = status.key == BridgeStatusKey::DataSets ? m_dataSets : m_series;
        // An empty cut means the value held no collection text, and the handler is not called. An
        // exception from the handler is not caught here and ends the batch.
        const QStringView json = cutCollectionJson(status.value);
        if (!json.isEmpty() && handler)
            handler(context, json);
        break;
    }
    case BridgeStatusKey::ObjectTypes:
        if (m_objectTypes)
            m_objectTypes(context, cutObjectTypeName(status.value));
        break;
    case BridgeStatusKey::OdranUser:
        // An empty user name means the helper has no credentials; sending them is posted rather
        // than done under the message lock.
        if (status.value.isEmpty()) {
            BridgeClient &client = m_client;
            context.post([&client] { client.sendCredentials(); });
        }
        break;
    case BridgeStatusKey::Collection: {
        // The record is cut from the whole line, not from status.value, as its type stands before
        // the JSON text. The name is noted even if handleRecord then filters the record out.
        const BridgeRecordText record = cutRecordLine(line);
        m_client.state().setLastCollectionName(record.type);
        handleRecord(context, record.type, record.json);
        break;
    }
    }
}

void BridgeDispatcher::handleRecord(RecordContext &context, QStringView type, QStringView json)
{
    if (!isRecordJson(json))
        return;
    try {
        // Filtered types and types without a decoder are timed and counted as well; a record that
        // throws is not, as the lines after the decoder are skipped.
        m_profiling.ProfDispatchT0 = m_profiling.now();
        const BridgeRecordType *recordType = findBridgeRecordType(type);
        if (recordType && passesFilters(*recordType, context.options().MessageFilters)) {
            if (const BridgeDecoder &decoder = m_decoders[recordType - bridgeRecordTypes().data()]) {
                context.beginRecord(type);
                decoder(context, json);
            }
        }
        m_profiling.ProfDispatchTicks += m_profiling.now() - m_profiling.ProfDispatchT0;
        if (++m_profiling.ProfDispatchCount >= BridgeProfiling::ReportEvery)
            m_client.Logfile.writeEvent(m_profiling.takeReport());
    } catch (const std::exception &error) {
        // The arguments go in with one arg call, so a "%1" inside the error text or the JSON is
        // not taken for a placeholder. Catching here lets the batch go on with the next line.
        m_client.Logfile.writeEvent(QStringLiteral("*** ERROR processing %1 record (dropped): %2 - %3")
                                        .arg(type, errorText(error), json.left(LoggedJsonLength)));
    } catch (...) {
        m_client.Logfile.writeEvent(
            QStringLiteral("*** ERROR processing %1 record (dropped): unknown error - %2")
                .arg(type, json.left(LoggedJsonLength)));
    }
}

qint64 BridgeDispatcher::nowMs() const
{
    return m_client.clock().now().toMSecsSinceEpoch();
}
