#pragma once

#include "interchange/SpreadsheetBackend.h"

#include <functional>
#include <optional>

struct TCompetitorInfo;

// What the live export's update step needs of the Excel interface window: its spreadsheet and live
// workbook, the controls it reads and the captions it sets, and the window's own title and lap writes.
class LiveExportTarget
{
public:
    // Calls into the live workbook, taken down on the GUI thread and made wherever the office makes them:
    // they hold values only and read nothing of the session or the window.
    using LiveWrites = std::function<void(SpreadsheetBackend &office, SpreadsheetBackend::Workbook book)>;

    virtual ~LiveExportTarget() = default;

    virtual SpreadsheetBackend &backend() = 0;
    // No value while no live workbook is attached.
    virtual std::optional<SpreadsheetBackend::Workbook> liveWorkbook() = 0;
    // The live side's "Load": attaches the live workbook again; reports its own failures.
    virtual void reloadLiveWorkbook() = 0;

    // "Enabled" is ticked.
    virtual bool liveUpdateEnabled() = 0;
    // The car number box's text.
    virtual QString updateCarNumber() = 0;
    // The window's copy of the exported car's record; an empty Number means no car.
    virtual TCompetitorInfo &UpdateCar() = 0;
    virtual int LastLapUpdated() = 0;
    // The lap and those before it are in the workbook.
    virtual void setLastLapUpdated(int lap) = 0;
    // New laps are no longer pending (`updateNewLaps`).
    virtual void clearNewLapsPending() = 0;

    virtual void setEnabledCaption(const QString &caption) = 0;
    virtual void setCaption(const QString &caption) = 0;
    virtual void setWindowColor(TColor color) = 0;

    // The title cells of the live items; none when there is nothing to write.
    virtual LiveWrites liveTitleWrites() = 0;
    // One lap of the update car into the live items' cells; none when the lap has nothing to write.
    virtual LiveWrites lapWrites(int lap) = 0;
};
