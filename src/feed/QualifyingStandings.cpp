/*
 * Applies result fields to a car and keeps the global order lists, in which the slot number is the
 * position. Unreadable numbers are met in three ways: a status becomes -1 and is shown as text, a
 * position throws and so stops the caller, and an optional number leaves the old value. Rank and
 * QualifyingPosition must be stored and range-checked before PlaceInQualifyingOrders, which uses
 * them as slots unchecked.
 */
#include "feed/QualifyingStandings.h"

#include "common/Saturate.h"
#include "common/TimeText.h"
#include "feed/CompletedLap.h"
#include "feed/FeedFieldError.h"
#include "feed/FeedText.h"
#include "feed/TTimeGear.h"
#include "session/BestTimeOrders.h"
#include "session/ClassLeaderOrder.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"

int QualifyingCarIndex = -1;

namespace {

// A code without a text stays visible by its number: 203 gives "UNKNOWN (203)".
QString statusText(int code)
{
    switch (code) {
    case 100:
    case 200:
        return QStringLiteral("Qualifying");
    case 101:
        return QStringLiteral("Qualified - Fast 6");
    case 102:
        return QStringLiteral("Qualified - Top 12");
    case 103:
        return QStringLiteral("Qualified - Opening Day");
    case 104:
        return QStringLiteral("Qualified - Last Chance Qualifier");
    case 105:
        return QStringLiteral("Qualified - Special Session;//Qualifying");
    case 106:
        return QStringLiteral("Bumped");
    case 107:
        return QStringLiteral("Withdrawn - Top 6");
    case 108:
        return QStringLiteral("Failed - Opening Day");
    case 109:
        return QStringLiteral("Failed - Bump attempt Last Chance");
    case 110:
        return QStringLiteral("Withdrawn");
    case 111:
        return QStringLiteral("Waived Off");
    case 112:
        return QStringLiteral("No Attempt");
    case 113:
        return QStringLiteral("Withdrawn - Top 12");
    case 114:
        return QStringLiteral("Incomplete");
    case 115:
        return QStringLiteral("Retired Attempt");
    case 201:
        return QStringLiteral("Single Lap");
    case 202:
        return QStringLiteral("Two Lap");
    case 204:
        return QStringLiteral("Four Lap");
    case 300:
        return QStringLiteral("Round 1 / Group 1");
    case 301:
        return QStringLiteral("Round 1 / Group 2");
    case 302:
        return QStringLiteral("Round 2");
    case 303:
        return QStringLiteral("Round 3");
    }
    return QStringLiteral("UNKNOWN (") + QString::number(code) + u')';
}

// The slot must not be negative. New slots get Index -1 to mark them empty: with three entries and
// slot 5, the list grows to six, 3 and 4 stay empty and 5 takes the car.
void place(TArrayOfScoreboard &order, int slot, int index, int value, bool setValue)
{
    const qsizetype old = order.size();
    if (old < slot + 1) {
        order.setLength(slot + 1);
        for (qsizetype i = old; i < order.size(); ++i)
            order[i].Index = -1;
    }
    order[slot].Index = index;
    order[slot].Number = LiveCompetitors[index].Number;
    if (setValue)
        order[slot].Value = value;
}

} // namespace

// The same characters mean different codes by protocol: "64" is 100 when read as hexadecimal and
// 64 when decimal.
int QualifyingStatusCode(const QByteArray &field, bool decimal)
{
    if (field.isEmpty() || field.size() > 4)
        return -1;
    try {
        return TTimeGear::FieldToInt(field, !decimal);
    } catch (const FeedFieldError &) {
        return -1;
    }
}

void ApplyQualifyingStatus(TCompetitorInfo &car, int index, int code, const QString &field)
{
    // Plain text says nothing about the kind of run, so the session's lap count stays as it was.
    if (code == -1) {
        car.QStatus = field;
        return;
    }
    // The whole chain of alternatives is the condition of the choice: 110 and 204 give 2, while
    // 201 and 300 give 1.
    LiveSessionInfo.QLaps = (code >= 100 && code <= 199) || code == 202 || code == 204 ? 2 : 1;
    car.QStatus = statusText(code);
    // Other codes leave the running car's index alone, so it stays on the last car that had code
    // 100 or 200.
    if (code == 100 || code == 200)
        QualifyingCarIndex = index;
    else if (code == 115)
        car.Status = QStringLiteral("DQ");
}

void SetQualifyingGapTexts(TCompetitorInfo &car, const QString &behindLeader, const QString &behindPreceding)
{
    const TSessionInfo &s = LiveSessionInfo;
    // The placeholder is tested on the leader gap alone, and both texts are then copied unchanged.
    if (ResultsDigits == s.Decimals || behindLeader == u"--.---") {
        car.GapToLeader = behindLeader;
        car.GapToPrevious = behindPreceding;
        return;
    }
    // The smaller count wins, so no digits are shown that the session does not supply: a grid of 4
    // and a session of 3 give 3. At 10 ticks per millisecond, a gap of 1.5 seconds becomes 15000
    // ticks before it is formatted.
    const int decimals = std::min(ResultsDigits, s.Decimals);
    const auto text = [&](const QString &gap) {
        return GapText(SaturatingTrunc<qint64>(TimeTextToSeconds(gap) * 1000 * s.TicksPerMs), 6, decimals);
    };
    car.GapToLeader = text(behindLeader);
    car.GapToPrevious = text(behindPreceding);
}

void PlaceInQualifyingOrders(int index)
{
    const TCompetitorInfo &car = LiveCompetitors[index];
    place(ResultsOrder, car.Rank, index, 0, false);
    place(QualifyingOrder, car.QualifyingPosition, index, car.QLaps, true);
    // When this list follows the best laps, a qualifying position must not overwrite its slots.
    if (!BestTimeOrderFollowsBestLaps())
        place(BestTimeOrder, car.QualifyingPosition, index, car.QLaps, true);
    UpdateClassLeaders();
}

// In hexadecimal, "2710" is 10000 and still passes, while "2711" throws.
int FeedPosition(const QByteArray &field, bool decimal)
{
    const int position = TTimeGear::FieldToInt(field, !decimal);
    if (position < 0 || position > MaxFeedPosition)
        throw FeedFieldError(field, !decimal);
    return position;
}

void ReadOptionalNumber(const QByteArray &field, bool hexadecimal, int32_t &value)
{
    if (field.isEmpty())
        return;
    try {
        value = TTimeGear::FieldToInt(field, hexadecimal);
    } catch (const FeedFieldError &) {
    }
}

// One known name is enough to keep both. Trimming removes the blank left when either part is
// empty, and two empty fields leave the names open for a later message.
void TakeDriverNames(TCompetitorInfo &car, const QByteArray &firstName, const QByteArray &lastName)
{
    if (!car.FirstName.isEmpty() || !car.LastName.isEmpty())
        return;
    car.FirstName = fromFeedText(firstName);
    car.LastName = fromFeedText(lastName);
    car.Driver = QString(car.FirstName + u' ' + car.LastName).trimmed();
}

// Only "Active" is replaced, so a "DQ" set earlier from the status code survives.
void TakeOffTrack(TCompetitorInfo &car, const QByteArray &field)
{
    car.OffTrack = field == "1";
    if (car.OffTrack && car.Status == u"Active")
        car.Status = QStringLiteral("Off-Track");
}
