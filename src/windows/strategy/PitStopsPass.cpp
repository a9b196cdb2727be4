/*
 * Fills the pit windows' table, one row per shown car in running order, and collects for each
 * filled row a band of stints and fuel windows to draw. PitStopsPass prepares the shared state
 * first (text form, columns, lap fuel), then lets a short-lived CarRow fill each row from the
 * car's stops, running pit time and, in a race, fuel figures. StopTable widens the grid as stops
 * need it, and cells no longer in use are blanked so nothing from an earlier pass remains. The
 * pass also writes to the cars themselves, through the fuel calculations.
 */
#include "windows/strategy/PitStopsPass.h"

#include "common/FormatFixed.h"
#include "common/TimeText.h"
#include "session/FuelArithmetic.h"
#include "ui/grid/GridModel.h"
#include "ui/grid/TextMetrics.h"
#include "windows/strategy/PitStopTexts.h"
#include "windows/strategy/PitStopTitles.h"

#include <algorithm>
#include <cmath>

namespace {

bool startsWithAny(const QString &text, QLatin1String letters)
{
    return !text.isEmpty() && letters.contains(text.front());
}

// Followed is the followed cars' list framed in commas, built once per pass.
bool isShown(const TCompetitorInfo &car, const PitStopsInputs &inputs, const QString &followed)
{
    return inputs.options.showAllCars || car.Selected || followed.contains(QString(u',' + car.Number + u','));
}

// Picks the lap the fuel plan runs to: the car's own figure if that option is on and it has
// completed a lap, else the session's lap count, else an estimate from the leader. A leader on lap
// 50 with 20 to go gives 50 + 20 - 1 = 69.
int finalLap(const TCompetitorInfo &car, const PitStopsInputs &inputs)
{
    if (inputs.options.individualMaxLaps && car.Laps >= 1)
        return car.CarLapsToGo + car.Laps;
    if (inputs.session.TotalLaps > 0)
        return inputs.session.TotalLaps;
    return inputs.session.LeaderLap + inputs.session.LeaderLapsToGo - 1;
}

QString driverName(const TCompetitorInfo &car, bool fullName)
{
    // A blank last name falls through to the joined name even when the short form is asked for;
    // trimming then removes the blank left by a missing half.
    if (!fullName && !car.LastName.trimmed().isEmpty())
        return car.LastName;
    return QString(car.FirstName + u' ' + car.LastName).trimmed();
}

void clearRow(GridModel &grid, int row, int fromColumn)
{
    for (int column = fromColumn; column < grid.columnCount(); ++column) {
        // Only cells that hold text are set, which spares the grid needless changes.
        if (!grid.cell(column, row).isEmpty())
            grid.setCell(column, row, QString());
    }
}

// The pass's view of the table: it only widens the table, and redraws the titles when stop columns grow.
class StopTable
{
public:
    StopTable(GridModel &grid, const TextMetrics &metrics)
        : grid(grid)
        , m_metrics(metrics)
    {
    }

    void ensureColumns(int count)
    {
        if (grid.columnCount() >= count)
            return;
        grid.setColumnCount(count);
        DrawPitStopTitles(grid, m_metrics);
    }

    GridModel &grid;

private:
    const TextMetrics &m_metrics;
};

class CarRow
{
public:
    // `m_texts` refers into the shared store and is valid only until the next car is asked for, so
    // one CarRow must be finished with before another is made. The car is not const because race()
    // stores its results in it.
    CarRow(const PitStopsInputs &inputs, StopTable &table, PitStopTexts &texts, TCompetitorInfo &car, int row,
           int lastLap)
        : m_inputs(inputs)
        , m_table(table)
        , m_texts(texts.car(car.Number))
        , m_grid(table.grid)
        , m_car(car)
        , m_row(row)
        , m_finalLap(lastLap)
        , m_decimals(std::min(inputs.session.Decimals, inputs.pitStopDigits))
    {
    }

    PitStopBand fill(int slot, const TextMetrics &metrics);

private:
    void pastStops();
    void runningPitTime();
    void race(const TextMetrics &metrics);
    double seconds(qint64 ticks) const
    {
        return double(ticks) / 1000 / std::max(m_inputs.session.TicksPerMs, 1);
    }

    const PitStopsInputs &m_inputs;
    StopTable &m_table;
    PitStopTexts::Car m_texts;
    GridModel &m_grid;
    TCompetitorInfo &m_car;
    int m_row;
    int m_finalLap;
    int m_decimals;
    qint64 m_total = 0; // ticks
    PitStopBand m_band;
};

// The order of the calls matters: pastStops() sums `m_total`, which race() prints, and it fills or
// clears the newest stop's cells, which runningPitTime() then overwrites for a car in its pit.
PitStopBand CarRow::fill(int slot, const TextMetrics &metrics)
{
    m_band.row = m_row;
    m_grid.setCell(0, m_row, QString::number(slot));
    m_grid.setCell(Nr, m_row, m_car.Number);
    m_grid.setCell(Name, m_row, driverName(m_car, m_inputs.options.fullName));
    pastStops();
    runningPitTime();
    if (m_inputs.session.RunType == u"R")
        race(metrics);

    BandElement current;
    current.RegNr = m_car.Number;
    if (m_car.Status == u"IN PIT") {
        current.StartLap = 0;
        current.EndLap = 0;
        current.CurrentLap = 0;
        current.refuel = true;
    } else {
        // A car with 40 laps whose last stop was on lap 31 shows a current stint of 9 laps.
        current.StartLap = int(m_car.LastPitLap);
        current.CurrentLap = m_car.CrossingLap;
        current.stintlength = m_car.Laps - int(m_car.LastPitLap);
        current.tiretype = TyreLetter(m_car.TireType);
    }
    m_band.elements.append(current);
    return m_band;
}

void CarRow::pastStops()
{
    const DynArray<TSectionTimes> &stops = m_car.PitStopList;
    const TLapTimesArray &laps = m_car.LapList;
    // Finds the last stop the car's lap count has reached. Columns are counted back from it, so it
    // has to be known before the first cell is written.
    int last = -1;
    for (int j = 0; j < stops.size(); ++j) {
        if (stops[j].Lap <= m_car.Laps)
            last = j;
    }
    // Past stints, the current element and a few window bars.
    m_band.elements.reserve(last + 8);
    for (int j = 0; j <= last; ++j) {
        const TSectionTimes &stop = stops[j];
        if (stop.Lap > m_car.Laps)
            continue;
        // Summed in 64 bits: a long race's pit time passes the 32-bit range.
        if (stop.SectionTime <= stop.ElapsedTime)
            m_total += stop.SectionTime;
        // Stops on laps 30 and 61 give stints of 30 and 31 laps, the first counted from lap 0.
        const int before = j > 0 ? stops[j - 1].Lap : 0;
        const int stint = stop.Lap - before;

        // A stop lap the lap list does not reach costs its stint element, never the row.
        if (m_inputs.options.drawAllPitStops && laps.isValidIndex(stop.Lap) &&
            (stop.Lap < 1 || laps.isValidIndex(stop.Lap - 1))) {
            QString tyre;
            if (stop.Lap >= 1) {
                // The tyre of a stint is the one on the lap before the stop; the stop lap's own
                // type is used only when that is empty. The condition above has already checked
                // both indexes.
                const QString &type = laps[stop.Lap - 1].TireType;
                tyre = TyreLetter(type.isEmpty() ? laps[stop.Lap].TireType : type);
            }
            BandElement element;
            element.RegNr = m_car.Number;
            element.StartLap = before;
            element.refuel = laps[stop.Lap].StintFuel == 0;
            element.stintlength = j == 0 ? stop.Lap : stint;
            element.tiretype = tyre;
            m_band.elements.append(element);
        }

        // The newest stop takes column 6 and each older one the pair to its right: with `last` =
        // 2, stops 2, 1 and 0 go to columns 6, 8 and 10. The columns must exist before their cells
        // are set, and the oldest stop, which needs the most, comes first in the loop.
        const int column = (last - j + 1) * 2 + 4;
        m_table.ensureColumns(column + 2);
        const PitStopTexts::Texts &texts = m_texts.stop(j, stop.Lap, stint, stop.SectionTime);
        m_grid.setCell(column, m_row, texts.lap);
        m_grid.setCell(column + 1, m_row, texts.time);
    }
    // Cells past the shown stops would keep texts of another car or of a deleted stop.
    clearRow(m_grid, m_row, (last + 1) * 2 + StopN);
}

// Shows the time of a stop still under way in place of the newest stop's cells. Each test that
// fails returns early and leaves what pastStops() wrote.
void CarRow::runningPitTime()
{
    const TSessionInfo &session = m_inputs.session;
    if (m_car.PitStopList.isEmpty() || m_car.Status != u"In Pit")
        return;
    if (!startsWithAny(session.TrackStatus, QLatin1String("GRY")))
        return;
    // An empty status of the car's own does not block the display; the session's status, tested
    // before, must always begin with one of the letters.
    if (!m_car.TrackStatus.isEmpty() && !startsWithAny(m_car.TrackStatus, QLatin1String("GRY")))
        return;
    const qint64 pitIn = m_car.PitStopList[m_car.PitStopList.size() - 1].StartTime;
    if (pitIn <= 0)
        return;
    const qint64 sinceStart = pitIn - session.StartTime - session.ElapsedOffset;
    if (session.ElapsedSeconds - double(sinceStart) / 1000 / std::max(m_inputs.liveTicksPerMs, 1) <= 0)
        return;
    // The table may have as few as six columns here, while these two cells are the seventh and
    // eighth.
    m_table.ensureColumns(StopColumns);
    m_grid.setCell(StopN, m_row, QString::number(m_car.Laps));
    const double inPit = session.ElapsedSeconds - double(sinceStart / 1000) / std::max(session.TicksPerMs, 1);
    m_grid.setCell(PitTime, m_row, SecondsToTimeText(inPit, true, 0));
}

void CarRow::race(const TextMetrics &metrics)
{
    // Both calculations come before the car's FuelStops and PitWindows are read below.
    CalculateFuelStops(m_car);
    CalculatePitWindows(m_car);
    const DynArray<int32_t> &stops = m_car.FuelStops;
    // Without a planned stop the final lap stands in, which makes the test `next < m_finalLap`
    // below fail and leaves the next stop blank.
    const int next = stops.isEmpty() ? m_finalLap : stops[0];
    m_car.GreenFlagStops = next;

    QString fuel;
    // The lap list must reach the car's current lap, and tank and economy must be known; otherwise
    // the cell is set to empty text, which also removes an earlier figure.
    if (m_car.LapList.size() > m_car.Laps && m_car.TankCapacity > 0 && m_car.FuelEconomyGreen > 0) {
        const double gallons = FuelRemaining(m_car);
        fuel = m_inputs.session.Metric ? FormatFixed(gallons * LitresPerGallon, 3, 1) + QStringLiteral(" L")
                                       : FormatFixed(gallons, 3, 1) + QStringLiteral(" g");
    }
    m_grid.setCell(Fuel, m_row, fuel);

    QString nextText;
    // Under these track statuses the cell shows laps done and laps since the last stop: 70 laps
    // with a stop on lap 61 read "70 (9)". Otherwise it shows the next stop's lap and how many
    // stops are planned, such as "45 (2)".
    if (m_inputs.options.includeStintLength &&
        startsWithAny(m_inputs.session.TrackStatus, QLatin1String("CK")))
        nextText = QStringLiteral("%1 (%2)").arg(m_car.Laps).arg(m_car.Laps - m_car.LastPitLap);
    else if (next < m_finalLap)
        nextText = QStringLiteral("%1 (%2)").arg(next).arg(stops.size());
    m_grid.setCell(Next, m_row, nextText);

    if (m_car.Status == u"Active" || m_car.Status.toUpper() == u"IN PIT") {
        const DynArray<int32_t> &windows = m_car.PitWindows;
        int previousEnd = -1;
        // Runs from the last window backwards and stops at the first one that ends before the
        // car's crossing lap, so windows earlier in the list are not drawn. `std::max` keeps a bar
        // from ending before it starts.
        for (qsizetype k = windows.size() - 1; k >= 0; --k) {
            const int window = windows[k];
            const int end = std::max(window, NextFuelStopAfter(m_car, window, m_finalLap));
            if (end < m_car.CrossingLap)
                break;
            // Neighbouring windows with the same end give one bar, that of the window later in the
            // list.
            if (end == previousEnd)
                continue;
            previousEnd = end;
            BandElement bar;
            bar.RegNr = m_car.Number;
            bar.StartLap = window;
            bar.EndLap = end;
            bar.refuel = true;
            m_band.elements.append(bar);
        }
    }

    const QString total = SecondsToTimeText(seconds(m_total), true, m_decimals);
    m_grid.setCell(Total, m_row, total);
    // The column is only ever widened here, so the longest total among the rows decides its width.
    const int width = metrics.width(total) + 5;
    if (m_grid.columnWidth(Total) < width)
        m_grid.setColumnWidth(Total, width);
}

} // namespace

// Only the first character counts, and its case matters: "Wet" gives "W", while "wet", an empty
// type or any other text gives "P".
QString TyreLetter(const QString &tireType)
{
    const QChar first = tireType.isEmpty() ? QChar() : tireType.front();
    if (first == u'A')
        return QStringLiteral("A");
    if (first == u'W')
        return QStringLiteral("W");
    return QStringLiteral("P");
}

PitStopsResult PitStopsPass(const PitStopsInputs &inputs, GridModel &grid, const TextMetrics &metrics,
                            PitStopTexts &texts)
{
    PitStopsResult result;
    const TSessionInfo &session = inputs.session;
    // Without a track length nothing is touched and `filled` stays false, which lets the caller
    // tell this from a pass that found no cars.
    if (session.TrackLength == 0)
        return result;
    result.filled = true;
    // Must precede the first CarRow, since a change of form drops all kept texts.
    texts.setForm({inputs.options.includeStintLength, inputs.showMinutes,
                   std::min(session.Decimals, inputs.pitStopDigits), session.TicksPerMs});
    const GridUpdate update(grid);
    StopTable table(grid, metrics);
    ArrayOfCompetitors &cars = inputs.cars;

    // A first guess at the stop columns a race needs: its full tanks, from the first car's figures.
    if (session.TotalLaps > 0 && session.TrackLength > 0 && !cars.isEmpty() && cars[0].TankCapacity > 0 &&
        cars[0].FuelEconomyGreen > 0) {
        // A tank of 20, a track length of 2 and an economy of 4 use 0.5 a lap, so 40 laps per
        // tank; 400 laps then make 10 tanks and at least 10 columns. The upper bound is tested
        // before the cast, keeping a huge quotient out of the int conversion.
        const double lapsPerTank = cars[0].TankCapacity / (session.TrackLength / cars[0].FuelEconomyGreen);
        const double tanks = (session.TotalLaps + session.PaceLaps) / lapsPerTank;
        if (tanks<MaxPlanningLaps &&int(tanks)> grid.columnCount())
            grid.setColumnCount(int(tanks));
    }

    // Covers every car, shown or not, before any row is filled.
    for (TCompetitorInfo &car : cars) {
        if (!car.LapFuelRecalculated && car.Laps >= 0)
            RecalculateLapFuel(car);
    }

    const QString followed = u',' + inputs.followedCars + u',';
    int row = 0;
    // Slot 0 of the order is not used. `slot` is the position and `row` counts shown cars only, so
    // the two drift apart once a car is left out.
    for (int slot = 1; slot < inputs.order.size(); ++slot) {
        const int index = inputs.order[slot].Index;
        if (!cars.isValidIndex(index))
            continue;
        TCompetitorInfo &car = cars[index];
        const int lastLap = finalLap(car, inputs);
        if (!isShown(car, inputs, followed))
            continue;
        ++row;
        // Row 0 holds the titles, hence one more row than cars. The row height is chosen again
        // only when a row is added: with a text height of 15 and 21 rows, two lines need a table
        // height of 630.
        if (grid.rowCount() < row + 1) {
            grid.setRowCount(row + 1);
            const int textHeight = metrics.height(QStringLiteral("Hg"));
            const bool twoLines =
                inputs.options.drawDriver && inputs.tableHeight >= textHeight * grid.rowCount() * 2;
            grid.setDefaultRowHeight(twoLines ? 2 * textHeight : textHeight + 2);
        }
        // Such a car still takes up its row, but the row is blank and adds no band, so bands and
        // rows need not correspond by index; each band carries its own row number.
        if (car.Number.startsWith(u'P') || car.Rank != slot) {
            clearRow(grid, row, 0);
            continue;
        }
        // The callback is optional and has to run before the row is filled, because race() reads
        // the economy.
        if (car.FuelEconomyGreen == 0 && inputs.reloadEconomy)
            inputs.reloadEconomy(car);
        result.bands.append(CarRow(inputs, table, texts, car, row, lastLap).fill(slot, metrics));
    }

    // Rows of cars no longer shown would keep their last texts.
    for (int stale = row + 1; stale < grid.rowCount(); ++stale)
        clearRow(grid, stale, 0);
    // At least two rows stay, the titles and one blank row, even when no car is shown.
    if (row + 1 < grid.rowCount())
        grid.setRowCount(std::max(row + 1, 2));
    // `row` also counts rows left blank above, so this is set only when not one car passed the
    // choice.
    result.checkShowAllCars = row == 0 && !inputs.options.showAllCars;
    return result;
}
