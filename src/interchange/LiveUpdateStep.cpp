/*
 * Runs one update of the live workbook in three stages. submit refreshes the target's car and
 * gathers the writes into a StepCalls; the backend then runs StepCalls::make, which notes its
 * progress under a lock; the completion callback takes a copy of that outcome and turns it into
 * captions, log entries and the lap count. Both callbacks share the StepCalls, so it lives as long
 * as either needs it. LastLapUpdated links one step to the next: it decides whether titles are due
 * and where the laps begin.
 */
#include "LiveUpdateStep.h"

#include "common/TimeText.h"
#include "platform/TextLog.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"

#include <QList>
#include <memory>
#include <mutex>
#include <utility>

using Calculation = SpreadsheetBackend::Calculation;

namespace {

const QString interactiveMode = QStringLiteral("Please make sure Excel is not in Interactive Mode.");

// A step's calls and their outcome. The calls fill the outcome on the office's call thread while the GUI
// thread may already read it (a call the office did not answer in time is left running), hence the lock.
struct StepCalls
{
    std::optional<SpreadsheetBackend::Workbook> book;
    LiveExportTarget::LiveWrites titles;
    QList<std::pair<int, LiveExportTarget::LiveWrites>> laps;

    // Read together, the flags tell how far the calls came: reload or manualFailed means nothing
    // was written, manual means writing could begin, and none of the three means the calls were
    // dropped before that. A lastWritten of 0 stands for no lap.
    struct Outcome
    {
        bool reload = false;
        bool manualFailed = false;
        bool manual = false;
        bool automatic = false;
        int lastWritten = 0;
        std::optional<QString> titlesFailed;
        std::optional<std::pair<int, QString>> lapFailed;
        std::optional<QString> automaticFailed;
    };
    std::mutex lock;
    Outcome outcome;

    // The lock is held just for the change and not during an office call, so a slow office does
    // not keep the GUI thread waiting in taken().
    template <typename Change> void note(Change change)
    {
        const std::lock_guard guard(lock);
        change(outcome);
    }
    Outcome taken()
    {
        const std::lock_guard guard(lock);
        return outcome;
    }

    // On the office's call thread.
    void make(SpreadsheetBackend &office)
    {
        bool attached = false;
        try {
            // The count itself is not used: the call matters for its exception, which leaves
            // attached false. Testing book first guards the dereference when no workbook was
            // attached.
            office.workbookCount();
            attached = book && office.sheetCount(*book) >= 1;
        } catch (const SpreadsheetError &) {
        }
        // A workbook the office no longer knows gets nothing; it is attached again first.
        if (!attached) {
            note([](Outcome &o) { o.reload = true; });
            return;
        }
        // No title or lap is written unless the switch to manual succeeded.
        try {
            office.setCalculation(Calculation::Manual);
        } catch (const SpreadsheetError &) {
            note([](Outcome &o) { o.manualFailed = true; });
            return;
        }
        // Noted before the first write, so calls dropped half way are still seen as begun.
        note([](Outcome &o) { o.manual = true; });
        if (titles) {
            // A failed title is noted and the laps are still written.
            try {
                titles(office, *book);
            } catch (const SpreadsheetError &failure) {
                note([&](Outcome &o) { o.titlesFailed = failure.message(); });
            }
        }
        // With laps 5, 6 and 7 queued and 6 failing, lastWritten stays 5, lap 7 is not tried, and
        // the next step begins at 6.
        for (const auto &[lap, writes] : std::as_const(laps)) {
            try {
                writes(office, *book);
            } catch (const SpreadsheetError &failure) {
                note([&, lap = lap](Outcome &o) { o.lapFailed = std::pair(lap, failure.message()); });
                break;
            }
            note([lap = lap](Outcome &o) { o.lastWritten = lap; });
        }
        try {
            office.setCalculation(Calculation::Automatic);
            note([](Outcome &o) { o.automatic = true; });
        } catch (const SpreadsheetError &failure) {
            note([&](Outcome &o) { o.automaticFailed = failure.message(); });
        }
    }
};

} // namespace

LiveUpdateStep::LiveUpdateStep(LiveExportTarget &target, const Clock &clock)
    : m_target(target)
    , m_clock(clock)
{
}

bool LiveUpdateStep::submit(std::function<void()> ended, std::function<bool()> targetAlive)
{
    if (!m_target.liveUpdateEnabled())
        return false;
    // A reference to the window's own record, so the copy below replaces what the target's other
    // methods see.
    TCompetitorInfo &car = m_target.UpdateCar();
    const qint32 found = FindCompetitor(m_target.updateCarNumber().trimmed());
    if (found >= 0)
        car = LiveCompetitors[found];
    else
        car.Number.clear();

    // LapList is indexed by lap number, so a car on lap 12 needs at least 13 entries before that
    // lap can be announced.
    if (car.Number.isEmpty())
        m_target.setEnabledCaption(QStringLiteral("Enabled (UpdateCar not selected)"));
    else if (car.Laps >= 1 && car.LapList.size() > car.Laps)
        m_target.setEnabledCaption(
            QStringLiteral("Enabled for UpdateCar #%1 Lap %2").arg(car.Number).arg(car.Laps));
    else
        m_target.setEnabledCaption(QStringLiteral("Enabled for UpdateCar #%1 No Lap data").arg(car.Number));
    m_target.setCaption(QStringLiteral("Update started @ ") + timeOfDay());
    const QDateTime started = m_clock.now();

    auto calls = std::make_shared<StepCalls>();
    calls->book = m_target.liveWorkbook();
    // A car that is not in the session gets neither titles nor laps.
    if (!car.Number.isEmpty()) {
        // As long as no lap has been counted, each step asks for the titles again.
        if (m_target.LastLapUpdated() == 0)
            calls->titles = m_target.liveTitleWrites();
        // With 4 laps counted and car.Laps at 7, laps 5 to 7 are gathered. If lap 7 has nothing to
        // write, the count stops at 6 and the next step asks for 7 again.
        for (int lap = m_target.LastLapUpdated() + 1; lap <= car.Laps; ++lap) {
            // A lap with nothing to write is not counted as written.
            if (LiveExportTarget::LiveWrites writes = m_target.lapWrites(lap))
                calls->laps.append({lap, std::move(writes)});
        }
    }

    // The callback captures these and not the step itself, so the LiveUpdateStep may be gone when
    // the outcome arrives. The clock must still exist then, and targetAlive answers for the
    // target.
    LiveExportTarget &target = m_target;
    const Clock &clock = m_clock;
    m_target.backend().submit(
        QStringLiteral("Live update"), [calls](SpreadsheetBackend &office) { calls->make(office); },
        [&target, &clock, calls, started, ended = std::move(ended), targetAlive = std::move(targetAlive)](
            const std::optional<SpreadsheetBackend::WorkFailure> &failure) {
            if (targetAlive && !targetAlive())
                return;
            const StepCalls::Outcome outcome = calls->taken();
            const QString now = LiveSessionInfo.TimeOfDayText;
            if (failure)
                LogFile().writeError(QStringLiteral("Live update"), failure->message);
            if (outcome.reload) {
                target.reloadLiveWorkbook();
            } else if (outcome.manualFailed) {
                target.setWindowColor(clRed);
                target.setCaption(QStringLiteral("Could not update spreadsheet @ %1 Last Lap Updated %2/%3")
                                      .arg(now)
                                      .arg(target.LastLapUpdated())
                                      .arg(target.UpdateCar().Laps));
            } else if (!outcome.manual) {
                // The office dropped the calls before the step began: the next step tries again.
                target.setCaption(interactiveMode);
            } else {
                target.setWindowColor(clBtnFace);
                target.clearNewLapsPending();
                // Passing 0 on would reset the count and make the next step gather the titles and
                // all laps again, so a step that wrote no lap leaves it alone.
                if (outcome.lastWritten > 0)
                    target.setLastLapUpdated(outcome.lastWritten);
                if (outcome.titlesFailed)
                    LogFile().writeError(QStringLiteral("Live titles"), *outcome.titlesFailed);
                if (outcome.lapFailed)
                    LogFile().writeError(QStringLiteral("Live lap %1").arg(outcome.lapFailed->first),
                                         outcome.lapFailed->second);
                if (outcome.automaticFailed)
                    LogFile().writeError(QStringLiteral("Live update"), *outcome.automaticFailed);
                // Calls the office dropped half way: the switch back is asked for again on its own.
                if (failure && !outcome.automatic) {
                    // Needed only if the step had not switched back itself. Its result is logged
                    // and does not affect the caption or `ended`.
                    target.backend().submit(
                        QStringLiteral("Live update"),
                        [](SpreadsheetBackend &office) { office.setCalculation(Calculation::Automatic); },
                        [](const std::optional<SpreadsheetBackend::WorkFailure> &again) {
                            if (again)
                                LogFile().writeError(QStringLiteral("Live update"), again->message);
                        });
                }
                if (failure || outcome.titlesFailed || outcome.lapFailed) {
                    target.setCaption(interactiveMode);
                } else {
                    // The start was taken before the writes were gathered, so the duration covers
                    // gathering, waiting and the office's calls; 1250 ms gives 1.25. The lap shown
                    // below is the count already moved on above.
                    const double seconds = double(started.msecsTo(clock.now())) / 1000;
                    target.setCaption(QStringLiteral("Update took %1 @ %2 Lap %3")
                                          .arg(SecondsToTimeText(seconds, true, 3), now)
                                          .arg(target.LastLapUpdated()));
                }
            }
            // Comes last, so `ended` finds the captions and the lap count up to date.
            if (ended)
                ended();
        });
    // True says that the step was submitted, not that anything was written.
    return true;
}

QString LiveUpdateStep::timeOfDay() const
{
    return LiveSessionInfo.TimeOfDayText;
}
