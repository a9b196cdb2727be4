#pragma once

#include "platform/Clock.h"
#include "platform/SlicedRun.h"

#include <algorithm>
#include <memory>

class RestoreProgress;
class SessionDatabase;
struct RestoreContext;

// RestoreSession cut into short steps for a SlicedRun: the session and its track; every car's entry; the
// pages of the lap log; the followed car's laps and sections; the laps of the other cars, the lap order table
// a few hundred laps at a time, then the cars' sections, a car at a time and a car with many rows in several
// steps; the laps' validation, a car at a time; then the completion. Ended early (an abort, or the restore's
// progress asking to stop), it skips the rows still unread and still completes what it restored: bests,
// orders, the team car and the flag periods, as the one-call restore does after a stop.
class SessionRestoreJob : public SlicedJob
{
public:
    SessionRestoreJob(SessionDatabase &database, RestoreProgress &progress, bool hideWhenDone,
                      double startDateTime, const Clock &clock = Clock::system());
    ~SessionRestoreJob() override;

    // Rows of one table read in one step: a few milliseconds of work. A section or line crossing row, read
    // from tables far larger than the connection's page cache, costs about as much as four lap rows: a step
    // reads a quarter as many of them.
    static constexpr qint64 DefaultRowsPerStep = 500;
    static constexpr qint64 LapRowsPerSectionRow = 4;
    void setRowsPerStep(qint64 rows) { m_rowsPerStep = rows > 0 ? rows : 1; }

    bool step() override;
    void finish(bool aborted) override;

private:
    enum class Stage {
        Session,
        Competitors,
        LapLogPages,
        TeamLaps,
        TeamSections,
        Laps,
        LapOrder,
        Sections,
        Validation,
        Completion,
        Done
    };

    bool stopping() const;
    void startSession();
    void competitorStep();
    void afterCompetitors();
    void lapLogPagesStep();
    void startLaps();
    bool teamStep(bool sections);
    void lapStep();
    void lapOrderStep();
    void startSections();
    void sectionStep();
    void validationStep();
    void complete();
    // The next car of a per-car stage from m_car on, or the car count when none is left.
    int nextCar(int from) const;
    qint64 sectionRowsPerStep() const { return std::max<qint64>(m_rowsPerStep / LapRowsPerSectionRow, 1); }

    SessionDatabase &m_database;
    const Clock &m_clock;
    bool m_hideWhenDone;
    double m_startDateTime;
    std::unique_ptr<RestoreContext> m_context;
    Stage m_stage = Stage::Session;
    int m_car = 0;
    bool m_carOpen = false;
    qint64 m_competitorRows = 0;
    qint64 m_lapLogRow = 0;      // the IDX of the last lap log row read for its page
    qsizetype m_lapOrderRow = 0; // the next row of the lap order table to fill; -1 before it is sized
    bool m_stop = false;
    qint64 m_rowsPerStep = DefaultRowsPerStep;
};
