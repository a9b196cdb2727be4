#pragma once

#include "platform/Clock.h"
#include "platform/SlicedRun.h"

#include <memory>

class RestoreProgress;
class SessionDatabase;
struct RestoreContext;

// RestoreSession cut into short steps for a SlicedRun: the session and its track; every car's entry; the
// followed car's laps and sections; the laps of the other cars, then their sections, a car at a time and a
// car with many rows in several steps; the laps' validation, a car at a time; then the completion. Ended
// early (an abort, or the restore's progress asking to stop), it skips the rows still unread and still
// completes what it restored: bests, orders, the team car and the flag periods, as the one-call restore does
// after a stop.
class SessionRestoreJob : public SlicedJob
{
public:
    SessionRestoreJob(SessionDatabase &database, RestoreProgress &progress, bool hideWhenDone,
                      double startDateTime, const Clock &clock = Clock::system());
    ~SessionRestoreJob() override;

    // Rows of one table read in one step: a few milliseconds of work.
    static constexpr qint64 DefaultRowsPerStep = 500;
    void setRowsPerStep(qint64 rows) { m_rowsPerStep = rows > 0 ? rows : 1; }

    bool step() override;
    void finish(bool aborted) override;

private:
    enum class Stage {
        Session,
        Competitors,
        TeamLaps,
        TeamSections,
        Laps,
        Sections,
        Validation,
        Completion,
        Done
    };

    bool stopping() const;
    void startSession();
    void competitorStep();
    void afterCompetitors();
    bool teamStep(bool sections);
    void lapStep();
    void sectionStep();
    void validationStep();
    void complete();
    // The next car of a per-car stage from m_car on, or the car count when none is left.
    int nextCar(int from) const;

    SessionDatabase &m_database;
    const Clock &m_clock;
    bool m_hideWhenDone;
    double m_startDateTime;
    std::unique_ptr<RestoreContext> m_context;
    Stage m_stage = Stage::Session;
    int m_car = 0;
    bool m_carOpen = false;
    qint64 m_competitorRows = 0;
    bool m_stop = false;
    qint64 m_rowsPerStep = DefaultRowsPerStep;
};
