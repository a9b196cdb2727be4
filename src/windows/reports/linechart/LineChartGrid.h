#pragma once

#include "session/LapRecords.h"
#include "session/TrackRecords.h"
#include "ui/grid/GridModel.h"

// The line chart's two grids without a view. The crossing grid has one column per lap slot and timeline
// (column 0 numbers the crossing positions), row 0 the slot headers and row 1 the timeline labels; the lap
// index grid has one row per slot. The window shows them and tells the grid which columns are in view.
class LineChartGrid
{
public:
    enum IndexColumn { LapColumn, TodColumn, IndexColumnCount };
    static constexpr int HeaderRow = 0;
    static constexpr int LabelRow = 1;
    static constexpr int FirstCrossingRow = 2;

    LineChartGrid();

    GridModel &crossings() { return m_crossings; }
    const GridModel &crossings() const { return m_crossings; }
    GridModel &lapIndex() { return m_lapIndex; }
    const GridModel &lapIndex() const { return m_lapIndex; }

    int firstVisibleColumn() const { return m_firstVisible; }
    int visibleColumnCount() const { return m_visibleCount; }
    void setView(int firstVisibleColumn, int visibleColumnCount);

    // Blanks every cell below the header row and shrinks to the track's timelines and 5 rows.
    void startOver(int timelineCount);

    // Columns of a newly added slot: the grid widens to every slot, the view follows when the previous
    // last slot was in view, and each new column gets its timeline's label (width 0 when hidden).
    void addSlotColumns(qsizetype slotCount, const TTrackData &track);
    void setIndexRowCount(qsizetype slotCount);
    // The slot's header cell and index row: label " L (" time of day ")" and the padded label with hh:mm:ss.
    void labelSlot(qsizetype slot, qsizetype timelineCount, qint64 label, double todSeconds);
    void setSlotHeader(qsizetype slot, qsizetype timelineCount, const QString &text);

    // Rows down to the crossing at that index, with their position labels.
    void ensureCrossingRow(qsizetype index);
    void setCrossing(qsizetype column, qsizetype index, const QString &text);
    // The text at that index moves down one row (the crossing behind it moved ahead).
    void moveCrossingDown(qsizetype column, qsizetype index);

    // Rewrites the columns in view from the lap slots, blanking below each list's last crossing.
    void redrawView(const DynArray<TLapDetails> &laps, qsizetype timelineCount, bool race);

private:
    GridModel m_crossings;
    GridModel m_lapIndex;
    int m_firstVisible = 1;
    int m_visibleCount = 0;
};

// Whether a timeline's columns are hidden: negative distance, a label unlike its equivalent line, or blank.
bool IsHiddenTimeline(const TTimeLine &line);

// A crossing's cell as placing it writes it: the car number, then "U", "Y", "R", "K" for the track status,
// "P" for a pit crossing and "-" (in a race) for a car on a lower lap than the list's first car.
QString PlacedCrossingText(const TCrossingInfo &crossing, qint32 firstLap, bool race);
// The same cell as the redraw writes it: the status's first letter when it is K, R, U or Y, then "P" and "-".
QString RedrawnCrossingText(const TCrossingInfo &crossing, qint32 firstLap, bool race);
