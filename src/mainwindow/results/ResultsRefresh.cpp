/*
 * Refreshes the whole grid in one pass. UpdateScoreboard selects the display view, opens the
 * per-pass caches and runs one of four fill orders, which send cars to UpdateResultLine. Three of
 * them count the cars on track and return the last row they used, and the rows after it are then
 * emptied. The pit caption comes last because it needs that count.
 */
#include "mainwindow/results/ResultsGrid.h"
#include "session/DisplayView.h"
#include "session/RankedCars.h"
#include "session/RunningOrder.h"
#include "ui/grid/GridModel.h"

#include <QScopeGuard>
#include <QStringList>
#include <algorithm>
#include <exception>

namespace {

// An order slot is only an index into the displayed cars and may point outside the list. The loops
// skip such a slot without using up a row.
bool validSlot(const TScoreboard &slot)
{
    return slot.Index >= 0 && slot.Index < DisplayCompetitors.size();
}

bool onTrack(const TCompetitorInfo &car)
{
    return car.Status == QLatin1String("Active");
}

} // namespace

void ResultsGrid::UpdateScoreboard()
{
    // Goes first so that the lists read below belong to the view being shown.
    SelectDisplayView();
    m_improvementValues.clear();
    if (m_feedWatch)
        UpdateFeedWarning(m_captions, m_feedWatch(), m_clockSecond ? m_clockSecond() : 0);

    GridUpdate update(m_grid);
    // One empty entry per column; each is filled when the first car's cell in that column is
    // matched.
    m_passMatches.assign(size_t(std::max(m_grid.columnCount(), 0)), std::nullopt);
    m_lookups.beginPass();
    m_inPass = true;
    // Runs on every way out, exceptions included, so rows written later cannot pick up old
    // matches. Being declared after the grid update, it is destroyed before it.
    const auto endPass = qScopeGuard([this] {
        m_passMatches.clear();
        m_inPass = false;
    });
    int carsOnTrack = 0;
    // The first option set in this order wins, whatever the others say.
    if (m_options.sortByQRankPlus) {
        fillByQualifyingLapRank();
    } else if (m_options.sortByNonTowRank) {
        clearTrailingRows(fillByNonTowRank(carsOnTrack), QStringLiteral("Error: ClearLine"));
    } else if (m_options.sortByQRank) {
        clearTrailingRows(fillByQualifyingRank(carsOnTrack), QStringLiteral("Error: ClearLine"));
    } else {
        clearTrailingRows(fillByResultsOrder(carsOnTrack), QStringLiteral("Error: ClearLine 2"));
    }
    updatePitCaption(carsOnTrack);
}

bool ResultsGrid::classFiltered(const TCompetitorInfo &car) const
{
    // The filter needs more than one entry in the leader list; otherwise every class is shown,
    // even an unchecked one.
    return ClassLeaders.size() > 1 && !m_options.classShown(car.Class);
}

void ResultsGrid::fillByQualifyingLapRank()
{
    const int lap = m_options.qRankSortLap;
    if (lap < 0) {
        m_options.sortByQRankPlus = false;
        return;
    }
    // Rows that no car claims keep what they showed.
    for (const TCompetitorInfo &car : *DisplayCompetitors) {
        // A rank of 0 must not be passed on: UpdateResultLine reads a row below 1 as a request to
        // find the row itself, and the car would land on its race position.
        if (car.QualifyingLaps.isValidIndex(lap) && car.QualifyingLaps[lap].Rank > 0)
            UpdateResultLine(car, car.QualifyingLaps[lap].Rank);
    }
}

int ResultsGrid::fillByNonTowRank(int &carsOnTrack)
{
    int row = 0;
    for (qsizetype slot = 1; slot < NonTowLapOrder.size(); ++slot) {
        if (!validSlot(NonTowLapOrder[slot]))
            continue;
        const TCompetitorInfo &car = DisplayCompetitors[NonTowLapOrder[slot].Index];
        // Counted before the class filter, so a hidden car on track is still part of the total.
        carsOnTrack += onTrack(car);
        if (classFiltered(car))
            continue;
        // The row advances only for cars that are shown, so filtering leaves no gap: with the car
        // of slot 2 hidden, slots 1 and 3 fill rows 1 and 2.
        UpdateResultLine(car, ++row);
    }
    // The cars without one follow by rank: the results order's slots name a car twice between two laps.
    for (const qint32 index : CarsByRank(*DisplayCompetitors)) {
        const TCompetitorInfo &car = DisplayCompetitors[index];
        // Cars with a non-tow rank belong to the loop above and are left out here.
        if (car.NonTowRank != 0)
            continue;
        carsOnTrack += onTrack(car);
        UpdateResultLine(car, ++row);
    }
    return row;
}

int ResultsGrid::fillByQualifyingRank(int &carsOnTrack)
{
    int row = 0;
    for (qsizetype slot = 1; slot < BestTimeOrder.size(); ++slot) {
        if (!validSlot(BestTimeOrder[slot]))
            continue;
        TCompetitorInfo &car = DisplayCompetitors[BestTimeOrder[slot].Index];
        carsOnTrack += onTrack(car);
        if (classFiltered(car))
            continue;
        ++row;
        // A car is shown only when its stored position agrees with the row. A car with position 0
        // that reaches row 3 leaves that row empty now and is given position 3, so it matches at
        // the next refresh if it still reaches row 3. The new position also keeps the loop below
        // from adding it a second time.
        if (car.QualifyingPosition == row)
            UpdateResultLine(car, row);
        else
            ClearLine(row);
        // The car keeps this row from the next refresh on (written into the shared list).
        if (car.QualifyingPosition == 0)
            car.QualifyingPosition = row;
    }
    // The cars without one follow by rank, as above.
    for (const qint32 index : CarsByRank(*DisplayCompetitors)) {
        const TCompetitorInfo &car = DisplayCompetitors[index];
        if (car.QualifyingPosition != 0)
            continue;
        carsOnTrack += onTrack(car);
        UpdateResultLine(car, ++row);
    }
    return row;
}

void ResultsGrid::fillImprovementValues()
{
    // Without the column the list stays empty, as UpdateScoreboard cleared it at the start of the
    // pass.
    if (m_grid.findTitle(QStringLiteral("Imp"), Qt::CaseInsensitive) < 0)
        return;
    // Starting 8th and running 5th gives 3; places lost give a negative value.
    for (const TCompetitorInfo &car : *DisplayCompetitors)
        m_improvementValues << int(car.StartPosition - car.Rank);
    std::sort(m_improvementValues.begin(), m_improvementValues.end());
}

int ResultsGrid::fillByResultsOrder(int &carsOnTrack)
{
    fillImprovementValues();
    int row = 0;
    for (qsizetype q = 1; q < DisplayOrder.size(); ++q) {
        if (!validSlot(DisplayOrder[q]))
            continue;
        const TCompetitorInfo &car = DisplayCompetitors[DisplayOrder[q].Index];
        carsOnTrack += onTrack(car);
        if (classFiltered(car))
            continue;
        ++row;
        // The rank is compared with the slot, not the row, because filtered cars make the two
        // differ: with one car hidden earlier, the car ranked 3 in slot 3 is written to row 2.
        // Numbers starting with P are not written in this order.
        if (!car.Number.startsWith(u'P') && car.Rank == q) {
            UpdateResultLine(car, row);
            continue;
        }
        // The row stays empty for this pass; the slot is repaired so the next pass shows the right car.
        if (car.Rank != row) {
            // If slot 4 names a car ranked 6, the slot is pointed at the car that holds rank 4.
            // Only when no car holds that rank, and sorting is switched on, is the whole order
            // rebuilt.
            const auto holder = std::find_if(DisplayCompetitors.begin(), DisplayCompetitors.end(),
                                             [q](const TCompetitorInfo &c) { return c.Rank == q; });
            if (holder != DisplayCompetitors.end())
                DisplayOrder[q].Index = int32_t(holder - DisplayCompetitors.begin());
            else if (m_options.sortScoreboard)
                BuildRunningOrder();
            // Class neighbours taken earlier in the pass may rest on the old order, so they are
            // dropped.
            m_lookups.orderChanged();
        }
        clearGuarded(row, QStringLiteral("Error: ClearLine"));
    }
    return row;
}

void ResultsGrid::clearGuarded(int row, const QString &caption)
{
    // A failure is reported in the caption and goes no further, so the caller carries on with its
    // remaining rows.
    try {
        ClearLine(row);
    } catch (const std::exception &) {
        setCaption(caption);
    }
}

void ResultsGrid::clearTrailingRows(int lastWritten, const QString &caption)
{
    // The title row adds one to the count, and the grid keeps at least 5 rows. A last row of 2
    // gives 5 rows, of which 3 and 4 are emptied; a last row of 20 gives 21 rows and leaves
    // nothing to empty.
    m_grid.setRowCount(std::max(lastWritten + 1, 5));
    for (int row = lastWritten + 1; row < m_grid.rowCount(); ++row)
        clearGuarded(row, caption);
}

void ResultsGrid::updatePitCaption(int carsOnTrack)
{
    QStringList carsInPit;
    for (qsizetype slot = 1; slot < PitLaneOrder.size(); ++slot) {
        if (!validSlot(PitLaneOrder[slot]))
            continue;
        const QString &number = DisplayCompetitors[PitLaneOrder[slot].Index].Number;
        // Accepts one to four characters starting with a digit 0 to 9: "7" and "12A" are listed,
        // "P1" and an empty number are not. The list keeps the order of the pit lane slots.
        if (number.size() >= 1 && number.size() <= 4 && number.front() >= u'0' && number.front() <= u'9')
            carsInPit << number;
    }
    UpdatePitCaption(m_captions, carsInPit, carsOnTrack);
}
