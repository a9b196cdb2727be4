/*
 * Turns the lap order table into grid columns, one per lap. build() compares each lap's stamp and
 * length with m_seen and has writeLap rewrite the column only where they differ; writeLap takes
 * each cell's text from entryText. Because unchanged laps are skipped, emptyRows must go together
 * with startOver, or the emptied columns would stay blank.
 */
#include "windows/reports/lapchart/LapChartBuild.h"

#include "session/CompetitorRegistry.h"
#include "session/LapInfoTable.h"
#include "session/ModelGlobals.h"
#include "ui/grid/GridModel.h"

#include <algorithm>

namespace {

constexpr int StartRows = 5;
// The view follows new laps while the user looks at most this many columns behind the newest.
constexpr int FollowSlack = 5;

// Only the first letter counts, and only as a capital; any other status adds no mark.
QString flagMark(const QString &trackStatus)
{
    if (trackStatus.startsWith(u'Y'))
        return QStringLiteral("Y");
    if (trackStatus.startsWith(u'R'))
        return QStringLiteral("R");
    if (trackStatus.startsWith(u'K') || trackStatus.startsWith(u'C'))
        return QStringLiteral("K");
    return {};
}

} // namespace

QString LapChartCarNumber(const QString &text)
{
    QString number = text;
    for (QChar letter : {u'*', u'P', u'Y', u'K', u'R', u'-', u'A', u'W', u'O'}) {
        if (const qsizetype at = number.indexOf(letter); at >= 0)
            number.remove(at, 1);
    }
    return number;
}

int LapChartBuild::currentLap()
{
    int lap = LiveSessionInfo.LeaderLap;
    // Entry 0 of ResultsOrder is not a place, so the leader is entry 1. A leader with 12 laps
    // gives 13, cut to 9 if the table holds 10 laps; an empty table gives -1 and build() writes no
    // lap.
    if (ResultsOrder.size() > 1) {
        const qint32 leader = ResultsOrder[1].Index;
        if (leader >= 0 && leader < LiveCompetitors.size())
            lap = LiveCompetitors[leader].Laps + 1;
    }
    return std::min(lap, int(LapOrderTable.size()) - 1);
}

QString LapChartBuild::entryText(int lap, const QString &number, const QString &trackStatus)
{
    const qint32 index = FindCompetitor(number);
    // Null and empty differ here: writeLap skips a null text without using a row, but keeps the
    // row for an empty one.
    if (index < 0)
        return QString();
    const TCompetitorInfo &car = LiveCompetitors[index];
    if (lap < 0 || lap >= car.LapList.size() || car.LapList[lap].Lap != lap)
        return QStringLiteral("");
    const TLapTimes &record = car.LapList[lap];
    // Car 12 under "YELLOW" on a lap of any status but "T", with the leader a lap ahead, becomes
    // "12YP-".
    QString text = number + flagMark(trackStatus);
    if (record.LapStatus != u"T")
        text += u'P';
    if (record.LeaderLap > record.Lap)
        text += u'-';
    return text;
}

void LapChartBuild::startOver()
{
    m_seen.clear();
}

void LapChartBuild::emptyRows(GridModel &grid)
{
    GridUpdate update(grid);
    for (int row = 1; row < grid.rowCount(); ++row)
        grid.clearRow(row);
    grid.setRowCount(StartRows);
}

int LapChartBuild::writeLap(GridModel &grid, int lap, int rowsBefore, int &maxRow)
{
    const int column = lap + 1;
    const DynArray<TLapInfo> &order = LapOrderTable[lap];
    grid.setCell(column, 0, QString::number(lap));
    int row = 0;
    // Entry 0 of an order list is not a car, so a list of size 1 writes nothing.
    for (qsizetype k = 1; order.size() > 1 && k < order.size(); ++k) {
        const QString text = entryText(lap, order[k].Number, order[k].TrackStatus);
        if (text.isNull())
            continue;
        ++row;
        maxRow = std::max(maxRow, row);
        // maxRow is at least StartRows, so a grid of 5 rows grows to 6 at its first car.
        if (grid.rowCount() < maxRow + 1)
            grid.setRowCount(maxRow + 1);
        grid.setCell(column, row, text);
    }
    // A list that lost entries leaves no cars of its last build below them.
    for (int below = row + 1; below <= std::min(rowsBefore, grid.rowCount() - 1); ++below)
        grid.setCell(column, below, QString());
    return row;
}

int LapChartBuild::build(GridModel &grid, const LapChartScroll &scroll)
{
    GridUpdate update(grid);
    int left = scroll.leftColumn;
    if (grid.columnCount() < 1)
        grid.setColumnCount(1);
    if (grid.rowCount() < 1)
        grid.setRowCount(StartRows);
    grid.setCell(0, 0, QStringLiteral("P"));
    const int last = currentLap();
    // Laps past the end are forgotten, so they are built anew if the table reaches them again.
    if (m_seen.size() > last + 1)
        m_seen.resize(last + 1);

    // One stamp and one length per lap to compare: the columns rewritten are the new and refilled laps only.
    int maxRow = std::max(StartRows, grid.rowCount() - 1);
    for (int lap = 0; lap <= last; ++lap) {
        const Seen now{LapOrderRowStamp(lap), LapOrderTable[lap].size(), 0};
        if (lap < m_seen.size() && m_seen[lap].stamp == now.stamp && m_seen[lap].entries == now.entries)
            continue;
        const int column = lap + 1;
        if (column >= grid.columnCount()) {
            grid.setColumnCount(column + 1);
            // With 10 visible columns and the 20th just added, left 5 still follows (5 + 10 + 5 >=
            // 20) and moves to 19 - 10 + 1 = 10, showing columns 10 to 19; left 4 stays where it
            // is.
            if (grid.columnCount() > scroll.visibleColumns + 1 &&
                left + scroll.visibleColumns + FollowSlack >= grid.columnCount())
                left = std::max(column - scroll.visibleColumns + 1, 1);
        }
        // A lap not built before may still hold cells of a build the table has since shortened.
        const int rowsBefore = lap < m_seen.size() ? m_seen[lap].rows : grid.rowCount() - 1;
        // Grown only after rowsBefore was taken: a fresh entry has 0 rows and would leave old
        // cells standing in the column.
        if (lap >= m_seen.size())
            m_seen.resize(lap + 1);
        m_seen[lap] = {now.stamp, now.entries, writeLap(grid, lap, rowsBefore, maxRow)};
    }
    // Numbered last, since writeLap may have added rows.
    for (int row = 1; row < grid.rowCount(); ++row)
        grid.setCell(0, row, QString::number(row));
    return left;
}
