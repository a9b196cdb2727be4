/*
 * Turns one qualifying results message into changes to a car in LiveCompetitors, to the shared
 * order lists and to a database row. The message is cut into an array, and mapLayout brings the
 * differing layouts to one set of places before the transponder and qualifying id are read, since
 * the car is looked up with them. The car's values are then stored one after another, so a
 * required field that fails leaves the earlier ones changed. Placing the car in the orders and
 * writing the row come last, once the required fields have read.
 */
#include "common/DateTimeValue.h"
#include "feed/EquipmentCode.h"
#include "feed/FeedFieldError.h"
#include "feed/FeedFields.h"
#include "feed/FeedText.h"
#include "feed/QualifyingStandings.h"
#include "feed/ResultMessageFields.h"
#include "feed/TTimeGear.h"
#include "platform/TextLog.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "storage/DbTable.h"

#include <array>

namespace {

using namespace ResultField;

// The count is 55 because one layout is read up to field 54 before mapLayout moves its values
// down.
enum Field { LayoutMark = 45, TimesPassed, Attempt = 49, Highlight, QualId, Day, Field53, FieldCount = 55 };

using Fields = std::array<QByteArray, FieldCount>;

// The fields of every layout at the places of the 53-field one; true for the text-status layout.
bool mapLayout(Fields &f, QByteArray &driverIdText)
{
    // Copies in ascending order, which matters when the ranges overlap: moving 51..54 to 49..52
    // reads 51 and 52 before 53 and 54 overwrite them.
    const auto move = [&f](int to, int from) {
        for (int i = 0; i < 4; ++i)
            f[to + i] = f[from + i];
    };
    // Here the driver id arrives in the Highlight place. Emptying the three places makes the later
    // reads keep QAttempt, clear the flag and use -1 as qualifying id.
    const auto textStatus = [&] {
        driverIdText = f[Highlight];
        f[Attempt].clear();
        f[Highlight].clear();
        f[QualId].clear();
        return true;
    };
    // Without a layout mark, fields 41 to 44 are copied to 49 to 52.
    if (f[LayoutMark].isEmpty()) {
        move(Attempt, OffTrack);
        return false;
    }
    if (f[QualId].isEmpty())
        return textStatus();
    // A filled field 53 fits two layouts; the dot in Highlight tells this one from the text-status
    // layout tested next, so the order of the two tests matters.
    if (!f[Field53].isEmpty() && f[Highlight].contains('.')) {
        driverIdText = f[Attempt];
        move(Attempt, QualId);
        return false;
    }
    if (!f[Field53].isEmpty())
        return textStatus();
    return false;
}

int hex(const Fields &f, int index)
{
    return TTimeGear::FieldToInt(f[index], true);
}

// The letters stand at even places. A code of seven or more gives chassis, aero, engine and tires
// from places 0, 2, 4 and 6; one of five or six has no aero, so engine and tires move to 2 and 4.
// The short form is used only while the engine is unknown, and anything shorter changes nothing.
void decodeEquipment(const QString &code, TCompetitorInfo &c)
{
    if (code.size() >= 7) {
        c.Tires = TyreSupplier(code[6]);
        if (IsEngineLetter(code[4]))
            c.Engine = EngineMaker(code[4]);
        c.Aero = EquipmentMaker(code[2]);
        c.Chassis = EquipmentMaker(code[0]);
    } else if (code.size() >= 5 && c.Engine.isEmpty()) {
        c.Tires = TyreSupplier(code[4]);
        c.Engine = EngineMaker(code[2]);
        c.Chassis = EquipmentMaker(code[0]);
    }
}

// Reads five entries of QualifyingLaps, so the caller must have lengthened that list first.
// Session code, number and transponder form the key; a status sent as text is stored as code -1.
void writeSessionRow(TTimeGear &decoder, const TCompetitorInfo &c, const QString &number, int transponder,
                     int statusCode)
{
    DbTable table = decoder.sessionTable(u"Session");
    if (!WriteToDatabase || !table.isValid())
        return;
    const auto lapTime = [&c](int i) { return qint64(c.QualifyingLaps[i].LapTime); };
    const qint64 written =
        table.write(u"SessionCode;Number;TransponderID", {LiveSessionInfo.SessionCode, number, transponder},
                    table.row({
                        {QStringLiteral("SessionCode"), LiveSessionInfo.SessionCode},
                        {QStringLiteral("Number"), number},
                        {QStringLiteral("TransponderID"), transponder},
                        {QStringLiteral("QRank"), c.QualifyingPosition},
                        {QStringLiteral("WUTime"), lapTime(0)},
                        {QStringLiteral("L1Time"), lapTime(1)},
                        {QStringLiteral("L2Time"), lapTime(2)},
                        {QStringLiteral("L3Time"), lapTime(3)},
                        {QStringLiteral("L4Time"), lapTime(4)},
                        {QStringLiteral("QTime"), c.QTime},
                        {QStringLiteral("QLaps"), c.QLaps},
                        {QStringLiteral("QStatus"), statusCode},
                        {QStringLiteral("TimeStamp"), NowDateTimeValue()},
                    }));
    if (written == DbTable::Failed)
        LogFile().writeError(QStringLiteral("ProcessQualifying"), QStringLiteral("Session row not written"));
}

} // namespace

FeedResult TTimeGear::ProcessQualifying(const QByteArray &message)
{
    using Kind = FeedResult::Kind;
    TSessionInfo &session = LiveSessionInfo;
    // An empty run type is let through, so results can be taken before the session knows its type.
    if (!session.RunType.isEmpty() && session.RunType != u"Q")
        return FeedResult(Kind::Nothing);
    const FeedFields cut(message, FieldCount);
    if (cut.isEmpty(OffTrack))
        return FeedResult(Kind::EndPass);
    Fields f;
    for (int i = 0; i < FieldCount; ++i)
        f[i] = cut[i];
    QByteArray driverIdText;
    const bool textStatus = mapLayout(f, driverIdText);

    // Both ids are given up together: if either is unreadable, the lookup gets -1 for both.
    int transponder = -1;
    int qualId = -1;
    try {
        transponder = hex(f, Transponder);
        qualId = f[QualId].isEmpty() ? -1 : hex(f, QualId);
    } catch (const FeedFieldError &) {
        transponder = -1;
        qualId = -1;
    }
    int day = 1;
    ReadOptionalNumber(f[Day], true, day);
    // Some messages carry day and id the other way round. An id of 2 with a day of hexadecimal 1F
    // (31) becomes day 2 and id 31; this must happen before the lookup uses the id.
    if (day > 4 && qualId < 4)
        std::swap(day, qualId);

    const QString number = fromFeedText(f[Number]);
    const int index = FindCompetitor(number.trimmed(), -1, true, transponder, qualId);
    if (index < 0)
        return FeedResult(Kind::EndPass);
    TCompetitorInfo &c = LiveCompetitors[index];
    const bool decimal = decimalProtocol();
    int statusCode = -1;
    try {
        if (!f[QRank].isEmpty()) {
            // An unreadable qualifying position keeps the car's; one out of range ends the message.
            int position = c.QualifyingPosition;
            ReadOptionalNumber(f[QRank], true, position);
            // The position later serves as a list slot, so it is checked before it is stored.
            if (position < 0 || position > MaxFeedPosition)
                throw FeedFieldError(f[QRank], true);
            c.QualifyingPosition = position;
        }
        // Rank is still the one from before this message here, since the new one is read further
        // down.
        if (c.QualifyingPosition == 0 && session.RunType == u"Q" && Track.Oval)
            c.QualifyingPosition = c.Rank;
        if (!f[StartPosition].isEmpty()) {
            const int start = hex(f, StartPosition);
            c.StartPosition = start;
            // Zero means not yet set in both extremes: a first start of 7 makes best and worst 7,
            // and a later start of 9 moves only the worst.
            if (c.BestPosition == 0 || c.BestPosition > start)
                c.BestPosition = start;
            if (c.WorstPosition == 0 || c.WorstPosition < start)
                c.WorstPosition = start;
        }
        if (!f[Laps].isEmpty())
            c.QLaps = hex(f, Laps);
        // Slot 0 is the warm-up and slots 1 to 4 the timed laps; the list must reach five before
        // the loop indexes it. Empty fields leave earlier times standing.
        if (c.QualifyingLaps.size() < 5)
            c.QualifyingLaps.setLength(5);
        for (int i = 0; i < 5; ++i)
            if (!f[WarmUpTime + i].isEmpty())
                c.QualifyingLaps[i].LapTime = hex(f, WarmUpTime + i);
        if (!f[QualifyingTime].isEmpty())
            c.QTime = hex(f, QualifyingTime);

        const QString statusField = fromFeedText(f[Status]);
        statusCode = textStatus ? -1 : QualifyingStatusCode(f[Status], decimal);
        ApplyQualifyingStatus(c, index, statusCode, statusField);
        SetQualifyingGapTexts(c, fromFeedText(f[BehindLeader]), fromFeedText(f[BehindPreceding]));

        c.Rank = FeedPosition(f[Rank], false);
        c.FastTime = hex(f, BestLapTime);
        c.FastLap = hex(f, BestLap);
        c.LapTime = hex(f, LastLapTime);
        const qint64 total = TTimeGear::FieldToInt64(f[TotalTime], true);
        // Elapsed time only moves forward here; a smaller total is ignored.
        if (total > c.ElapsedTime)
            c.ElapsedTime = total;
        // A plain "0" does not reset a pit stop count or last pit lap already known.
        if (f[PitStops] != "0")
            c.PitStops = hex(f, PitStops);
        if (f[LastPitLap] != "0")
            c.LastPitLap = hex(f, LastPitLap);

        decodeEquipment(fromFeedText(f[Equipment].trimmed()), c);
        TakeEntrantFields(c, f, true);
        if (!f[Attempt].isEmpty())
            c.QAttempt = hex(f, Attempt);
        c.QualifyingFlag = f[Highlight] == "1";
        c.QDay = day;
        c.QualID = qualId;

        ReadOptionalNumber(f[TimesPassed], !decimal, c.RacePassesPassed);
        ReadPointFields(c, f, true);
        ReadOptionalNumber(driverIdText, false, c.DriverId);

        TakeOffTrack(c, f[OffTrack]);
        PlaceInQualifyingOrders(index);
    } catch (const std::exception &) {
        // A required field that does not read ends the message: what it changed stays, no order or row.
        return FeedResult(Kind::EndPass);
    }
    writeSessionRow(*this, c, number, transponder, statusCode);
    return FeedResult::lapCompleted(index);
}
