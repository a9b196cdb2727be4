/*
 * Gives a decoder its access to the bridge: state, log, clock and databases are fetched from the
 * client at each request, while options and model are the copies passed in. Steps for the main
 * thread carry the generation read when the record began, which ties them to that session. Parsing
 * and database writes add their ticks and a count to the shared profiling.
 */
#include "bridge/RecordContext.h"

#include "bridge/BridgeClient.h"
#include "bridge/json/TJsonParser.h"

RecordContext::RecordContext(BridgeClient &client, int thread, BridgeOptions options,
                             BridgeModelSnapshot model, TJsonParser &parser)
    : m_client(client)
    , m_thread(thread)
    , m_options(std::move(options))
    , m_model(std::move(model))
    , m_parser(parser)
    , m_generation(client.mainThreadCalls().generation())
{
}

BridgeState &RecordContext::state()
{
    return m_client.state();
}

BridgeDayLog &RecordContext::log()
{
    return m_client.Logfile;
}

BridgeProfiling &RecordContext::profiling()
{
    return m_client.dispatcher().profiling();
}

const Clock &RecordContext::clock() const
{
    return m_client.clock();
}

BridgeThreadDatabases *RecordContext::databases()
{
    return m_client.threadDatabases(m_thread);
}

JsonPtr RecordContext::parse(QStringView json)
{
    BridgeProfiling &prof = profiling();
    prof.ProfParseT0 = prof.now();
    // When Parse throws, neither the ticks nor the count below change, so the report covers
    // completed parses only.
    JsonPtr root = m_parser.Parse(json);
    prof.ProfParseTicks += prof.now() - prof.ProfParseT0;
    ++prof.ProfParseCount;
    return root;
}

qint64 RecordContext::beginDatabaseWrite()
{
    BridgeProfiling &prof = profiling();
    // The start is also returned, and endDatabaseWrite subtracts that copy, so a later overwrite
    // of ProfDBT0 does not spoil the measurement.
    return prof.ProfDBT0 = prof.now();
}

void RecordContext::endDatabaseWrite(qint64 start)
{
    BridgeProfiling &prof = profiling();
    prof.ProfDBTicks += prof.now() - start;
    ++prof.ProfDBCount;
}

void RecordContext::post(MainThreadCalls::Step step)
{
    m_client.mainThreadCalls().post(std::move(step), m_generation);
}

bool RecordContext::call(MainThreadCalls::Step step)
{
    m_client.beforeMainThreadWait(m_thread);
    return m_client.mainThreadCalls().call(std::move(step), m_generation);
}

void RecordContext::send(const QString &command, std::optional<BridgeId> target)
{
    m_client.SendOdranMessage(command, target);
}

void RecordContext::beginRecord(QStringView type)
{
    // Only a view is kept; the text behind it must outlive the decoding of the record.
    m_type = type;
    // Read once per record, so its steps share one generation even when a new session begins
    // during decoding.
    m_generation = m_client.mainThreadCalls().generation();
}
