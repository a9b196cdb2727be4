/*
 * Takes a driver change from the feed: the car is found by its transponder, its driver names are
 * replaced, and the named team driver slot gets the same names. The logged driver is updated only
 * when the full name differs.
 */
#include "common/PersonNames.h"
#include "feed/FeedFields.h"
#include "feed/TTimeGear.h"
#include "session/ModelGlobals.h"
#include "session/Stints.h"

namespace {

enum Field { Transponder = 2, Slot = 4, Name, FieldCount };

// Team driver slots a driver-id message may name; a larger slot is ignored.
constexpr int MaxDriverSlot = 98;

} // namespace

int TTimeGear::FindCompetitorByTransponder(int transponder)
{
    for (qsizetype i = 0; i < LiveCompetitors.size(); ++i)
        if (LiveCompetitors[i].TransponderID == transponder)
            return int(i);
    // With a transponder shared by several cars the first one is found; -1 means none.
    return -1;
}

FeedResult TTimeGear::ProcessDriverId(const QByteArray &message)
{
    if (!message.contains("DRIVERID"))
        return FeedResult(FeedResult::Kind::Nothing);
    // From here on the result is the same even when a field is malformed or no car matches.
    const FeedResult result(FeedResult::Kind::EntriesChanged);
    const FeedFields fields(message, FieldCount);
    int transponder = 0;
    int slot = -1;
    try {
        transponder = FieldToInt(fields[Transponder], false);
        slot = FieldToInt(fields[Slot], false);
    } catch (const std::exception &) {
        return result;
    }
    const int index = FindCompetitorByTransponder(transponder);
    if (index < 0)
        return result;
    TCompetitorInfo &c = LiveCompetitors[index];
    const QString name = fields.text(Name);
    // Compared before the assignment below, which would otherwise hide the change.
    const bool changed = name != c.Driver;
    c.Driver = name;
    c.FirstName = ExtractFirstName(name);
    c.LastName = ExtractLastName(name);
    if (slot >= 0 && slot <= MaxDriverSlot) {
        // Slots count from 0, so slot 3 needs a list of four; a longer list is not shortened.
        if (c.TeamDrivers.size() < slot + 1)
            c.TeamDrivers.setLength(slot + 1);
        TTeamDriver &driver = c.TeamDrivers[slot];
        driver.DriverId = slot;
        driver.FirstName = c.FirstName;
        driver.LastName = c.LastName;
        driver.DisplayName = name;
    }
    if (changed)
        UpdateLoggedDriver(c);
    return result;
}
