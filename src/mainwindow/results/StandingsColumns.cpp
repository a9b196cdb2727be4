/*
 * Fills the standings cells, for the most part by passing a number or text of the car's record
 * straight on. The laps down also need the leader, found through ResultsOrder and LiveCompetitors,
 * and the maximum of laps needs the race distance from LiveSessionInfo.
 */
#include "mainwindow/results/StandingsColumns.h"

#include "session/ClassLeaderOrder.h"
#include "session/CompetitorInfo.h"
#include "session/ModelGlobals.h"
#include "session/SessionInfo.h"

#include <algorithm>

CellOut WriteLapsLed(const WriterArgs &args)
{
    return NumberCell(args.car.LapsLed);
}

CellOut WriteStartPosition(const WriterArgs &args)
{
    return NumberCell(args.car.StartPosition);
}

CellOut WriteOverallRank(const WriterArgs &args)
{
    const qint32 rank = args.car.OverallRank;
    // Ranks outside 1 to 65534 leave the cell empty.
    return rank > 0 && rank <= 65534 ? NumberCell(rank) : CellOut{};
}

CellOut WriteLapsDown(const WriterArgs &args)
{
    const bool raceWithLeader = args.session.RunType == u"R" && ResultsOrder.size() >= 2 &&
                                LiveCompetitors.isValidIndex(ResultsOrder[1].Index);
    if (!raceWithLeader)
        return {QStringLiteral("---"), {}};
    // With other classes excluded, the laps are counted by ClassLapsBLeader instead of read from
    // the record.
    return NumberCell(args.options.excludeOtherClasses ? ClassLapsBLeader(args.car) : args.car.LapsBLeader);
}

CellOut WriteStatus(const WriterArgs &args)
{
    return {args.car.Status, {}};
}

CellOut WriteTrackFlag(const WriterArgs &args)
{
    return {args.car.TrackStatus, {}};
}

CellOut WriteLastLapRank(const WriterArgs &args)
{
    return args.car.LastLapRank > 0 ? NumberCell(args.car.LastLapRank) : CellOut{QStringLiteral("-"), {}};
}

CellOut WriteMaxLaps(const WriterArgs &args)
{
    // Widened before adding so that the sum cannot overflow 32 bits. With 40 laps done and 25 to
    // go it is 65, which a race of 60 laps cuts to 60.
    const qint64 possible = qint64(args.car.Laps) + args.car.CarLapsToGo;
    if (LiveSessionInfo.RunType == u"R" && LiveSessionInfo.TotalLaps > 0)
        return NumberCell(std::min<qint64>(LiveSessionInfo.TotalLaps, possible));
    return NumberCell(possible);
}

CellOut WriteLapsToGo(const WriterArgs &args)
{
    return NumberCell(args.car.CarLapsToGo);
}

CellOut WritePasses(const WriterArgs &args)
{
    return NumberCell(args.car.RacePassesTotal);
}
