/*
 * Keeps the texts of the crossing grid and the lap index, and does the arithmetic from slot,
 * timeline and crossing index to column and row. A slot's columns must exist, through
 * addSlotColumns, before its header or crossings are written. Single crossings arrive through
 * ensureCrossingRow, moveCrossingDown and setCrossing, while redrawView rebuilds the columns in
 * view from the lap records. Both routes build the cell text from the car number followed by mark
 * letters, which the cell styling reads back.
 */
#include "windows/reports/linechart/LineChartGrid.h"

#include "common/NumberText.h"
#include "common/TimeText.h"

#include <algorithm>

namespace {

constexpr int StartRowCount = 5;

// The "-" goes behind the letters passed in, so car 12 with "YP" on a lap below firstLap becomes
// "12YP-" in a race and "12YP" otherwise.
QString crossingText(const TCrossingInfo &crossing, qint32 firstLap, bool race, QString letters)
{
    if (race && crossing.Lap < firstLap)
        letters += u'-';
    return crossing.Number + letters;
}

} // namespace

LineChartGrid::LineChartGrid()
    : m_crossings(1, StartRowCount)
    , m_lapIndex(IndexColumnCount, 2)
{
    m_crossings.setFixedRows(2);
    m_crossings.setFixedColumns(1);
    m_lapIndex.setFixedRows(1);
    m_lapIndex.setTitles({QStringLiteral("LAP"), QStringLiteral("TOD")});
    for (int row = FirstCrossingRow; row < StartRowCount; ++row)
        m_crossings.setCell(0, row, QString::number(row - 1));
}

// Column 0 holds the position numbers, so the scrollable view starts at column 1 at the earliest.
void LineChartGrid::setView(int firstVisibleColumn, int visibleColumnCount)
{
    m_firstVisible = std::max(firstVisibleColumn, 1);
    m_visibleCount = std::max(visibleColumnCount, 0);
}

void LineChartGrid::startOver(int timelineCount)
{
    GridUpdate update(m_crossings);
    for (int row = LabelRow; row < m_crossings.rowCount(); ++row)
        m_crossings.clearRow(row);
    m_crossings.setColumnCount(timelineCount);
    m_crossings.setRowCount(StartRowCount);
    // Clearing the rows also blanked the position numbers in column 0, so they are written again.
    for (int row = FirstCrossingRow; row < StartRowCount; ++row)
        m_crossings.setCell(0, row, QString::number(row - 1));
    GridUpdate indexUpdate(m_lapIndex);
    m_lapIndex.setRowCount(2);
    m_lapIndex.clearRow(1);
}

// The width comes from the slot count, not from the current width: 3 slots of 4 timelines need 13
// columns, and the new slot takes columns 9 to 12.
void LineChartGrid::addSlotColumns(qsizetype slotCount, const TTrackData &track)
{
    const int lines = int(track.TimeLines.size());
    const int oldCount = m_crossings.columnCount();
    const int newCount = int(slotCount) * lines + 1;
    GridUpdate update(m_crossings);
    m_crossings.setColumnCount(newCount);
    // oldCount - lines is where the previous last slot began. If that lies left of the view's
    // right edge, the view moves to the new end: with 13 columns and 6 visible it starts at column
    // 7. A user who has scrolled further back stays there.
    if (oldCount - lines < m_firstVisible + m_visibleCount) {
        const int first = newCount - m_visibleCount;
        m_firstVisible = first > 0 ? first : 1;
    }
    const int firstNew = newCount - lines;
    for (int t = 0; t < lines; ++t) {
        m_crossings.setCell(firstNew + t, LabelRow, track.TimeLines[t].Name);
        if (IsHiddenTimeline(track.TimeLines[t]))
            m_crossings.setColumnWidth(firstNew + t, 0);
    }
}

// Row 0 holds the titles and slot n stands in row n + 1, which leaves two blank rows at the end: 3
// slots give 6 rows.
void LineChartGrid::setIndexRowCount(qsizetype slotCount)
{
    m_lapIndex.setRowCount(int(std::max<qsizetype>(slotCount + 3, 2)));
}

void LineChartGrid::labelSlot(qsizetype slot, qsizetype timelineCount, qint64 label, double todSeconds)
{
    const QString number = QString::number(label);
    setSlotHeader(slot, timelineCount,
                  number + QStringLiteral(" L (") + SecondsToTimeText(todSeconds, true, 4) + u')');
    m_lapIndex.ensureRow(int(slot + 1));
    m_lapIndex.setCell(LapColumn, int(slot + 1), PadLeft(number, 3, u' '));
    m_lapIndex.setCell(TodColumn, int(slot + 1), SecondsToTimeText(todSeconds, false, 0));
}

// The text goes into the slot's first column: slot 2 with 4 timelines is column 9. A slot without
// columns yet is skipped.
void LineChartGrid::setSlotHeader(qsizetype slot, qsizetype timelineCount, const QString &text)
{
    const qsizetype column = slot * timelineCount + 1;
    if (column < m_crossings.columnCount())
        m_crossings.setCell(int(column), HeaderRow, text);
}

// Grows the grid and never shrinks it, keeping one numbered row below the one asked for. Index 3
// needs row 5, so a grid of 5 rows grows to 7 and the new rows are numbered 4 and 5.
void LineChartGrid::ensureCrossingRow(qsizetype index)
{
    const int row = int(index) + FirstCrossingRow;
    if (row < m_crossings.rowCount())
        return;
    const int oldCount = m_crossings.rowCount();
    m_crossings.setRowCount(row + 2);
    for (int r = std::max(oldCount, int(FirstCrossingRow)); r < row + 2; ++r)
        m_crossings.setCell(0, r, QString::number(r - 1));
}

void LineChartGrid::setCrossing(qsizetype column, qsizetype index, const QString &text)
{
    m_crossings.setCell(int(column), int(index) + FirstCrossingRow, text);
}

// Overwrites the cell below and leaves the old text in place. Several moves therefore have to run
// from the bottom up, with setCrossing filling the freed cell last.
void LineChartGrid::moveCrossingDown(qsizetype column, qsizetype index)
{
    const int row = int(index) + FirstCrossingRow;
    m_crossings.setCell(int(column), row + 1, m_crossings.cell(int(column), row));
}

// Columns outside the view are left as they are, so scrolling needs another call.
void LineChartGrid::redrawView(const DynArray<TLapDetails> &laps, qsizetype timelineCount, bool race)
{
    if (timelineCount <= 0)
        return;
    GridUpdate update(m_crossings);
    const int last = std::min(m_firstVisible + m_visibleCount - 1, m_crossings.columnCount() - 1);
    const int rows = m_crossings.rowCount();
    for (int column = m_firstVisible; column <= last; ++column) {
        const qsizetype slot = (column - 1) / timelineCount;
        const qsizetype line = (column - 1) % timelineCount;
        int row = FirstCrossingRow;
        if (laps.isValidIndex(slot) && laps[slot].LineCrossings.isValidIndex(line)) {
            const TLineCrossings &list = laps[slot].LineCrossings[line];
            // A list's size is its capacity, so LastCrossing marks the end of the real entries. At
            // -1 the loop is skipped, and Crossings[0] is not read from an empty list.
            const qsizetype valid = std::min<qsizetype>(list.LastCrossing, list.Crossings.size() - 1);
            for (qsizetype k = 0; k <= valid && row < rows; ++k, ++row)
                m_crossings.setCell(column, row,
                                    RedrawnCrossingText(list.Crossings[k], list.Crossings[0].Lap, race));
        }
        for (; row < rows; ++row)
            m_crossings.setCell(column, row, QString());
    }
}

bool IsHiddenTimeline(const TTimeLine &line)
{
    return line.LapDistance < 0 || line.Name != line.TrackLine || line.Name.trimmed().isEmpty();
}

// U, K and C must be the whole status, while Y and R count by first letter. Status "C" is written
// as "K".
QString PlacedCrossingText(const TCrossingInfo &crossing, qint32 firstLap, bool race)
{
    QString letters;
    const QString &status = crossing.TrackStatus;
    if (status == u"U")
        letters += u'U';
    if (status.startsWith(u'Y'))
        letters += u'Y';
    if (status.startsWith(u'R'))
        letters += u'R';
    if (status == u"K" || status == u"C")
        letters += u'K';
    if (crossing.CrossingStatus == u"P")
        letters += u'P';
    return crossingText(crossing, firstLap, race, letters);
}

// The contains test would accept an empty status, and front() needs a letter, hence the isEmpty
// check before both.
QString RedrawnCrossingText(const TCrossingInfo &crossing, qint32 firstLap, bool race)
{
    QString letters;
    if (!crossing.TrackStatus.isEmpty() && QStringView(u"KRUY").contains(crossing.TrackStatus.front()))
        letters += crossing.TrackStatus.front();
    if (crossing.CrossingStatus.startsWith(u'P'))
        letters += u'P';
    return crossingText(crossing, firstLap, race, letters);
}
