#pragma once

#include <QString>

class DbConnection;
class LineChartPlacement;

// Reads the crossing log into the line chart pass by pass: only the rows logged since the last pass (the
// last read IDX is kept in the session information as LineChartValue), in time-of-day order, each placed
// by the placement. A hidden chart reads nothing and keeps its place, so it catches up when shown again.
class LineCrossingReader
{
public:
    LineCrossingReader(DbConnection &connection, LineChartPlacement &placement);

    void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }

    // One read pass; the columns in view are redrawn after it.
    void ReadCrossings();
    // "Refresh": the chart is rebuilt from the whole log (nothing happens on a track without timelines).
    void startOver();
    // A new session: the slots go and the chart starts over.
    void ResetChart();

    QString leaderCar() const { return m_leaderCar; }

private:
    DbConnection &m_connection;
    LineChartPlacement &m_placement;
    bool m_visible = true;
    QString m_lastFlag;
    QString m_leaderCar;
};
