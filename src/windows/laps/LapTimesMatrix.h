#pragma once

#include "session/CompetitorInfo.h"
#include "session/OrderRecords.h"
#include "windows/laps/LapTimeAverages.h"
#include "windows/laps/LapTimesFormat.h"

#include <QHash>
#include <QList>
#include <QString>

class GridModel;

// The lap times window's popup checks and numbers that decide what its cells hold.
struct LapTimesOptions
{
    bool sectionAnalysis = false;   // "Section Analysis": the selected section's time in place of the lap's
    bool showAll = true;            // "Show All"; off: the cars with their check mark
    bool sortByLapTimes = false;    // "Sort By LapTimes": each car's laps fastest first
    bool vsLaps = true;             // "Vs. Laps": a row per lap; off: rows are slots of elapsed time
    bool timeOfDay = false;         // "Time Of Day": elapsed-time rows labelled with the time of day
    bool showSpeed = false;         // "Show as Speed"
    bool hundredths = false;        // "1/100th (s.nn)": times cut to hundredths
    bool showAverages = true;       // "Show Averages": the ranking header and the average rows
    bool towFilter = false;         // "Tow Filter": laps the bridge marked as towed are left out
    bool highlightTow = false;      // "Highlight Tow Laps": the "T" mark, and the "A" mark and tow rows
    bool stintAverages = false;     // "Stint Averages": a pit lap shows its stint's average
    bool excludeSlowLaps = false;   // "Exclude Slow Laps": laps at or above MaxLapTime are blank
    bool excludeShortStint = false; // "Exclude Short Stint": stints under minStintLaps are blanked
    int minStintLaps = 0;
    int selectedSection = -1; // index in the track's sections; -1 none

    bool operator==(const LapTimesOptions &) const = default;
};

// Everything the cells are computed with. When any of it changes, every column is built again.
struct LapTimesLayout
{
    LapTimesOptions options;
    LapTimesFormat format;
    qint64 lapTimeCap = 3599999; // a lap time is shown when at least 1 and below it
    qint64 maxLapTime = 0;
    qint32 towThreshold = 0;
    qint64 rowStep = 0;        // ticks per elapsed-time row; 0 in the other row modes
    qint64 startTimeOfDay = 0; // ticks, added to elapsed-time labels with "Time Of Day"
    int qLaps = 0;             // laps of a qualifying rolling average ("A" marks)
    bool rollingMarks = false; // the track is an oval or "Highlight Tow Laps" is on
    bool towRows = false;      // the "NON-TOW" and "TOW DELTA" header rows
    int rowLimit = 100000;     // elapsed-time rows beyond it are not written

    bool operator==(const LapTimesLayout &) const = default;

    bool timeRows() const { return !options.sortByLapTimes && !options.vsLaps; }
    int carRow() const { return options.showAverages ? (towRows ? 7 : 5) : 1; }
    int firstLapRow() const { return carRow() + (options.showAverages ? 3 : 1); }
};

// The layout from the display view, the track and the settings; the row step from the session's
// theoretical best lap, else the leader's best lap, else one minute.
LapTimesLayout CurrentLapTimesLayout(const LapTimesOptions &options);
// The slow-lap limit is only ever raised: to 1.5 times the theoretical best lap when that is below the cap
// and the limit below it.
qint32 RaisedMaxLapTime(qint64 theoreticalBest, qint32 maxLapTime, qint64 lapTimeCap);
qint64 LapRowStep(qint64 theoreticalBest, const TArrayOfScoreboard &order, const ArrayOfCompetitors &cars,
                  int ticksPerMs);
// The gaps of a lap that make it a tow lap.
bool IsTowLap(const TLapTimes &lap, qint32 towThreshold);

// The time and flag a lap is shown with: its own, or in section analysis the selected section's (no
// time and "U" when the lap has no entry for it).
struct ShownLap
{
    qint64 time = 0;
    QString trackStatus;
};
ShownLap ShownLapOf(const TLapTimes &lap, const LapTimesLayout &layout);
// A lap's time or speed, without marks; empty for no time, and with excludeSlow for a slow lap.
QString LapTimeText(qint64 time, const LapTimesLayout &layout, bool excludeSlow);
// "P", "R", "Y", "A" (a lap of the car's best rolling average from qFirstLap), "T" (a tow lap), in order.
QString LapMarks(const TLapTimes &lap, const QString &trackStatus, const LapTimesLayout &layout,
                 int qFirstLap);
// The label of lap row `index` (0: the first lap row): its number, or its slot's end as hh:mm:ss.
QString LapRowLabel(int index, const LapTimesLayout &layout);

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
