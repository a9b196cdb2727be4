/*
 * Holds the two fixed tables that tie export items to their control names, captions and cells, and
 * hands them out as spans. The tables are constexpr arrays, so a span stays valid for the whole
 * run and copies nothing. PopulatedCells walks the same item table to lay out a row of cells from
 * a chosen Lap cell.
 */
#include "LiveItems.h"

#include "common/CellReferences.h"

namespace {

// The row order is relied on elsewhere: the Item enum in LiveLapValues.cpp names each row by its
// index, so a row moved or inserted here needs the same change there. The last number is a column
// offset and need not follow the row order: TOD stands before Elapsed Time but has offset 5
// against 4.
constexpr LiveItem liveItems[] = {
    {"ckLap", "Lap", "cbxLapSheet", "edtLapCell", "A1", "LAP", true, 0},
    {"ckDriver", "Driver", "cbxDriverSheet", "edtDriverCell", "B1", "Driver", true, 1},
    {"ckLapTime", "Lap Time", "cbxLapTimeSheet", "edtLapTimeCell", "C1", "Time", true, 2},
    {"ckTrackStatus", "Track Status", "cbxTrackStatusSheet", "edtTrackStatusCell", "D1", "Flag", true, 3},
    {"ckTOD", "TOD", "cbxTODSheet", "edtTODCell", "F1", "TOD", true, 5},
    {"ckElapsedTime", "Elapsed Time", "cbxElapsedTimeSheet", "edtElapsedTimeCell", "E1", "Elapsed", true, 4},
    {"ckPIC", "Position", "cbxPICSheet", "edtPICCell", "G1", "P", true, 6},
    {"ckGapBehind", "Gap Behind", "cbxGAPBehindSheet", "edtGAPBehindCell", "I1", "Behind", true, 8},
    {"ckDiff", "Diff", "cbxDiffSheet", "edtDiffCell", "H1", "Diff", true, 7},
    {"ckGapAhead", "Gap Ahead", "cbxGAPAheadSheet", "edtGAPAheadCell", "J1", "Ahead", true, 9},
    {"ckTopSpeed", "Top Speed", "cbxTopSpeedSheet", "edtTopSpeedCell", "K1", "Top Speed", true, 10},
    {"ckStatus", "S/F Status", "cbxStatusSheet", "edtStatusCELL", "L1", "S/F", true, 11},
    {"ckPitStatus", "Pit Lap (0/1)", "cbxPitStatusSheet", "edtPitStatusCELL", "Q1", "Pit", false, 16},
    {"ckPitInTime", "Pit In Time", "cbxPitInTimeSheet", "edtPitInTimeCELL", "R1", "Pit In", false, 17},
    {"ckPitOutTime", "Pit Out Time", "cbxPitOutTimeSheet", "edtPitOutTimeCELL", "S1", "Pit Out", false, 18},
    {"ckTeamLapsDown", "Laps Down", "cbxTeamLapsDownSheet", "edtTeamLapsDownCell", "M1", "LD", true, 12},
    {"ckTeamDiffOnTrack", "Diff On Track", "cbxTeamGapOnTrackSheet", "edtTeamGapOnTrackCell", "N1",
     "DiffOnTrack", true, 13},
    {"ckP2P", "P2P", "cbxP2PSheet", "edtP2PCell", "O1", "P2P", true, 14},
    {"ckTire", "Tire Type", "cbxTireSheet", "edtTireCell", "P1", "Tire", true, 15},
};

constexpr SummaryItem summaryItems[] = {
    {"ckP1Average", "P1 Average", "cbxP1Average", "edtP1Average"},
    {"ckP1Laps", "P1 Laps", "cbxP1Laps", "edtP1Laps"},
    {"ckTeamAverage", "Team Average", "cbxTeamAverage", "edtTeamAverage"},
    {"ckTeamLaps", "Team Laps", "cbxTeamLaps", "edtTeamLaps"},
};

} // namespace

std::span<const LiveItem> LiveItems()
{
    return liveItems;
}

std::span<const SummaryItem> SummaryItems()
{
    return summaryItems;
}

QList<QPair<QString, QString>> PopulatedCells(const QString &lapCell)
{
    const int row = CellRowNumber(lapCell);
    const int column = ColumnLettersToNumber(lapCell);
    // One slot for each offset from 1 to 18, filled by offset and not in table order; Lap, at
    // offset 0, gets none. A larger offset in the table needs a longer list here. From "C5", TOD
    // becomes column 3 + 5 = 8, so slot 4 holds "H5".
    QList<QPair<QString, QString>> cells(18);
    for (const LiveItem &item : liveItems)
        if (item.populateOffset > 0)
            cells[item.populateOffset - 1] = {QString::fromLatin1(item.cellEdit),
                                              ColumnNumberToLetters(column + item.populateOffset) +
                                                  QString::number(row)};
    return cells;
}
