/*
 * Connects each kind of session record to the code that applies it to the live session, and passes
 * changed cars on to the caller's hooks.
 */
#include "bridge/BridgeSessionRecords.h"

#include "bridge/BridgeClient.h"
#include "session/ModelGlobals.h"

BridgeSessionRecords::BridgeSessionRecords(BridgeClient &client, SessionDatabase *database, Hooks hooks)
    : m_lapLog(database, [&client](const QString &line) { client.Logfile.writeEvent(line); })
{
    BridgeDispatcher &dispatcher = client.dispatcher();
    m_entities.install(dispatcher, [applied = hooks.competitorApplied](const TCompetitorInfo &competitor) {
        // A negative index means there is no car to report, so the list is not indexed and the
        // hook stays silent.
        const qint32 car = UpdateCompetitor(competitor);
        if (car >= 0 && applied)
            applied(LiveCompetitors[car]);
    });
    m_results.install(dispatcher, [applied = hooks.resultsApplied](const ResultsRecord &record) {
        const qint32 car = UpdateResults(record);
        if (car >= 0 && applied)
            applied(LiveCompetitors[car]);
    });
    // The lap handler reaches m_lapLog through this object, which must therefore stay in place
    // while records arrive.
    m_laps.install(dispatcher,
                   [this](const QString &number, const TLapTimes &lap) { UpdateLap(number, lap, m_lapLog); });
    m_flags.install(dispatcher, std::move(hooks.announce));
    m_crossings.install(client, std::move(hooks.crossingSent));
    m_pitStops.install(dispatcher, UpdatePitStop);
    m_sections.install(dispatcher, UpdateSectionTime);
}
