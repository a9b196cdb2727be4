#pragma once

#include "interchange/LiveExportTarget.h"
#include "platform/Clock.h"

#include <functional>

// One step of the live export: a fresh copy of the update car, the car's state in the "Enabled" caption,
// the live workbook checked, calculation switched to manual, the title cells on the first step, every lap
// completed since the last step, calculation back to automatic and the step's duration in the caption.
//
// What to write is taken down on the GUI thread and submitted to the target's backend, whose calls may run
// on a thread of their own, each within its own deadline; the outcome is taken back on the GUI thread, so
// a catch-up of many laps never holds it. The laps are written in order up to the first that fails: the
// last lap written stays before it, so the next step writes it again. Calculation goes back to automatic
// once it was switched to manual, also when a title or a lap fails, or when the office drops the calls.
class LiveUpdateStep
{
public:
    explicit LiveUpdateStep(LiveExportTarget &target, const Clock &clock = Clock::system());

    // Looks the car up, sets the "Enabled" caption and the start caption, and submits the step's calls.
    // Nothing happens, and false is returned, while "Enabled" is not ticked. Otherwise `ended` runs on the
    // GUI thread once the outcome is taken; while `targetAlive` says no (the window is gone) the outcome is
    // dropped and `ended` does not run.
    bool submit(std::function<void()> ended = {}, std::function<bool()> targetAlive = {});

private:
    QString timeOfDay() const;

    LiveExportTarget &m_target;
    const Clock &m_clock;
};
