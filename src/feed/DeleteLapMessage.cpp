/*
 * Handles the feed's lap removal message in one of two modes. Mode "I" marks the lap invalidated
 * in the live lap list, and mode "D" marks the matching rows of the session log deleted. Neither
 * removes an entry, and other modes do nothing.
 */
#include "feed/FeedFields.h"
#include "feed/FeedText.h"
#include "feed/TTimeGear.h"
#include "session/CompetitorRegistry.h"
#include "session/LapEdits.h"
#include "session/LapInfoTable.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "storage/DbTable.h"

#include <stdexcept>

namespace {

// Positions in the message; the unnamed ones follow on, so Transponder is 4, Lap 7, Elapsed 8 and
// FieldCount 9.
enum Field { Mode = 1, SessionCode = 3, Transponder, Number = 6, Lap, Elapsed, FieldCount };

QByteArray trimmed(const FeedFields &fields, int index)
{
    return fields[index].trimmed();
}

// Marks the logged lap deleted. The lap is matched by its lap count: the lap log has no other lap column.
void deleteLoggedLap(TTimeGear &decoder, const QString &sessionCode, const QString &number, int lap,
                     int elapsed)
{
    DbTable table = decoder.sessionTable(u"SessionLog");
    if (!WriteToDatabase || !table.isValid())
        return;
    DbCursor cursor = table.cursor()
                          .where(u"SessionCode", sessionCode)
                          .where(u"Number", number)
                          .where(u"Laps", lap)
                          .where(u"ElapsedTime", elapsed);
    if (!cursor.open())
        throw std::runtime_error(cursor.lastError().toStdString());
    const DbRow deleted = table.row({{QStringLiteral("Status"), QStringLiteral("DELETED")}});
    // More than one row can match, and each is marked; the first failed edit throws and leaves the
    // rows after it untouched.
    for (; !cursor.eof(); cursor.next())
        if (!cursor.edit(deleted))
            throw std::runtime_error(cursor.lastError().toStdString());
}

} // namespace

FeedResult TTimeGear::ProcessDeleteLap(const QByteArray &message)
{
    const FeedFields fields(message, FieldCount);
    const QByteArray mode = trimmed(fields, Mode);
    const QString number = fromFeedText(trimmed(fields, Number));
    if (mode == "I") {
        const int index = FindCompetitor(number, -1, false, FieldToInt(trimmed(fields, Transponder), true));
        if (index >= 0) {
            const int lap = FieldToInt(trimmed(fields, Lap), true);
            // The value is not used in this mode, but a malformed one throws here, before the lap
            // is changed.
            FieldToInt(trimmed(fields, Elapsed), true);
            TLapTimesArray &laps = LiveCompetitors[index].LapList;
            // The spelling lap validation reads.
            if (lap >= 0 && lap < laps.size()) {
                laps[lap].LapStatus = QStringLiteral("INVALIDATED");
                NoteLapForLapInfoTable(lap);
                LapsEdited = true;
            }
        }
    } else if (mode == "D") {
        // Numbers are read as hexadecimal: "1F" is 31.
        const int elapsed = FieldToInt(trimmed(fields, Elapsed), true);
        const int lap = FieldToInt(trimmed(fields, Lap), true);
        deleteLoggedLap(*this, fromFeedText(trimmed(fields, SessionCode)), number, lap, elapsed);
    }
    return FeedResult(FeedResult::Kind::Nothing);
}
