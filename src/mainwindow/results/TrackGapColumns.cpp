/*
 * Shows gaps to neighbouring cars and the laps run with or without a tow. GapOnTrack belongs to
 * the car behind, so the lead over the next car is read from that car's record, which
 * nextCarOnTrack finds through TrackAndPitOrder and DisplayCompetitors. Both tow columns share
 * towGap, which takes the lap's smallest gap and, when the option asks for it, adds the car
 * TowCarOf names.
 */
#include "mainwindow/results/TrackGapColumns.h"

#include "common/FormatFixed.h"
#include "session/CompetitorInfo.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/ResultsTimeText.h"

#include <algorithm>

namespace {

bool onTrack(const TCompetitorInfo &car)
{
    return car.Status == u"Active";
}

// Seconds whatever ShowMinutes says: the tow gap of the last lap reads as a distance, never as a lap time.
QString secondsText(qint64 ticks, const TSessionInfo &session)
{
    return FormatFixed(ResultsSeconds(ticks, session), 7, ResultsDecimals(session));
}

// The car behind on the road: the next slot of the track-and-pit order. The last car on track, and a car
// whose next slot holds a car in the pit lane, measure against the first car on track (they lead it round).
const TCompetitorInfo *nextCarOnTrack(const TCompetitorInfo &car)
{
    const TArrayOfScoreboard &order = TrackAndPitOrder;
    const auto carAt = [&](qsizetype slot) -> const TCompetitorInfo * {
        // Slot 0 is no position; a slot that names no displayed car gives null, which the caller
        // shows as "-".
        if (slot < 1 || slot >= order.size() || !DisplayCompetitors.isValidIndex(order[slot].Index))
            return nullptr;
        return &DisplayCompetitors[order[slot].Index];
    };
    const qsizetype next = qsizetype(car.TrackPosition) + 1;
    // With cars in slots 1 to 3 the order has size 4, so the car in slot 3 looks for slot 4 and
    // gets the car in slot 1.
    if (next >= order.size())
        return carAt(1);
    const TCompetitorInfo *behind = carAt(next);
    // The pit test must follow the null test, as an empty slot stays without a gap and does not
    // wrap to the first car.
    return behind && !onTrack(*behind) ? carAt(1) : behind;
}

CellOut towGap(const WriterArgs &args, qint64 lap, bool asLapTime)
{
    const TLapTimesArray &laps = args.car.LapList;
    if (lap < 0 || lap >= laps.size())
        return TextCell(QStringLiteral("N/A"));
    const TLapTimes &entry = laps[lap];
    // The fast lap's gap follows the lap time format, the last lap's stays in seconds.
    QString gap = asLapTime ? ResultsTimeText(entry.MinimumGap, args.session)
                            : secondsText(entry.MinimumGap, args.session);
    if (args.options.includeTowCar)
        gap += QStringLiteral(" [") + TowCarOf(entry) + u']';
    return TextCell(gap);
}

} // namespace

QString TowCarOf(const TLapTimes &lap)
{
    // Crossings are searched before sections, so a gap found in both is named by the crossing. The
    // match is exact, and entries without a positive gap or a car number are passed over; a lap
    // whose MinimumGap is 0 thus ends at its own PriorCar.
    for (const TCrossingInfo &crossing : lap.Crossings) {
        if (crossing.GapOnTrack > 0 && crossing.GapOnTrack == lap.MinimumGap && !crossing.PriorCar.isEmpty())
            return crossing.PriorCar;
    }
    for (const TSectionTimes &section : lap.Sections) {
        if (section.GapOnTrack > 0 && section.GapOnTrack == lap.MinimumGap && !section.PriorCar.isEmpty())
            return section.PriorCar;
    }
    return lap.PriorCar;
}

CellOut WriteGapOnTrack(const WriterArgs &args)
{
    // A car that is not active shows its status in place of a gap.
    if (!onTrack(args.car))
        return TextCell(args.car.Status);
    return TextCell(ResultsTimeText(args.car.GapOnTrack, args.session));
}

CellOut WriteGapToNext(const WriterArgs &args)
{
    if (!onTrack(args.car))
        return TextCell(args.car.Status);
    const TCompetitorInfo *behind = nextCarOnTrack(args.car);
    return TextCell(behind ? ResultsTimeText(behind->GapOnTrack, args.session) : QStringLiteral("-"));
}

CellOut WriteTowFastLap(const WriterArgs &args)
{
    return towGap(args, args.car.FastLap, true);
}

CellOut WriteTowLastLap(const WriterArgs &args)
{
    return towGap(args, args.car.Laps, false);
}

CellOut WriteNonTowFastLap(const WriterArgs &args)
{
    const qint32 lap = args.car.BestNonTowLap;
    return TextCell(lap > 0 ? QString::number(lap) : QStringLiteral("-"));
}

CellOut WriteNonTowFastTime(const WriterArgs &args)
{
    return TextCell(ResultsTimeText(args.car.BestNonTowTime, args.session));
}

CellOut WriteNonTowFastSpeed(const WriterArgs &args)
{
    // Without a lap run free of a tow there is no time to derive a speed from.
    if (args.car.BestNonTowTime <= 0)
        return TextCell(QStringLiteral("---.---"));
    return TextCell(ResultsSpeedText(args.session.TrackLength, args.car.BestNonTowTime, args.session));
}

CellOut WriteNonTowRank(const WriterArgs &args)
{
    return TextCell(args.car.BestNonTowLap > 0 ? QString::number(args.car.NonTowRank) : QStringLiteral("-"));
}
