#include "mainwindow/results/PitLaneColumns.h"

#include "common/FormatFixed.h"
#include "session/CompetitorInfo.h"
#include "session/ModelSettings.h"
#include "session/SessionInfo.h"

#include <algorithm>

CellOut WriteDistanceSincePit(const WriterArgs &args)
{
    double distance = double(qint64(args.car.Laps) - args.car.LastPitLap) * args.session.TrackLength;
    if (args.session.Metric)
        distance *= 1.609344;
    return {FormatFixed(distance, 7, std::clamp(std::min(ResultsDigits, 3), 0, 3)), {}};
}

CellOut WriteOutingLaps(const WriterArgs &args)
{
    // A LapFactor of 0 or less counts as 1, so every lap draws a bar; the setting is mended for good.
    if (LapFactor <= 0 && args.effects && args.effects->lapFactor)
        *args.effects->lapFactor = 1;
    const qint64 factor = std::max(LapFactor, 1);
    const qint64 bars = (qint64(args.car.Laps) - args.car.LastPitLap) / factor;
    return {bars > 0 ? QString(int(std::min<qint64>(bars, 1000)), u'|') : QString(), {}};
}
