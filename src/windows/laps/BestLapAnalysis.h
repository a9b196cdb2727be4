#pragma once

#include "session/CompetitorInfo.h"
#include "session/TrackRecords.h"
#include "ui/grid/ResultTable.h"
#include "windows/laps/BestLapLog.h"
#include "windows/laps/LapAnalysisOutcome.h"

#include <QHash>
#include <QString>

// The best lap analysis (F4): one row per car with the lap it is judged by - its fast lap, its best lap
// without tow, or its best lap without push-to-pass - that lap's delta to a base lap, per track section
// the lap's time with its delta and rank, the lap's weather and a few standing values of the car. The rows
// come from the display view, or with "Use Database (MultiSession)" from every session the session
// database holds (through a BestLapLog).
//
//   BestLapAnalysis analysis;
//   BestLapOptions options = ...;           // the popup's check marks and the tow settings
//   const LapAnalysisOutcome outcome = analysis.compute(options, BestLapAnalysis::Refill, &reader);
//   BestLapGridCells(analysis.table(), ...); // the grid's texts

// The window's options the computation reads.
struct BestLapOptions
{
    bool showAll = false;            // "Show All Cars"
    bool showSpeed = false;          // "Show As Speed"
    bool deltaVsBestSection = false; // "Delta vs Best SectionTime"
    bool excludeP2P = false;         // "Exclude P2P Laps"
    bool useDatabase = false;        // "Use Database (MultiSession)"
    bool combineQualifying = false;  // "Combine Qualifying"
    bool towFilter = false;          // best laps without tow
    qint32 towThreshold = 0;         // ticks

    static BestLapOptions fromModel();
};

// A section with columns in the table: standard ("S" without "P"), custom, trap or intermediate, with a
// length.
bool SectionColumnFilter(const TSectionData &section);
// A section whose columns are filled and ranked: S, C, I or T, never a pit section.
bool SectionFillFilter(const TSectionData &section);

// The caption: the long forms name the session and its time, only for a floating window with a clock.
QString BestLapTitle(const BestLapOptions &options, bool undocked, const QString &sessionName,
                     double sessionSeconds, int ticksPerMs);

// The lap deltas are measured from: in combined qualifying the best-time leader's, else the results
// leader's (in a race the best-time leader's) - their lap without tow with the tow filter - when that lap
// has every track section; else the session's theoretical best lap.
TLapTimes ChooseBaseLap(bool combineQualifying, bool towFilter);

class BestLapAnalysis
{
public:
    enum Refresh { Refill, Rebuild };
    // A car's best lap among those without push-to-pass: kept between refreshes, so each refresh scans
    // only the laps completed since.
    struct PushToPassScan
    {
        int lastScanned = 0;
        int chosen = 0; // 0: none yet
    };

    // The model time of a section a chosen lap has no time for: it ranks last.
    static constexpr qint32 MissingSection = 3599999;

    // "FastestLaps": made anew with Rebuild (the track's sections as they are now), else refilled; the
    // current index survives. `reader` serves database mode; without one database mode fails. What was
    // read of the lap log is kept until another reader comes or the session is cleared: each computation
    // reads the rows logged since.
    LapAnalysisOutcome compute(BestLapOptions &options, Refresh kind, BestLapLogReader *reader = nullptr);
    // The lap log rows a computation reads at most: a longer log is read a step per computation, each
    // saying it is still reading, so the display goes on between them; the table waits for all of it.
    void setRowsPerStep(qint64 rows) { m_rowsPerStep = rows; }
    // Whether the next computation with these options reads the lap log from its first row (nothing read
    // yet, or read through another reader); what it reads can be read elsewhere and adopted first.
    bool readsTheLogAnew(const BestLapOptions &options, const BestLapLogReader *reader) const;
    // Takes a log read from nothing (BestLapLog::readWhole on a thread of its own) as read through `reader`.
    void adoptLog(BestLapLog &&read, const BestLapLogReader *reader);
    // The session was cleared: the table, scans and what was read of the database go; the next computation
    // makes the table anew for the track as it is then.
    void clear();
    // Laps were edited: the model's laps are scanned again. What was read of the lap log is kept: an edit
    // marks a logged lap's status, which the log's reading does not look at.
    void forgetLaps();

    ResultTable &table() { return m_table; }
    const ResultTable &table() const { return m_table; }
    const TLapTimes &baseLap() const { return m_base; }

private:
    struct SectionFields
    {
        int track = -1; // position in Track.SectionList
        QString name;
        int value = -1, delta = -1, rank = -1;
    };

    void makeTable();
    bool computeOnce(const BestLapOptions &options, BestLapLogReader *reader, QString *error);
    void modelRows(const BestLapOptions &options);
    bool databaseRows(const BestLapOptions &options, BestLapLogReader &reader, QString *error);
    // The lap a car is judged by and its number (0: none).
    std::pair<const TLapTimes *, int> chooseLap(const TCompetitorInfo &car, const BestLapOptions &options);
    void writeWeather(int row, std::optional<double> track, std::optional<double> ambient,
                      std::optional<double> humidity, std::optional<double> pressure,
                      std::optional<double> windSpeed, const std::optional<QString> &windDirection);
    void rankSections(const BestLapOptions &options);
    // The rows the grid shows: a best time from 0 to ten hours.
    void showTimedRows();

    ResultTable m_table{QStringLiteral("FastestLaps")};
    std::vector<SectionFields> m_sections;
    int m_rank = -1, m_no = -1, m_sessionCode = -1, m_driver = -1, m_bestTime = -1, m_delta = -1, m_fl = -1;
    int m_elapsed = -1, m_tod = -1, m_laps = -1, m_lapTime = -1, m_average = -1, m_deltaFL = -1, m_pts = -1;
    int m_pTime = -1, m_deltaPT = -1, m_engine = -1, m_tow = -1, m_p2p = -1, m_towLap = -1;
    int m_track = -1, m_ambient = -1, m_humidity = -1, m_pressure = -1, m_windSpeed = -1,
        m_windDirection = -1;
    TLapTimes m_base;
    QHash<QString, PushToPassScan> m_scans;
    std::pair<bool, qint32> m_scanTow{false, 0};
    const void *m_viewSource = nullptr;
    BestLapLog m_log;
    const BestLapLogReader *m_logReader = nullptr;
    qint64 m_rowsPerStep = 5000; // about 8 ms
};
