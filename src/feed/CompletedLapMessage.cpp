#include "common/DateTimeValue.h"
#include "common/Tokens.h"
#include "feed/CompletedLap.h"
#include "feed/FeedHead.h"
#include "session/BestTimeOrders.h"
#include "session/CompetitorRegistry.h"
#include "session/Stints.h"

namespace {

using Kind = FeedResult::Kind;

// Times longer than 15 characters are not times the timing system sends.
void zeroOverlongTime(QByteArrayView &field)
{
    if (field.size() > 15)
        field = "0";
}

// Laps and ranks size lists later on; a value outside what a session can hold fails the message.
int32_t checkRange(const CompletedLap &lap, CompletedLap::Field f, const char *what, int max)
{
    const int32_t value = lap.hex(f);
    if (value < 0 || value > max)
        throw std::runtime_error(
            QStringLiteral("%1 %2 outside 0..%3").arg(QLatin1String(what)).arg(value).arg(max).toStdString());
    return value;
}

} // namespace

TLapTimes *CompletedLap::lap() const
{
    TCompetitorInfo &c = car();
    return c.LapList.isValidIndex(c.Laps) ? &c.LapList[c.Laps] : nullptr;
}

// $C: a car completed a lap, or the timing system repeats its last one. Every message updates the car's
// standings and its Session row; a new lap also builds the lap record and the SessionLog row.
FeedResult TTimeGear::ProcessCompletedLap(const QByteArray &message)
{
    CompletedLap lap;
    lap.startedAt = NowDateTimeValue();
    QByteArrayView rest = message;
    for (QByteArrayView &field : lap.field)
        field = GetNextTokenView(FeedFieldSeparator, rest);

    lap.sessionCode = FeedSessionCode(lap.field[CompletedLap::SessionCode]);
    if (lap.isEmpty(CompletedLap::Status))
        lap.field[CompletedLap::Status] = "Active";
    if (lap.isEmpty(CompletedLap::LapsLed))
        return FeedResult(lap.field[CompletedLap::Mode] == "U" ? Kind::OrderChanged : Kind::EndPass);
    zeroOverlongTime(lap.field[CompletedLap::LapTime]);
    zeroOverlongTime(lap.field[CompletedLap::Elapsed]);
    lap.transponder = FeedTransponder(lap.field[CompletedLap::Transponder]);
    lap.overallRanks = !OptionBoxes.isChecked(FeedOption::Overall) &&
                       !OptionBoxes.isChecked(FeedOption::Qualifying) &&
                       !OptionBoxes.isChecked(FeedOption::SeriesHeartbeat);

    lap.number = lap.text(CompletedLap::Number);
    lap.index = FindCompetitor(lap.number, -1, true, lap.transponder, -1, false);
    if (lap.index < 0)
        return FeedResult::failure(QStringLiteral("$C: no car number"), false);
    lap.car().Number = lap.number;

    lap.laps = checkRange(lap, CompletedLap::Laps, "laps", CompletedLap::MaxLaps);
    lap.rank = checkRange(lap, CompletedLap::Rank, "rank", CompletedLap::MaxRank);
    if (!lap.isEmpty(CompletedLap::OverallRank))
        checkRange(lap, CompletedLap::OverallRank, "overall rank", CompletedLap::MaxRank);

    UpdateCompletedLapStandings(lap);
    // Every message may bring a car's best time; what the new lap works out next reads the order.
    if (BestTimeOrderFollowsBestLaps())
        SortByOverallBestTime();
    if (!lap.lapChanged) {
        UpdateRepeatedLapGapTexts(lap);
    } else {
        PrepareCompletedLapRecord(lap);
        CaptureCompletedLapTelemetry(lap);
        FillCompletedLapRecord(lap);
        CalculateLastStintAverages(lap.car());
        UpdateCompletedLapFuel(lap);
        UpdateNewLapOrders(*this, lap);
    }
    UpdateCompletedLapOrders(*this, lap);
    if (writeCompletedLapRows(lap))
        MarkInactiveAfterLap(lap);
    return FeedResult::lapCompleted(lap.index);
}
