#pragma once

#include "interchange/LiveExportTarget.h"
#include "platform/Clock.h"

#include <QList>
#include <functional>

// One step of the live export: a fresh copy of the update car, the car's state in the "Enabled" caption,
// the live workbook checked, calculation switched to manual, the title cells on the first step, every lap
// completed since the last step, calculation back to automatic and the step's duration in the caption.
//
// The step is a list of parts, so a runner can spread the laps over several event-loop turns; run() takes
// them all at once. Calculation goes back to automatic on every path once it was switched to manual, also
// when the window's title or lap writer fails.
class LiveUpdateStep
{
public:
    struct Part
    {
        QString name;
        // False ends the step.
        std::function<bool()> run;
    };

    explicit LiveUpdateStep(LiveExportTarget &target, const Clock &clock = Clock::system());

    // Starts a step: looks the car up, sets the "Enabled" caption and the start caption, and returns the
    // parts that remain. Nothing happens, and nothing is returned, while "Enabled" is not ticked.
    QList<Part> start();
    // After a part threw, and at the end: calculation goes back to automatic when this step switched it to
    // manual (a failure of that switch is ignored).
    void restoreCalculation();
    // start() and every part in order; a part's exception is passed on after restoreCalculation().
    void run();

private:
    void checkWorkbook();
    bool switchToManual();
    void finish();
    QString timeOfDay() const;

    LiveExportTarget &m_target;
    const Clock &m_clock;
    QDateTime m_started;
    bool m_manual = false;
};
