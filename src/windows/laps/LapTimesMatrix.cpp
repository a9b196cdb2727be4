/*
 * Keeps the lap times as per-car columns that grow lap by lap, and copies them into a GridModel.
 * update() comes first: it drops the columns when the layout differs, picks the cars from the
 * running order, places their laps, and turns tallies and time order into the average records
 * behind the ranking header. writeInto() then copies each column from its dirtyFrom down, using
 * m_written to know which car and how many cells the grid already holds. Columns are indexed by
 * competitor, and m_shown maps grid columns to them.
 */
#include "windows/laps/LapTimesMatrix.h"

#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "ui/grid/GridModel.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

// Orders by time with untimed laps last. The index breaks ties, so two laps of a car never compare
// equal and unplaceLast can find one exact entry by binary search.
bool sortsBefore(const SortedLap &a, const SortedLap &b)
{
    return std::tuple(a.sortTime == NoLapTime, a.sortTime, a.index) <
           std::tuple(b.sortTime == NoLapTime, b.sortTime, b.index);
}

QChar firstOf(const QString &text, QChar otherwise)
{
    return text.isEmpty() ? otherwise : text.front();
}

// The tow pair comes last, so a header of four rows uses the first four labels.
const QStringList HeaderLabels{QStringLiteral("Car #"),   QStringLiteral("AVERAGE"),
                               QStringLiteral("CAR #"),   QStringLiteral("FASTTIME"),
                               QStringLiteral("NON-TOW"), QStringLiteral("TOW DELTA")};

} // namespace

LapTimesMatrix::AverageBase LapTimesMatrix::CurrentAverageBase(int topLapsToAverage, double fraction)
{
    AverageBase base{topLapsToAverage, fraction, -1, DisplaySessionInfo.LeaderLap};
    if (!TeamCar.Number.isEmpty() && ClassLeaders.isValidIndex(TeamCar.ClassNr)) {
        const int leader = ClassLeaders[TeamCar.ClassNr].LeaderIndex;
        if (DisplayCompetitors.isValidIndex(leader))
            base.classLeaderLaps = DisplayCompetitors[leader].Laps;
    }
    return base;
}

void LapTimesMatrix::rebuild()
{
    // The columns are dropped only at the next update; until then the accessors still return the
    // old ones.
    m_built = false;
}

void LapTimesMatrix::forgetWritten()
{
    m_writeAll = true;
}

void LapTimesMatrix::emptyAverageTimes()
{
    // Both are emptied together, because m_recordOf holds positions in m_records.
    m_records.clear();
    m_recordOf.clear();
}

LapTimesMatrix::Outcome LapTimesMatrix::update(const ArrayOfCompetitors &cars,
                                               const TArrayOfScoreboard &order, const LapTimesLayout &layout,
                                               const AverageBase &base)
{
    // One differing field drops all columns, since their texts, tallies and time order were
    // computed with the old layout.
    if (!m_built || !(layout == m_layout)) {
        m_layout = layout;
        m_columns.clear();
        m_built = true;
        m_writeAll = true;
    }
    if (m_columns.size() != cars.size())
        m_columns.resize(cars.size());

    Outcome outcome;
    outcome.lapsToAverage =
        LapsToAverageOf(base.fraction, base.topLapsToAverage, base.classLeaderLaps, base.leaderLap);
    const LapTimesOptions &options = layout.options;
    m_shown.clear();
    for (qsizetype slot = 1; slot < order.size(); ++slot) {
        const int index = order[slot].Index;
        if (!cars.isValidIndex(index))
            continue;
        const TCompetitorInfo &car = cars[index];
        // A car passed over here keeps its column and catches up from its last placed lap once it
        // is listed again.
        if (car.Number.startsWith(u'P') || car.Number.startsWith(QStringLiteral("UN")) || car.Laps == 0 ||
            (!options.showAll && !car.Selected))
            continue;
        Column &column = m_columns[index];
        // Another car in this place of the list, or another best rolling average: its marks move.
        if (column.number != car.Number || column.qFirstLap != car.QFirstLap) {
            column = Column();
            column.number = car.Number;
            column.qFirstLap = car.QFirstLap;
        }
        placeLaps(column, car);
        if (options.showAverages)
            average(column, car, outcome.lapsToAverage.count);
        m_shown.append(index);
    }

    int averageRanked = 0;
    m_ranking.clear();
    // Runs after the loop because it takes the records average() has just filled. Records of cars
    // no longer shown stay among them until emptyAverageTimes().
    if (options.showAverages)
        m_ranking = RankingHeader(m_records, outcome.lapsToAverage.count, layout.format, layout.towRows,
                                  &averageRanked);
    const bool noColumns = m_shown.isEmpty() && order.size() > 1;
    outcome.wantsShowAll = !options.showAll && (noColumns || (options.showAverages && averageRanked == 0));
    return outcome;
}

void LapTimesMatrix::setCell(Column &column, int index, const QString &text)
{
    if (index < 0)
        return;
    if (column.cells.size() <= index)
        column.cells.resize(index + 1);
    column.undo.append({index, column.cells[index]});
    column.cells[index] = text;
    column.dirtyFrom = std::min(column.dirtyFrom, index);
    keepWidest(column, text);
}

void LapTimesMatrix::keepWidest(Column &column, const QString &text)
{
    if (text.size() > column.widest.size())
        column.widest = text;
}

void LapTimesMatrix::placeLaps(Column &column, const TCompetitorInfo &car)
{
    const TLapTimesArray &laps = car.LapList;
    if (laps.isEmpty())
        return;
    // The list limits the lap count: 12 laps with 11 entries (0 to 10) give 10.
    const int last = int(std::min<qsizetype>(qsizetype(car.Laps) + 1, laps.size())) - 1;
    // The list now ends before the last placed lap. Only one lap can be taken back, so the column
    // starts afresh and keeps just its identity.
    if (last < column.placed) {
        const QString number = column.number;
        const int qFirstLap = column.qFirstLap;
        column = Column();
        column.number = number;
        column.qFirstLap = qFirstLap;
    }
    // The last placed lap is placed again: it can change after it was completed.
    qsizetype firstSorted = column.placed >= 1 ? unplaceLast(column) : 0;
    // Entry 0 joins the time order but is never passed to placeLap, so it enters no tally.
    if (column.sorted.isEmpty())
        sortLap(column, car, 0);
    // Starts with the lap just taken back, then goes on to the new ones. The snapshots are renewed
    // for each lap, so those of the last one remain for the next update.
    for (int i = std::max(1, column.placed); i <= last; ++i) {
        column.tallyBefore = column.tally;
        column.cellsBefore = column.cells.size();
        column.undo.clear();
        placeLap(column, laps[i], i);
        // The lowest place touched counts: a lap moving from place 5 to place 2, or the other way,
        // rewrites from 2.
        firstSorted = std::min(firstSorted, sortLap(column, car, i));
        column.placed = i;
    }
    if (m_layout.options.sortByLapTimes)
        writeSorted(column, car, int(firstSorted));
}

qsizetype LapTimesMatrix::unplaceLast(Column &column)
{
    // Goes backwards because placeLap can write a cell twice: with an empty text and then 83.456
    // saved, the last step restores the empty one.
    for (qsizetype u = column.undo.size() - 1; u >= 0; --u) {
        const auto &[index, text] = column.undo[u];
        column.cells[index] = text;
        column.dirtyFrom = std::min(column.dirtyFrom, index);
    }
    column.undo.clear();
    if (!m_layout.options.sortByLapTimes)
        column.cells.resize(column.cellsBefore);
    column.tally = column.tallyBefore;
    // Searches with the entry as it was stored, since the lap's time may have changed in the
    // meantime.
    const auto at =
        std::lower_bound(column.sorted.cbegin(), column.sorted.cend(), column.lastSorted, sortsBefore);
    const qsizetype k = at - column.sorted.cbegin();
    if (at == column.sorted.cend() || at->index != column.lastSorted.index)
        return column.sorted.size();
    column.sorted.removeAt(k);
    return k;
}

qsizetype LapTimesMatrix::sortLap(Column &column, const TCompetitorInfo &car, int index)
{
    const TLapTimesArray &laps = car.LapList;
    const TLapTimes &lap = laps[index];
    const ShownLap shown = ShownLapOf(lap, m_layout);
    const bool countable =
        lap.Lap >= 1 && lap.Lap < laps.size() && laps[lap.Lap].LapStatus != QStringLiteral("INVALIDATED");
    // A time of 0 would sort as the fastest lap, so its key is NoLapTime, which puts it at the
    // end.
    const SortedLap entry{shown.time, shown.time == 0 ? NoLapTime : shown.time, index, countable};
    column.lastSorted = entry;
    const auto at = std::upper_bound(column.sorted.cbegin(), column.sorted.cend(), entry, sortsBefore);
    const qsizetype k = at - column.sorted.cbegin();
    column.sorted.insert(k, entry);
    if (m_layout.options.sortByLapTimes) {
        if (column.lapTexts.size() <= index)
            column.lapTexts.resize(index + 1);
        // With false, slow laps keep their text in the time order even when excludeSlowLaps is on.
        const QString text = LapTimeText(shown.time, m_layout, false);
        column.lapTexts[index] = shown.time < 1 || shown.time >= m_layout.lapTimeCap
                                     ? QString()
                                     : text + LapMarks(lap, shown.trackStatus, m_layout, column.qFirstLap);
        keepWidest(column, column.lapTexts[index]);
    }
    return k;
}

void LapTimesMatrix::writeSorted(Column &column, const TCompetitorInfo &car, int from)
{
    const bool towFilter = m_layout.options.towFilter;
    const auto skipped = [&](const SortedLap &entry) { return towFilter && car.LapList[entry.index].TowLap; };
    // Tow laps at the end are cut off, but one between others leaves an empty cell, so that cell k
    // still belongs to sorted[k], as sortedLap expects.
    qsizetype shown = column.sorted.size();
    while (shown > 0 && skipped(column.sorted[shown - 1]))
        --shown;
    column.cells.resize(shown);
    for (qsizetype k = std::max(0, from); k < shown; ++k)
        column.cells[k] =
            skipped(column.sorted[k]) ? QString() : column.lapTexts.value(column.sorted[k].index);
    column.dirtyFrom = std::min(column.dirtyFrom, from);
}

void LapTimesMatrix::placeLap(Column &column, const TLapTimes &lap, int index)
{
    const LapTimesOptions &options = m_layout.options;
    // A filtered lap leaves the tallies, the previous statuses and the running stint as they were.
    if (options.towFilter && lap.TowLap)
        return;
    const ShownLap shown = ShownLapOf(lap, m_layout);
    const qint64 t = shown.time;
    Tally &tally = column.tally;
    switch (ClassifyLap(t, lap.LapStatus, shown.trackStatus, tally.previousTrack, tally.previousLap,
                        m_layout.maxLapTime)) {
    case LapClass::Green:
        ++tally.green;
        tally.greenSum += t;
        break;
    case LapClass::Yellow:
        ++tally.yellow;
        tally.yellowSum += t;
        break;
    case LapClass::None:
        break;
    }
    // Set only after ClassifyLap has read them, since it needs those of the lap before. An empty
    // status leaves the earlier one in place.
    tally.previousTrack = firstOf(shown.trackStatus, tally.previousTrack);
    tally.previousLap = firstOf(lap.LapStatus, tally.previousLap);
    // The averages need the tallies above in either case, but in time order the cells come from
    // writeSorted.
    if (options.sortByLapTimes)
        return;

    int row = index - 1;
    if (m_layout.timeRows()) {
        // A damaged elapsed time would grow the grid without bound or write into the header.
        if (lap.ElapsedTime < 0 || lap.ElapsedTime / m_layout.rowStep + 1 > m_layout.rowLimit)
            return;
        row = int(lap.ElapsedTime / m_layout.rowStep) + 1;
    }
    // A lap without a time to show clears its row and stays out of the stint.
    if (t < 1 || t >= m_layout.lapTimeCap) {
        setCell(column, row, {});
        return;
    }
    QString text = LapTimeText(t, m_layout, true);
    setCell(column, row, text);
    ++tally.stintCount;
    tally.stintSum += t;
    if (lap.LapStatus == u"P") {
        ++tally.stintCount;
        tally.stintSum += t;
        if (options.excludeShortStint && options.minStintLaps > 0 &&
            tally.stintCount < options.minStintLaps) {
            // The pit lap has entered the tally twice by now, so a stint of 3 laps has stintCount
            // 4 and m runs from 0 to 2. The index check stops the loop at lap 1.
            for (int m = 0; m <= tally.stintCount - 2; ++m)
                if (index - m > 0)
                    setCell(column, row - m, {});
            text.clear();
        }
        if (options.stintAverages && tally.stintCount > 0 && tally.stintSum > 0)
            text = m_layout.format.time(double(tally.stintSum) / tally.stintCount, 7);
        tally.stintCount = 0;
        tally.stintSum = 0;
    }
    // Replaces the text written above, which lets a pit lap show its stint average. Marks are
    // written even where the time is blank.
    setCell(column, row, text + LapMarks(lap, shown.trackStatus, m_layout, column.qFirstLap));
}

void LapTimesMatrix::average(Column &column, const TCompetitorInfo &car, int topLaps)
{
    const LapTimesFormat &format = m_layout.format;
    const Tally &tally = column.tally;
    const TopTally top =
        TopAverageTally(column.sorted, car.FastTime, format.sectionValid, m_layout.lapTimeCap, topLaps);
    // A car not yet known gets 0 here. Records are numbered from 1, so 0 means that none has been
    // made.
    int &at = m_recordOf[car.Number];
    if (at == 0) {
        AverageTimesRecord made;
        made.idx = int(m_records.size()) + 1;
        made.nr = car.Number;
        m_records.append(made);
        at = made.idx;
    }
    AverageTimesRecord &record = m_records[at - 1];
    record.totalTime = tally.greenSum;
    record.validLaps = tally.green;
    record.yellowTime = tally.yellowSum;
    record.yellowLaps = tally.yellow;
    record.name = QString(car.FirstName + u' ' + car.LastName).trimmed();
    // In section analysis the best comes from the section times, 0 when none counted. Otherwise
    // FastTime is clamped to fit 32 bits.
    record.bestTime = format.sectionValid ? (top.count > 0 ? qint32(top.best) : 0)
                                          : qint32(std::clamp<qint64>(car.FastTime, 0, INT32_MAX));
    record.nonTow = car.BestNonTowTime;
    const double miles = format.lapLength();
    const auto averageText = [&](double ticks) {
        return format.showSpeed ? format.speed(miles, ticks) : format.cutLast(format.time(ticks, 7));
    };
    column.yellowAverage.clear();
    if (tally.yellow >= 1)
        column.yellowAverage = averageText(double(tally.yellowSum) / tally.yellow);
    if (topLaps > 0 && top.count > 0)
        record.averageTopTimes = qint32(std::nearbyint(double(top.sum) / top.count));
    column.greenAverage.clear();
    record.averageTime = 0;
    if (tally.green >= 1) {
        // The record holds whole ticks while the text uses the exact quotient: 250001 ticks over 3
        // laps is stored as 83334 but written from 83333.67.
        record.averageTime = qint32(std::nearbyint(double(tally.greenSum) / tally.green));
        column.greenAverage = averageText(double(tally.greenSum) / tally.green);
    }
}

QStringList LapTimesMatrix::carNumbers() const
{
    QStringList numbers;
    for (int index : m_shown)
        numbers.append(m_columns[index].number);
    return numbers;
}

QString LapTimesMatrix::lapCell(int column, int index) const
{
    if (column < 0 || column >= m_shown.size())
        return {};
    // Columns differ in length; value() gives an empty text past the end.
    return m_columns[m_shown[column]].cells.value(index);
}

int LapTimesMatrix::sortedLap(int column, int index) const
{
    if (column < 0 || column >= m_shown.size())
        return -1;
    const QList<SortedLap> &sorted = m_columns[m_shown[column]].sorted;
    return index >= 0 && index < sorted.size() ? sorted[index].index : -1;
}

QString LapTimesMatrix::widestText(int column) const
{
    if (column < 0 || column >= m_shown.size())
        return {};
    const Column &shown = m_columns[m_shown[column]];
    QString widest = shown.widest;
    // Length is compared in characters, not in drawn width.
    for (const QString &text : {shown.number, shown.greenAverage, shown.yellowAverage})
        if (text.size() > widest.size())
            widest = text;
    return widest;
}

int LapTimesMatrix::lapRowCount() const
{
    // One lap row remains even when no car is shown.
    qsizetype rows = 1;
    for (int index : m_shown)
        rows = std::max(rows, m_columns[index].cells.size());
    return int(rows);
}

void LapTimesMatrix::writeInto(GridModel &grid)
{
    const GridUpdate update(grid);
    const LapTimesOptions &options = m_layout.options;
    const int carRow = m_layout.carRow();
    const int firstLapRow = m_layout.firstLapRow();
    const int lapRows = lapRowCount();
    const int columns = int(m_shown.size()) + 1;
    // With m_written emptied, columns no longer match a known car below and are written from their
    // first row.
    if (m_writeAll) {
        m_written.clear();
        m_labelled = 0;
        for (int row = 0; row < grid.rowCount(); ++row)
            grid.clearRow(row);
    }
    grid.setColumnCount(columns);
    grid.setRowCount(firstLapRow + lapRows);
    grid.setFixedColumns(1);
    grid.setFixedRows(firstLapRow);
    m_written.resize(columns - 1);
    // Labels depend only on the row index and the layout, so those already in the grid are kept. A
    // new layout sets m_writeAll, which starts them over.
    m_labelled = std::min(m_labelled, lapRows);

    grid.setCell(0, 0, QStringLiteral("RANK"));
    for (int c = 1; c < columns; ++c)
        grid.setCell(c, 0, QString::number(c));
    // These rows fill the space between row 0 and carRow, which is 5 or 7, so the counts must
    // change together with LapTimesLayout::carRow().
    const int headerRows = m_layout.towRows ? 6 : 4;
    if (options.showAverages) {
        for (int row = 1; row <= headerRows; ++row)
            grid.setCell(0, row, HeaderLabels[row - 1]);
        grid.setCell(0, carRow + 1, QStringLiteral("G Avg"));
        grid.setCell(0, carRow + 2, QStringLiteral("Y Avg"));
    }
    grid.setCell(0, carRow, options.vsLaps ? QStringLiteral("Lap/Car") : QStringLiteral("Time/Car"));
    for (; m_labelled < lapRows; ++m_labelled)
        grid.setCell(0, firstLapRow + m_labelled, LapRowLabel(m_labelled, m_layout));

    for (int c = 1; c < columns; ++c) {
        Column &column = m_columns[m_shown[c - 1]];
        Written &written = m_written[c - 1];
        // When another car has moved into this position, its dirtyFrom says nothing about what the
        // grid shows here, so the whole column is written.
        const bool whole = written.number != column.number;
        const qsizetype from = whole ? 0 : column.dirtyFrom;
        const qsizetype cells = column.cells.size();
        for (qsizetype k = from; k < cells; ++k)
            grid.setCell(c, firstLapRow + int(k), column.cells[k]);
        // Blanks what the grid still holds below the column: with 12 cells written before and 10
        // now, rows 10 and 11.
        for (qsizetype k = std::max(from, cells); k < (whole ? lapRows : written.cells); ++k)
            grid.setCell(c, firstLapRow + int(k), {});
        written = {column.number, cells};
        column.dirtyFrom = int(cells);

        grid.setCell(c, carRow, column.number);
        if (options.showAverages) {
            grid.setCell(c, carRow + 1, column.greenAverage);
            grid.setCell(c, carRow + 2, column.yellowAverage);
            // Taken by position in the ranking, whichever car the column shows; past the ranking's
            // end a default entry is used.
            const RankingColumn ranked = m_ranking.value(c - 1);
            for (int row = 1; row <= headerRows; ++row)
                grid.setCell(c, row, ranked[row - 1]);
        }
    }
    m_writeAll = false;
}
