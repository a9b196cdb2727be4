/*
 * Keeps fuel figures in an ini file and turns them into pit windows and a lap-by-lap fuel count.
 * When a car is reloaded, its own section wins over the shared defaults section, and built-in
 * numbers come last. The reload works on a copy of the car and has a fixed order: the figures are
 * stored first, because the windows and the stint fuel are both computed from them. Fuel for a lap
 * is track length divided by economy, so a zero economy is turned away before any division.
 */
#include "session/FuelEconomyFile.h"

#include "common/DataFolder.h"
#include "common/Saturate.h"
#include "platform/IniFile.h"
#include "session/FuelArithmetic.h"

#include <algorithm>
#include <vector>

namespace {

const QString DefaultsSection = QStringLiteral("FuelEconomy");

QString carSection(const QString &number)
{
    return QStringLiteral("Car_") + number;
}

bool ranGreen(const TCompetitorInfo &car, qsizetype lap)
{
    return car.LapList[lap].TrackStatus == u"G";
}

} // namespace

QString FuelEconomyFileName()
{
    return DataFolder + QStringLiteral("FuelEconomy.ini");
}

FuelEconomyFigures ReadFuelEconomy(const IniFile &file, const QString &number, double defaultCapacity)
{
    const QString section = carSection(number);
    const auto read = [&](const QString &key, double fallback) {
        // The inner read supplies the fallback of the outer one, so each key falls back
        // separately: a car section holding only Green still takes Yellow and Capacity from the
        // defaults section.
        return file.readFloat(section, key, file.readFloat(DefaultsSection, key, fallback));
    };
    return {read(QStringLiteral("Green"), 3.25), read(QStringLiteral("Yellow"), 7.0),
            read(QStringLiteral("Capacity"), defaultCapacity)};
}

FuelEconomyFigures ReadFuelEconomyDefaults(const IniFile &file)
{
    return {file.readFloat(DefaultsSection, QStringLiteral("Green"), 3.2),
            file.readFloat(DefaultsSection, QStringLiteral("Yellow"), 8.0), 0};
}

FuelEconomyFigures ReadCarFuelEconomy(const IniFile &file, const QString &number, double green, double yellow)
{
    const QString section = carSection(number);
    return {file.readFloat(section, QStringLiteral("Green"), green),
            file.readFloat(section, QStringLiteral("Yellow"), yellow), 0};
}

int ReadFuelPaceLaps(const IniFile &file)
{
    return file.readInteger(DefaultsSection, QStringLiteral("PaceLaps"), 2);
}

void WriteFuelEconomyDefaults(IniFile &file, double green, double yellow, int paceLaps)
{
    file.writeFloat(DefaultsSection, QStringLiteral("Green"), green);
    file.writeFloat(DefaultsSection, QStringLiteral("Yellow"), yellow);
    file.writeInteger(DefaultsSection, QStringLiteral("PaceLaps"), paceLaps);
}

void WriteCarFuelEconomy(IniFile &file, const QString &number, double green, double yellow)
{
    file.writeFloat(carSection(number), QStringLiteral("Green"), green);
    file.writeFloat(carSection(number), QStringLiteral("Yellow"), yellow);
}

DynArray<int32_t> PitWindowsFromEconomy(double capacity, double green, double trackLength, int scheduledLaps,
                                        int paceLaps)
{
    // A negative or empty tank, or no economy, plans no stop rather than a negative count.
    if (capacity <= 0 || green <= 0 || trackLength <= 0)
        return {};
    // Track length over economy is the gallons one lap costs. With 18 gallons, 4 mpg and 2 miles a
    // lap costs 0.5, so a tank lasts 36 laps.
    const double lapsPerTank = capacity / (trackLength / green);
    // A car stops at most once a lap: a tank too small to finish a lap must not plan a window per gallon.
    const qint64 raceLaps = std::clamp<qint64>(qint64(scheduledLaps) + paceLaps, 0, MaxPlanningLaps);
    // Pace laps burn fuel too, so they count towards the number of stops: 100 laps plus 2 over 36
    // is 2.83, cut to 2 stops.
    const int count = int(
        std::min<qint64>(SaturatingTrunc<int>((double(scheduledLaps) + paceLaps) / lapsPerTank), raceLaps));
    // Whole laps only, since a started lap could not be finished on the tank.
    const int step = SaturatingTrunc<int>(capacity * green / trackLength);
    if (count <= 0)
        return {};
    std::vector<int32_t> windows(static_cast<std::size_t>(count));
    // Filled from the back because each window is derived from the one after it. With 100 laps and
    // a step of 36 the last is lap 64 and the one before it lap 28.
    windows.back() = SaturatingSub(scheduledLaps, step);
    for (int k = count - 2; k >= 0; --k)
        windows[std::size_t(k)] = SaturatingSub(windows[std::size_t(k) + 1], step);
    return DynArray<int32_t>(std::move(windows));
}

void RebuildStintFuel(TCompetitorInfo &car, StintFuelRebuild variant, double trackLength, int paceLaps)
{
    const double green = car.FuelEconomyGreen;
    const double yellow = car.FuelEconomyYellow;
    // Without an economy every lap would cost an infinite amount of fuel.
    if (green <= 0 || yellow <= 0)
        return;
    const double paceFuel = trackLength / yellow * paceLaps;
    TLapTimesArray &laps = car.LapList;
    if (car.Laps < 1) {
        // Before the first completed lap only the pace fuel is known. Save writes slot 0 alone
        // while Reload writes slot 1 as well, and the list is only ever lengthened here, so laps
        // already stored survive.
        const qsizetype least = variant == StintFuelRebuild::Save ? 1 : 2;
        if (laps.size() < least)
            laps.setLength(least);
        laps[0].StintFuel = paceFuel;
        if (variant == StintFuelRebuild::Reload)
            laps[1].StintFuel = paceFuel;
        return;
    }
    const qsizetype current = car.Laps;
    const qsizetype lastPit = car.LastPitLap;
    if (variant == StintFuelRebuild::Save) {
        if (!laps.isValidIndex(current))
            return;
        // Zero means nothing was recorded and more than a full tank cannot be right; either one
        // lets Save go on to rebuild the stint.
        const double now = laps[current].StintFuel;
        // A current lap holding a plausible amount keeps the stint as it stands.
        if (now != 0 && now <= car.TankCapacity)
            return;
    } else if (current == lastPit) {
        // On the lap of the stop there is no later lap to add up, so Reload just clears an amount
        // larger than the tank and keeps any other.
        if (laps.isValidIndex(current) && laps[current].StintFuel > car.TankCapacity)
            laps[current].StintFuel = 0;
        return;
    }
    // The sum needs a starting value: the pace fuel when the car has not stopped yet, otherwise
    // zero at the lap of the last stop.
    if (lastPit == 0 && !laps.isEmpty())
        laps[0].StintFuel = paceFuel;
    else if (laps.isValidIndex(lastPit))
        laps[lastPit].StintFuel = 0;
    // Starts at lap 1 or later because each step reads the lap before, and ends early if the list
    // is shorter than the car's lap count.
    for (qsizetype lap = std::max<qsizetype>(lastPit + 1, 1); lap <= current && laps.isValidIndex(lap);
         ++lap) {
        const bool green = ranGreen(car, lap) && ranGreen(car, lap - 1);
        // A running total, so laps must be taken in ascending order. On a 2.5 mile track with 5
        // mpg green and 10 mpg yellow, a green lap adds 0.5 gallons and any other lap 0.25.
        laps[lap].StintFuel = laps[lap - 1].StintFuel + trackLength / (green ? car.FuelEconomyGreen : yellow);
    }
}

TCompetitorInfo getFuelEconomy(TCompetitorInfo car, const IniFile &file, const TSessionInfo &session,
                               double fuelCapacity)
{
    if (session.TrackLength <= 0)
        return car;
    const FuelEconomyFigures figures = ReadFuelEconomy(file, car.Number, fuelCapacity);
    car.FuelEconomyGreen = figures.green;
    car.FuelEconomyYellow = figures.yellow;
    car.TankCapacity = figures.capacity;
    car.PitWindows = PitWindowsFromEconomy(car.TankCapacity, car.FuelEconomyGreen, session.TrackLength,
                                           session.TotalLaps, session.PaceLaps);
    RebuildStintFuel(car, StintFuelRebuild::Reload, session.TrackLength, session.PaceLaps);
    return car;
}
