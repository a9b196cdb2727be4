#pragma once

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

class DbConnection;

// One car's line of the lap position graph: its position, or its class position, at the end of each lap
// the session log holds for it, and the last lap read.
struct LapGraphSeries
{
    QString number;
    bool classRank = false;
    int lastLap = -1;
    QList<QPointF> points; // x the lap, y the position
};

// The graph's cars, each read from the live session's SessionLog rows. A refresh reads only the laps newer
// than each series' last, so it does not grow with the race.
class LapGraphData
{
public:
    // Adds a series for the car unless one exists (keyed by the trimmed number, whatever characters it
    // holds); true when added. The series reads class positions when classRank is set.
    bool add(const QString &number, bool classRank);
    void clear() { m_series.clear(); }
    const QList<LapGraphSeries> &series() const { return m_series; }
    // Every series' points together: a refresh that leaves it unchanged brought nothing new to draw.
    qsizetype pointCount() const;

    // Appends each series' laps beyond its last from the session's log; rows with a position of 0 or less
    // give no point. False with the reason when the log cannot be read.
    bool refresh(DbConnection &connection, const QString &sessionCode, QString *error = nullptr);

private:
    QList<LapGraphSeries> m_series;
};

// The cars of an "Add Car" answer: trimmed, blanks taken as commas, the tokens up to the first empty one.
QStringList LapGraphCarTokens(const QString &answer);

// The series as a text table: "#" and each series' title in double quotes, then a row per lap from the
// smallest to the largest lap charted, each series' point of that index or a blank; TAB after every cell,
// CR after every line.
QString LapGraphTableText(const QList<LapGraphSeries> &series, const QStringList &titles, int decimals);
