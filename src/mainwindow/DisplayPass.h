#pragma once

#include <QFlags>
#include <QObject>

// What one display pass refreshed: the windows that show the display view listen to the notice and redraw
// the parts named in it (a hidden window marks itself stale and catches up when shown).
enum class DisplayChange : quint32 {
    Caption = 0x1,
    SessionStatus = 0x2,        // the session status grid
    Scoreboard = 0x4,           // the results grid
    LiveSections = 0x8,         // the live sections grid
    PitStops = 0x10,            // the pit windows
    TimeCards = 0x20,           // time cards of the cars in the main window's NewLapCars
    ChartWindows = 0x40,        // a lap was completed: lap charts, graphs, lap times
    BestLapWindows = 0x80,      // a best lap changed: best lap map and analysis
    ExcelLaps = 0x100,          // the spreadsheet window has new laps to take
    SplitWindows = 0x200,       // section times changed: split maps and analysis, trap speeds
    EventDrivenWindows = 0x400, // line chart, running order, linear map, timeline audit
    CheckMarks = 0x800,         // the user ticked or cleared cars: windows showing the ticked cars
    TeamCar = 0x1000,           // the team car or the followed cars changed: best splits layout, comparisons
    Options = 0x2000,           // options changed: everything an option steers redraws
    SessionCleared = 0x4000,    // the session model was emptied (a new session): windows drop what they hold
    LapEdits = 0x8000,          // completed laps were edited (LapsEdited): windows holding past laps rewrite them
};
Q_DECLARE_FLAGS(DisplayChanges, DisplayChange)
Q_DECLARE_OPERATORS_FOR_FLAGS(DisplayChanges)

// The one change notice of the program's display: sent once per display pass with everything the pass
// refreshed, and once by a refresher that runs outside a pass (the input pass, the option menu).
class DisplayNotice : public QObject
{
    Q_OBJECT

public:
    static DisplayNotice &program();

Q_SIGNALS:
    void changed(DisplayChanges changes);
};

// The render pass over the display view, without the window: the model work of the refreshers, their change
// marks, and one notice per pass. The main window composes the caption and decides when a pass runs.
class DisplayPass
{
public:
    explicit DisplayPass(DisplayNotice &notice = DisplayNotice::program());

    struct Inputs
    {
        bool replayGate = false;       // a replay plays at full speed: caption and session status only
        bool timeCardsWaiting = false; // NewLapCars holds cars
    };

    // One pass, unless DisplayBusy is set: then the mark is cleared and the pass skipped once (a model
    // clearing or another pass is under way). False when skipped.
    bool run(const Inputs &inputs);
    // What the last pass's notice named; none before the first pass.
    DisplayChanges lastPassChanges() const { return m_lastPassChanges; }

    // The refreshers: each clears its change mark, does its model work and names its windows in the
    // notice; outside a pass each sends a notice of its own.
    void RefreshChartWindows();
    // The input pass's refresh: the lap order table takes only the laps changed since it was last brought
    // up to date, as the display pass's own does.
    void RefreshChartWindowsForNewLaps() { refreshChartWindows(LapTableWork::NewLaps); }
    void RefreshBestLapWindows();
    void RefreshSplitWindows();
    void RefreshEventDrivenWindows();
    // The session model was emptied: the windows hear it at once.
    void notifySessionCleared() { add(DisplayChange::SessionCleared); }
    // The input pass completed laps the spreadsheet window must hear of; the next pass tells it.
    void noteExcelNewLaps() { m_excelNewLapPending = true; }

    // Set while a pass or a model clearing runs.
    bool DisplayBusy = false;

private:
    enum class LapTableWork { NewLaps, Whole };
    void refreshChartWindows(LapTableWork work);
    void add(DisplayChanges changes);

    DisplayNotice &m_notice;
    DisplayChanges m_pending;
    DisplayChanges m_lastPassChanges;
    bool m_inPass = false;
    bool m_excelNewLapPending = false;
};
