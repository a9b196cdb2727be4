/*
 * Fills one car's stint list in the live model from the stint table of the session database. The
 * rows are read in start-lap order into a local array, and that array replaces the car's list only
 * after the last row, so an error on the way leaves the model as it was.
 */
#include "session/ModelGlobals.h"
#include "storage/RestoreContext.h"

#include <algorithm>
#include <limits>

void RestoreStints(RestoreContext &context, int car)
{
    TCompetitorInfo &c = LiveCompetitors[car];
    DbCursor &row = context.stints;
    // This session's stints of this car only; the table also holds the car number's other sessions.
    row.clearWhere()
        .where(u"SessionCode", LiveSessionInfo.SessionCode)
        .where(u"Number", c.CarNumber)
        .setIndexFieldNames(u"StartLap;IDX");
    if (!row.open())
        throw RestoreError(row.lastError());
    // No rows is no error: the car keeps the stints it already has.
    if (row.eof())
        return;
    DynArray<TStint> stints;
    for (; !row.eof(); row.next()) {
        TStint stint;
        readColumn(row, u"SessionCode", stint.SessionCode);
        readColumn(row, u"Number", stint.Number);
        readColumn(row, u"TransponderID", stint.TransponderID);
        readColumn(row, u"DriverName", stint.DriverName);
        readColumn(row, u"StartLap", stint.StartLap);
        readColumn(row, u"EndLap", stint.EndLap);
        readColumn(row, u"StartTime", stint.StartTime);
        readColumn(row, u"EndTime", stint.EndTime);
        readColumn(row, u"StartTOD", stint.StartTOD);
        readColumn(row, u"EndTOD", stint.EndTOD);
        readColumn(row, u"StartRank", stint.StartRank);
        readColumn(row, u"EndRank", stint.EndRank);
        // Subtracted in 64 bits so that extreme times cannot wrap, then clamped: start 500 with
        // end 0 gives 0, not -500.
        const int64_t length = int64_t(stint.EndTime) - stint.StartTime;
        stint.StintTime = int32_t(std::clamp<int64_t>(length, 0, std::numeric_limits<int32_t>::max()));
        stints.append(stint);
    }
    c.Stints = stints;
}
