#pragma once

#include "windows/laps/LapTimeAverages.h"
#include "windows/laps/LapTimesCells.h"
#include "windows/laps/LapTimesLayout.h"

#include <QHash>
#include <QList>
#include <QString>

class GridModel;

// The lap times grid: a column per shown car in running order, a row per lap (or slot of elapsed time, or
// place in the car's time order), the averages and the ranking header.
//
// Built lap by lap: each car keeps its column of cell texts, its tallies, its stint and previous statuses,
// its laps in time order, and what its last placed lap changed. An update takes that last lap back and
// places it again (it can still change), then places only the new laps; the time order rewrites the
// column from the new lap's place down. A change of layout, or rebuild(), builds every column again.
class LapTimesMatrix
{
public:
    // The "# Laps To Average" setting and what the count follows.
    struct AverageBase
    {
        int topLapsToAverage = 0;
        double fraction = 1.0;
        int classLeaderLaps = -1; // the team car's class leader's laps; -1 without one
        int leaderLap = 0;
    };
    // The averages base from the model: the team car's class leader and the leader's lap.
    static AverageBase CurrentAverageBase(int topLapsToAverage, double fraction);

    struct Outcome
    {
        AverageLapCount lapsToAverage;
        // "Show All" is off and no car was listed (or none ranked by average): the window checks it and
        // updates once more.
        bool wantsShowAll = false;
    };
    Outcome update(const ArrayOfCompetitors &cars, const TArrayOfScoreboard &order,
                   const LapTimesLayout &layout, const AverageBase &base);

    // Every column is built again at the next update (laps edited, another display source, a new session).
    void rebuild();
    // Writes what changed since the last write into the grid: every cell after forgetWritten() or a
    // rebuild, else a column's cells from its first changed row, its averages and the header.
    void writeInto(GridModel &grid);
    // The grid was cleared: the next write writes every cell.
    void forgetWritten();

    const LapTimesLayout &layout() const { return m_layout; }
    // The cars shown, in column order.
    QStringList carNumbers() const;
    // Cell of car column `column` (from 0) in lap row `index` (from 0); empty beyond the column.
    QString lapCell(int column, int index) const;
    int lapRowCount() const;
    // With "Sort By LapTimes": the LapList index of the lap in lap row `index` of car column `column`; -1
    // where the row holds none.
    int sortedLap(int column, int index) const;
    // The longest text car column `column` has held since it was built ("Auto Size").
    QString widestText(int column) const;
    const QList<AverageTimesRecord> &averageTimes() const { return m_records; }
    // The averages table emptied (the options that change what a record means).
    void emptyAverageTimes();

private:
    struct Tally
    {
        int green = 0;
        qint64 greenSum = 0;
        int yellow = 0;
        qint64 yellowSum = 0;
        QChar previousTrack = u'U';
        QChar previousLap = u'U';
        int stintCount = 0;
        qint64 stintSum = 0;
    };
    struct Column
    {
        QString number;
        int qFirstLap = 0;
        QList<QString> cells; // lap rows; nothing below the highest written
        int placed = 0;       // the last lap list entry placed; 0: none
        Tally tally;
        // Before the last placed lap: its tallies, its highest row and the cells it overwrote.
        Tally tallyBefore;
        qsizetype cellsBefore = 0;
        QList<std::pair<int, QString>> undo;
        QList<SortedLap> sorted;
        SortedLap lastSorted;    // the last placed lap's entry, to find it again
        QList<QString> lapTexts; // time order: each lap's cell
        int dirtyFrom = 0;       // first cell changed since the last write
        QString widest;          // the longest text written
        QString greenAverage;
        QString yellowAverage;
    };
    struct Written
    {
        QString number;
        qsizetype cells = 0;
    };

    void placeLaps(Column &column, const TCompetitorInfo &car);
    void placeLap(Column &column, const TLapTimes &lap, int index);
    // Takes the last placed lap back; its former place in the time order.
    qsizetype unplaceLast(Column &column);
    // Puts the lap into the car's time order; its place there.
    qsizetype sortLap(Column &column, const TCompetitorInfo &car, int index);
    void setCell(Column &column, int index, const QString &text);
    static void keepWidest(Column &column, const QString &text);
    void writeSorted(Column &column, const TCompetitorInfo &car, int from);
    void average(Column &column, const TCompetitorInfo &car, int topLaps);

    LapTimesLayout m_layout;
    bool m_built = false;
    QList<Column> m_columns; // by competitor index
    QList<int> m_shown;      // competitor indexes in column order
    QList<AverageTimesRecord> m_records;
    QHash<QString, int> m_recordOf;
    QList<RankingColumn> m_ranking;
    QList<Written> m_written; // by car column
    int m_labelled = 0;       // lap rows labelled in the grid
    bool m_writeAll = true;
};
