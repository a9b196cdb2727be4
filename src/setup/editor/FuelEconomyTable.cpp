/*
 * Shows the fuel economy of each car in a grid and takes the edited figures back. Economies are
 * held in mpg; the metric form exists only in the texts and is converted on the way out and in.
 * show collects the rows, fillGrid draws them, and cellEconomy uses the kept rows to tell an
 * untouched cell from an edited one. Saving runs in two steps: ReadFuelEconomySave checks boxes
 * and grid and changes nothing but its result, and ApplyFuelEconomySave then writes the globals,
 * session, cars and file.
 */
#include "setup/editor/FuelEconomyTable.h"

#include "common/FormatFixed.h"
#include "common/NumberText.h"
#include "common/TimeText.h"
#include "common/Units.h"
#include "platform/IniFile.h"
#include "session/CompetitorRegistry.h"
#include "session/FuelArithmetic.h"
#include "session/FuelEconomyFile.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "ui/grid/GridModel.h"

#include <QFile>
#include <QRegularExpression>

namespace {

QString driverName(const TCompetitorInfo &car)
{
    // LastName is preferred, then Driver, then FirstName, which may itself be empty.
    if (!car.LastName.isEmpty())
        return car.LastName;
    return car.Driver.isEmpty() ? car.FirstName : car.Driver;
}

// mpg from a typed economy; a metric 0 means none rather than a division by zero.
double toMpg(double typed, bool metric)
{
    if (!metric)
        return typed;
    // The two units are reciprocal, so this is the same division FuelEconomyCellText makes the
    // other way.
    return typed != 0 ? MpgToLitresPer100Km / typed : 0.0;
}

} // namespace

QString FuelEconomyTitle(bool metric)
{
    return metric ? QStringLiteral("(L/100Km)") : QStringLiteral("(mpg)");
}

QString FuelEconomyCellText(double mpg, bool metric)
{
    if (!metric)
        return FormatFixed(mpg, 3, 2);
    return FormatFixed(mpg != 0 ? MpgToLitresPer100Km / mpg : 0.0, 4, 2);
}

void FuelEconomyTable::show(ArrayOfCompetitors &cars, const IniFile &file, bool metric)
{
    m_metric = metric;
    m_rows.clear();
    m_rowOfCar.clear();
    const FuelEconomyFigures defaults = ReadFuelEconomyDefaults(file);
    for (TCompetitorInfo &car : cars) {
        // This changes the cars themselves: a figure of 0 counts as unset and takes the default,
        // while one already set stays.
        if (car.FuelEconomyGreen == 0)
            car.FuelEconomyGreen = defaults.green;
        if (car.FuelEconomyYellow == 0)
            car.FuelEconomyYellow = defaults.yellow;
        // The car's figures, defaults included, are handed to the lookup; the result goes into the
        // row, not back to the car.
        const FuelEconomyFigures own =
            ReadCarFuelEconomy(file, car.Number, car.FuelEconomyGreen, car.FuelEconomyYellow);
        // Must come before the append, while the size is still the index of the row about to be
        // added. If two cars share a number, the later row is the one found.
        m_rowOfCar.insert(car.Number, m_rows.size());
        m_rows.append({car.Number, driverName(car), own.green, own.yellow, bool(car.EconomyCalibrated)});
    }
}

void FuelEconomyTable::fillGrid(GridModel &grid) const
{
    const GridUpdate update(grid);
    grid.setColumnCount(FuelEconomyColumnCount);
    // One title row plus one per car, but at least two: three cars give four rows, and no cars
    // leave a blank row below the titles.
    grid.setRowCount(std::max<int>(m_rows.size() + 1, 2));
    grid.setFixedRows(1);
    grid.setFixedColumns(1);
    const QString unit = FuelEconomyTitle(m_metric);
    grid.setTitles(
        {QStringLiteral("Car"), QStringLiteral("Driver"), unit, unit, QStringLiteral("Corrected")});
    // Matters when there are no cars, as the loop then writes nothing over an old first row.
    grid.clearRow(1);
    for (int i = 0; i < m_rows.size(); ++i) {
        const FuelEconomyRow &row = m_rows[i];
        const int r = i + 1;
        grid.setCell(EconomyCar, r, row.car);
        grid.setCell(EconomyDriver, r, row.driver);
        grid.setCell(EconomyGreen, r, FuelEconomyCellText(row.green, m_metric));
        grid.setCell(EconomyYellow, r, FuelEconomyCellText(row.yellow, m_metric));
        grid.setCell(EconomyCorrected, r,
                     row.corrected ? FuelEconomyCellText(row.green, m_metric) + QStringLiteral(" / ") +
                                         FuelEconomyCellText(row.yellow, m_metric)
                                   : QString());
    }
}

std::optional<double> FuelEconomyTable::cellEconomy(const GridModel &grid, int column, int row) const
{
    // There are three kinds of result: none for text that is not a number, 0 for no economy of its
    // own (an empty cell, 0 or a negative number), otherwise mpg.
    const QString text = grid.cell(column, row).trimmed();
    if (text.isEmpty())
        return 0.0;
    if (const auto kept = m_rowOfCar.constFind(grid.cell(EconomyCar, row).trimmed());
        kept != m_rowOfCar.cend()) {
        const FuelEconomyRow &shown = m_rows[*kept];
        const double mpg = column == EconomyGreen ? shown.green : shown.yellow;
        // Text equal to what was shown counts as unedited and gives the stored figure. Reading the
        // formatted text back instead could shift the figure a little with each save.
        if (text == FuelEconomyCellText(mpg, m_metric))
            return mpg;
    }
    const std::optional<double> typed = ReadDecimal(text);
    if (!typed)
        return std::nullopt;
    return *typed > 0 ? toMpg(*typed, m_metric) : 0.0;
}

void ResetFuelEconomyGrid(GridModel &grid, const QString &green, const QString &yellow)
{
    const GridUpdate update(grid);
    // Starts at 1 to leave the titles alone. Only grid texts change, not the table's kept rows, so
    // cellEconomy treats the new texts as edits unless they equal what was shown.
    for (int row = 1; row < grid.rowCount(); ++row) {
        grid.setCell(EconomyGreen, row, green);
        grid.setCell(EconomyYellow, row, yellow);
    }
}

FuelEconomySave ReadFuelEconomySave(const FuelEconomyBoxes &boxes, const GridModel &grid,
                                    const FuelEconomyTable &table, int ticksPerMs)
{
    FuelEconomySave save;
    const bool metric = table.metric();
    // Records the message and returns a copy of save, so the first bad value ends the reading and
    // is the one reported.
    const auto fail = [&save](const QString &what) {
        save.error = QStringLiteral("%1 is not a valid number.").arg(what);
        return save;
    };
    const std::optional<double> green = ReadDecimal(boxes.green.trimmed());
    // Must be above 0, as a metric figure is divided by and the value stands in for cars without
    // their own; capacity, track length and laps may be 0.
    if (!green || *green <= 0)
        return fail(QStringLiteral("Green fuel economy"));
    const std::optional<double> yellow = ReadDecimal(boxes.yellow.trimmed());
    if (!yellow || *yellow <= 0)
        return fail(QStringLiteral("Yellow fuel economy"));
    const std::optional<double> capacity = ReadDecimal(boxes.capacity.trimmed());
    if (!capacity || *capacity < 0)
        return fail(QStringLiteral("Capacity"));
    const std::optional<double> length = ReadDecimal(boxes.trackLength.trimmed());
    if (!length || *length < 0)
        return fail(QStringLiteral("Track Length"));
    const std::optional<qint32> laps = ReadInt32(boxes.totalLaps.trimmed());
    if (!laps || *laps < 0)
        return fail(QStringLiteral("Race Laps"));
    const std::optional<qint32> paceLaps = ReadInt32(boxes.paceLaps.trimmed());
    if (!paceLaps || *paceLaps < 0)
        return fail(QStringLiteral("Pace Laps"));

    // From here on the figures are in mpg, gallons and miles, whichever units the boxes used.
    save.green = toMpg(*green, metric);
    save.yellow = toMpg(*yellow, metric);
    save.capacity = metric ? *capacity / LitresPerGallon : *capacity;
    save.trackLength = metric ? *length / KmPerMile : *length;
    save.totalLaps = *laps;
    save.paceLaps = *paceLaps;
    save.raceDuration = TimeTextToSeconds(boxes.raceDuration);
    // Unreadable time text reads as 0; only a text of zeros means no pit time.
    const qint32 pitMs = TimeTextToMs(boxes.pitTime);
    // So "0:00" passes as no pit time, while "abc" is reported.
    if (pitMs == 0 && boxes.pitTime.contains(QRegularExpression(QStringLiteral("[1-9A-Za-z]"))))
        return fail(QStringLiteral("Pit Time"));
    // Multiplied in 64 bits, then clamped: at 10 ticks per ms, 300000000 ms makes 3000000000,
    // which is over the 32-bit limit and becomes 2147483647. A negative time becomes 0.
    save.pitStopTime =
        qint32(std::clamp<qint64>(qint64(pitMs) * ticksPerMs, 0, std::numeric_limits<qint32>::max()));

    for (int row = 1; row < grid.rowCount(); ++row) {
        const QString number = grid.cell(EconomyCar, row).trimmed();
        // The blank row of a grid without cars is passed over here.
        if (number.isEmpty())
            continue;
        const std::optional<double> carGreen = table.cellEconomy(grid, EconomyGreen, row);
        if (!carGreen)
            return fail(QStringLiteral("Green fuel economy of car %1").arg(number));
        const std::optional<double> carYellow = table.cellEconomy(grid, EconomyYellow, row);
        if (!carYellow)
            return fail(QStringLiteral("Yellow fuel economy of car %1").arg(number));
        // A car without a figure of its own takes the box value, so both economies saved for a car
        // are above 0. With 4 mpg in the green box, an empty green cell saves 4.
        save.cars.append(
            {number, *carGreen > 0 ? *carGreen : save.green, *carYellow > 0 ? *carYellow : save.yellow});
    }
    return save;
}

void ApplyFuelEconomySave(const FuelEconomySave &save, IniFile &file, TSessionInfo &session)
{
    // save.error is not looked at here, so pass only a save that has none.
    PitStopTime = save.pitStopTime;
    // The box is the default tank: a car added later reads it when FuelEconomy.ini names no capacity.
    FuelCapacity = save.capacity;
    // The session values go in before the loop, which works out pit windows and stint fuel from
    // them.
    session.TrackLength = save.trackLength;
    session.TotalLaps = save.totalLaps;
    session.PaceLaps = save.paceLaps;
    session.SessionLengthSeconds = save.raceDuration;
    WriteFuelEconomyDefaults(file, save.green, save.yellow, save.paceLaps);
    for (const FuelEconomySave::Car &row : save.cars) {
        const qint32 index = FindCompetitor(row.number, -1, true);
        if (!LiveCompetitors.isValidIndex(index))
            continue;
        TCompetitorInfo &car = LiveCompetitors[index];
        car.FuelEconomyGreen = row.green;
        car.FuelEconomyYellow = row.yellow;
        car.TankCapacity = save.capacity;
        WriteCarFuelEconomy(file, car.Number, row.green, row.yellow);
        // Without a track length or a lap count the car keeps its earlier PitWindows.
        if (session.TrackLength > 0 && session.TotalLaps > 0)
            car.PitWindows = PitWindowsFromEconomy(car.TankCapacity, car.FuelEconomyGreen,
                                                   session.TrackLength, session.TotalLaps, session.PaceLaps);
        RebuildStintFuel(car, StintFuelRebuild::Save, session.TrackLength, session.PaceLaps);
    }
}

bool BackUpFuelEconomyFile(const QString &fileName, const QString &backupName)
{
    // No file means nothing to back up, which counts as success.
    if (!QFile::exists(fileName))
        return true;
    // QFile::copy does not overwrite, so an earlier backup has to go first.
    if (QFile::exists(backupName) && !QFile::remove(backupName))
        return false;
    if (!QFile::copy(fileName, backupName) || !QFile::exists(backupName))
        return false;
    // The original goes last, once the copy is seen to exist, so a failed copy leaves it in place.
    // False from here means the backup was made but the original could not be removed.
    return QFile::remove(fileName);
}
