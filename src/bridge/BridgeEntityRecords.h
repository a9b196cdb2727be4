#pragma once

#include "session/CompetitorInfo.h"

#include <QStringView>
#include <functional>

class BridgeDispatcher;
class DbConnection;
class RecordContext;
class TJsonObject;

// The entity records: Team, Entrant, Driver, Competitor, EngineMileage and TireTypeStatus, each kept in its
// bridge table by its id (a competitor by its id and run). Competitor records, and every competitor row of
// an entrant that arrives, also name a car of the live session: a competitor record is built from the bridge
// rows and handed to the main thread.
class BridgeEntityRecords
{
public:
    using Handler = std::function<void(const TCompetitorInfo &competitor)>;

    // `onCompetitor` runs on the main thread for each competitor record, in order (UpdateCompetitor).
    void install(BridgeDispatcher &dispatcher, Handler onCompetitor);

    void ProcessCOMPETITOR(RecordContext &context, QStringView json);
    void ProcessDriver(RecordContext &context, QStringView json);
    void ProcessEngineMileage(RecordContext &context, QStringView json);
    void ProcessENTRANT(RecordContext &context, QStringView json);
    void ProcessTeam(RecordContext &context, QStringView json);
    void ProcessTireTypeStatus(RecordContext &context, QStringView json);

private:
    void BackfillCompetitors(RecordContext &context, DbConnection &bridge, qint64 entrantId);
    void post(RecordContext &context, const TCompetitorInfo &competitor);

    Handler m_onCompetitor;
};

// Main thread: the car of the competitor record found by its number, or added; its identity, driver and,
// with a team id above 0, its entrant values copied, its class found in the session's class list (added
// there when new). The car's index, or -1 when there is none.
qint32 UpdateCompetitor(const TCompetitorInfo &competitor);
