/*
 * Works out fuel volumes, economies and range from a car's lap list and the track length. Most
 * writers fetch the entry of the last completed lap, leave the cell empty if it or a needed amount
 * is missing, and pass the result through one formatter that rejects non-finite values. StintFuel
 * is in gallons and FuelUsed in litres, so their conversions run in opposite directions.
 */
#include "mainwindow/results/FuelColumns.h"

#include "common/FormatFixed.h"
#include "common/Units.h"
#include "session/CompetitorInfo.h"
#include "session/FuelArithmetic.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/TrackRecords.h"

#include <cmath>

namespace {

// Turns gallons per kilometre straight into litres per 100 km.
constexpr double LitresPer100Gallons = 100 * LitresPerGallon;

const TLapTimes *lap(const TCompetitorInfo &car, qint64 n)
{
    // The bounds test also covers the lap before the first, where n is -1.
    return n >= 0 && n < car.LapList.size() ? &car.LapList[n] : nullptr;
}

// A fixed-point value; a division by zero or an overflow (not a finite number) leaves the cell empty.
CellOut fixed(double value, int precision, int decimals)
{
    return std::isfinite(value) ? CellOut{FormatFixed(value, precision, decimals), {}} : CellOut{};
}

bool metric()
{
    return LiveSessionInfo.Metric;
}

} // namespace

CellOut WriteTargetEconomy(const WriterArgs &args)
{
    const TLapTimes *last = lap(args.car, args.car.Laps);
    if (!last)
        return {};
    const double left = args.car.TankCapacity - last->StintFuel;
    if (!(left > 0))
        return {};
    const double miles = args.track.TrackLength * LiveSessionInfo.LapsToGo;
    // With 15 gallons left and 24 laps of 2.5 miles to go, 60 miles need 4 miles per gallon.
    return fixed(metric() ? left * LitresPer100Gallons / (miles * KmPerMile) : miles / left, 6, 3);
}

CellOut WriteLastLapEconomy(const WriterArgs &args)
{
    const qint64 n = args.car.Laps;
    const TLapTimes *last = lap(args.car, n);
    const TLapTimes *before = lap(args.car, n - 1);
    if (n <= 0 || !last || !before)
        return {};
    // FuelUsed is cumulative, so one lap's fuel is the difference between two neighbouring
    // entries.
    const double litres = last->FuelUsed - before->FuelUsed;
    if (!(litres > 0))
        return {};
    const double miles = args.track.TrackLength;
    return fixed(metric() ? litres * 100 / (miles * KmPerMile) : miles / litres * LitresPerGallon, 6, 3);
}

CellOut WriteStintEconomy(const WriterArgs &args)
{
    const qint64 n = args.car.Laps;
    const TLapTimes *last = lap(args.car, n);
    if (n < 1 || !last || !(last->StintFuel > 0))
        return {};
    const double gallons = last->StintFuel;
    // Distance counts from the last pit lap: Laps 30 and LastPitLap 20 give 10 laps.
    const double miles = args.track.TrackLength * double(n - args.car.LastPitLap);
    return fixed(metric() ? gallons * LitresPer100Gallons / (miles * KmPerMile) : miles / gallons, 6, 3);
}

CellOut WriteTotalFuel(const WriterArgs &args)
{
    const TLapTimes *last = lap(args.car, args.car.Laps);
    if (!last)
        return {};
    return fixed(metric() ? last->FuelUsed : last->FuelUsed / LitresPerGallon, 6, 2);
}

CellOut WriteStintFuel(const WriterArgs &args)
{
    const TLapTimes *last = lap(args.car, args.car.Laps);
    if (!last)
        return {};
    return fixed(metric() ? last->StintFuel * LitresPerGallon : last->StintFuel, 6, 2);
}

CellOut WriteLastLapFuel(const WriterArgs &args)
{
    const qint64 n = args.car.Laps;
    const TLapTimes *last = lap(args.car, n);
    const TLapTimes *before = lap(args.car, n - 1);
    if (n < 1 || !last || !before)
        return {};
    // Unlike in the economy column, a zero or negative difference is still shown.
    const double litres = last->FuelUsed - before->FuelUsed;
    return fixed(metric() ? litres : litres / LitresPerGallon, 6, 2);
}

CellOut WriteLapsToPit(const WriterArgs &args)
{
    const double economy = args.car.FuelEconomyGreen;
    const double miles = args.track.TrackLength;
    // Written as negated comparisons so that NaN is turned away too.
    if (!(economy > 0) || !(miles > 0))
        return {};
    // Ten gallons at 4 miles per gallon on a 2.5-mile track reach 16 laps.
    return fixed(FuelRemaining(args.car) * economy / miles, 12, ResultsDigits);
}

CellOut WriteFuelInCar(const WriterArgs &args)
{
    const double gallons = FuelRemaining(args.car);
    return fixed(args.session.Metric ? gallons * LitresPerGallon : gallons, 6, 1);
}
