#pragma once

#include "ui/grid/ResultTable.h"
#include "windows/laps/LapAnalysisOutcome.h"
#include "windows/laps/SectionTimeSource.h"

#include <QString>
#include <functional>
#include <vector>

// The split analysis (F1): per car, or per car and driver, its best time in every track section, the lap
// those add up to (or its best rolling lap, or the sum of its averaged sections), how far that lap is from
// P1, a chosen car or the session's optimal lap, how far the car's fast lap is from it, and per section the
// car's rank and delta. The rows come from the display view, or with "Use Database" from every session the
// session database holds; section values with "Average Times" and every database value come from the
// section log through a SectionTimeSource.
//
//   SplitAnalysis analysis(source);
//   SplitAnalysisOptions options;
//   const QString title = SplitAnalysisTitle(options, undocked, RunName, ElapsedSeconds, LapsToAverage);
//   const LapAnalysisOutcome outcome = analysis.compute(options, SplitAnalysis::Refill);

// The window's options the computation reads.
struct SplitAnalysisOptions
{
    bool showAll = false;             // "Show All Competitors"
    bool showByDrivers = false;       // "Show by Drivers"
    bool showByDriversHidden = false; // its item hidden: database rows are listed by drivers
    bool bestRollingLap = false;      // "Best Rolling Lap"
    bool averageTimes = false;        // "Average Times"
    bool useDatabase = false;         // "Use Database (multisession support)"
    bool vsP1 = false;                // "Vs. P1"
    bool vsCar = false;               // "Vs. Car #"
    bool excludeOtherClasses = false; // "Exclude Other Classes"
    bool combineQualifying = false;   // "Combine Qualifying"
    double averageCount = 0;          // above 1 a number of times, else a fraction of them
    QString vsCarNumber;

    bool listsByDrivers() const { return showByDrivers || showByDriversHidden; }
};

// The window's caption. A docked window, or one without a session time, shows the short forms; there
// "Average Times" first replaces an `averageCount` of 0 or below by `lapsToAverage`.
QString SplitAnalysisTitle(SplitAnalysisOptions &options, bool undocked, const QString &sessionName,
                           double sessionSeconds, int lapsToAverage);

class SplitAnalysis
{
public:
    enum Refresh { Refill, Rebuild };

    // The table's fields of one track section.
    struct SectionFields
    {
        QString name;
        int value = -1, delta = -1, rank = -1, lap = -1, elapsed = -1, tod = -1;
        int t10 = -1, t05 = -1, sd = -1, median = -1;
    };

    explicit SplitAnalysis(SectionTimeSource &source);

    // "FastestSplits": rebuilt from the track with Rebuild, else only refilled; the current index survives a
    // refill. Either takes only the section log rows logged since the last computation: what was read is
    // kept until clear(). `progress` gets the database mode's caption per car.
    LapAnalysisOutcome compute(SplitAnalysisOptions &options, Refresh kind,
                               const std::function<void(const QString &)> &progress = {});

    // The section log rows a computation reads at most: a longer log is read a step per computation, each
    // saying it is still reading, so the display goes on between them; the table waits for all of it.
    void setRowsPerStep(qint64 rows) { m_rowsPerStep = rows; }

    // Whether the next computation with these options reads the section log from its first row (nothing
    // read yet, or read for the other view); what it reads can be read elsewhere and adopted first.
    bool readsTheLogAnew(const SplitAnalysisOptions &options) const;
    // Takes a source that read the log from nothing (SectionTimeSource::readWhole on a thread of its own) for
    // the display view's cars.
    void adoptLog(SectionTimeSource &&read);

    // The session was cleared: the table's rows and what was read of the section log go. Edited laps keep
    // them: an edit marks a logged lap's status, which nothing read here looks at.
    void clear();

    ResultTable &table() { return m_table; }
    const ResultTable &table() const { return m_table; }
    const std::vector<SectionFields> &sections() const { return m_sections; }
    // The P1 car and the Vs. Car # car in DisplayCompetitors; -1 when none.
    int p1Index() const { return m_p1Index; }
    int vsCarIndex() const { return m_vsCarIndex; }
    // The field the grid sorts by ("Rank" until the grid chooses another).
    QString sortField() const { return m_sortField; }
    void setSortField(const QString &field) { m_sortField = field; }

private:
    void makeTable();
    bool computeOnce(SplitAnalysisOptions &options, const std::function<void(const QString &)> &progress,
                     QString *error);
    void modelRows(const SplitAnalysisOptions &options);
    bool databaseRows(const SplitAnalysisOptions &options,
                      const std::vector<SectionLogReader::CompetitorRow> &competitors,
                      const std::function<void(const QString &)> &progress, QString *error);
    void writeAverage(int row, const SectionFields &fields, const SectionTimeResult &result);
    void rankLaps();
    void rankSections(const SplitAnalysisOptions &options);
    void matchTrack();

    SectionTimeSource &m_source;
    qint64 m_rowsPerStep = 8000; // about 5 ms, and as long for as many lap rows
    ResultTable m_table{QStringLiteral("FastestSplits")};
    std::vector<SectionFields> m_sections;
    std::vector<const SectionFields *> m_trackFields; // per section of Track: its fields, or null
    std::vector<int> m_modelSections;                 // per section of Track: FindSection of its name
    int m_rank = -1, m_no = -1, m_class = -1, m_driver = -1, m_lapTime = -1, m_fLapTime = -1;
    int m_deltaLap = -1, m_deltaFL2OL = -1, m_engine = -1;
    int m_p1Index = -1;
    int m_vsCarIndex = -1;
    QString m_sortField;
    const void *m_viewSource = nullptr; // the competitor list the section log was read for
};
