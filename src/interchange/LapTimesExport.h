#pragma once

#include "interchange/LapTimeCells.h"
#include "interchange/SpreadsheetBackend.h"
#include "platform/SlicedRun.h"

#include <functional>
#include <memory>
#include <optional>

// What writing the lap-time rows needs of the Excel interface window: its spreadsheet, the live workbook
// and its sheet names (as the rows' sheet lists hold them), the rows, the time format and the caption.
class LapTimesTarget
{
public:
    virtual ~LapTimesTarget() = default;

    virtual SpreadsheetBackend &backend() = 0;
    // No value while no live workbook is attached.
    virtual std::optional<SpreadsheetBackend::Workbook> liveWorkbook() = 0;
    virtual QStringList liveSheetNames() = 0;
    virtual LapTimeRows &lapTimeRows() = 0;
    virtual LapTimeFormat lapTimeFormat() = 0;
    virtual void setCaption(const QString &caption) = 0;
};

// Writes one lap of a row into its sheet, cell by cell. Without a live workbook, or while the row's sheet
// names no sheet of it ("Select"), nothing is written. A refused cell puts its item's message into the
// caption ("Lap - Please make sure Excel is not in Interactive Mode.") and ends the lap with the row's
// last lap written unchanged, so the next pass writes it again.
void UpdateLapTimes(LapTimesTarget &target, TLapTimeSettings &row, const TLapTimes &lap);

// "Refresh": every ticked row whose car has completed more laps than the row wrote gets all its timed laps
// again from lap 1; rows that are up to date and cars not in the session are left alone. One lap per step,
// each row and car looked up again, so the feed may go on and rows may change between steps.
std::unique_ptr<SlicedJob> RefreshLapTimesJob(LapTimesTarget &target);

// The live timer's part: every ticked row's laps after its last lap written. The cells are taken down on
// the GUI thread and submitted to the target's backend, whose calls may run on a thread of their own; each
// row's laps are written in order up to the first that fails, and the rows' last laps written are moved on
// back on the GUI thread, so the next tick writes a failed lap again. False, and nothing submitted, when
// there is nothing to write; else `ended` runs once the outcome is taken, unless `targetAlive` says the
// target is gone.
bool UpdateNewLapTimes(LapTimesTarget &target, std::function<void()> ended = {},
                       std::function<bool()> targetAlive = {});
