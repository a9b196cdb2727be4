#pragma once

#include "platform/Clock.h"
#include "platform/SlicedRun.h"

#include <QStringList>
#include <functional>
#include <memory>

class DbConnection;
class ImportTablePass;

// The analysis that an imported session needs before its windows can show it like a live one, in its
// order: each car's Competitors row, best splits, optimal, fast and second-best laps; the session's optimal
// lap; then the table passes that the importer's check boxes choose: the gap on track at every timeline and
// at every section, with the pit stops found in the pit-lane section; the lap pass, which replays the laps
// in the order they were completed (pit stops, fast and second-best laps, the position after each lap,
// minimum gaps); and the race-rank pass, which ranks the cars at the end of every lap. One step is one car,
// or one progress step (a hundredth) of a pass; the boxes are read before every record. The memo gets a line
// per finished step, timed from the start.
class ImportAnalysis : public SlicedJob
{
public:
    enum class Option { Crossings, Sections, PitStops, Laps, RaceRank };
    struct Hooks
    {
        std::function<bool(Option)> checked;
        std::function<void(const QString &)> setCaption;
        std::function<void(const QString &)> addMemoLine;
    };

    // database may be null: the model only.
    ImportAnalysis(DbConnection *database, Hooks hooks, const Clock &clock = Clock::system());
    ~ImportAnalysis() override;

    bool step() override;
    void finish(bool aborted) override;
    // Once, when the analysis has ended.
    std::function<void(ImportAnalysis &)> done;

    // Why the analysis ended before its last step; empty when it ran through.
    const QString &error() const { return m_error; }
    // Lap sections the track does not hold, one line each.
    const QStringList &problems() const { return m_problems; }
    // How often the lap pass rebuilt the running order: once per lap row of a known car.
    qint64 runningOrderBuilds() const { return m_runningOrderBuilds; }

    // "7" or "1:05": whole seconds as the memo's times show them.
    static QString timeText(qint64 milliseconds);

private:
    enum class Phase {
        Start,
        Cars,
        SessionOptimal,
        Timelines,
        Sections,
        SectionPasses,
        Laps,
        RaceRank,
        RankLaps,
        Done
    };

    bool checked(Option option) const { return m_hooks.checked && m_hooks.checked(option); }
    void caption(const QString &text) const;
    void memo(const QString &text) const;
    QString elapsed() const;
    bool tableExists(const QString &name) const;
    // Runs the current timeline's or section's pass; false once the phase has no more of them.
    bool passStep(const QString &table, const QString &field, const QStringList &names, Option option);
    void onCrossing(qsizetype timeline, const class DbCursor &record, qint64 gap);
    void onSection(qsizetype section, const class DbCursor &record, qint64 gap);
    bool startLapPass();
    bool lapStep();
    bool onLapRow(class DbCursor &record, qint64 gap);
    void startRaceRank();
    // Ranks the rows of the next lap number; false once every lap is ranked.
    bool rankStep();
    void fail(const QString &reason);

    DbConnection *m_database;
    Hooks m_hooks;
    const Clock &m_clock;
    QDateTime m_start;
    Phase m_phase = Phase::Start;
    qsizetype m_index = 0; // the car, timeline or section in hand
    std::unique_ptr<ImportTablePass> m_pass;
    QString m_trackStatus; // carried from record to record of the section pass
    QString m_rankIndex;
    qint32 m_rankLap = 0;
    qint32 m_rankLaps = 0; // the laps the leader completed
    qint64 m_runningOrderBuilds = 0;
    QStringList m_problems;
    QString m_error;
};
