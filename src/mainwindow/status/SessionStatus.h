#pragma once

#include "common/Colors.h"
#include "session/CompetitorInfo.h"
#include "session/OrderRecords.h"
#include "ui/grid/CellStyle.h"

#include <QRect>
#include <QString>
#include <array>

struct TSessionInfo;

// The session status strip above the results grid: six cells (time of day, session or elapsed time, time or
// laps to go, green, yellow and red flag totals) and the track-state label on its flag colour. The update
// is pure: it takes the session copy, the option states, the clock and the orders, completes the session
// copy (clock texts, laps to go, total laps) and gives what the strip shows.

// The option items and feed states the update reads.
struct SessionStatusOptions
{
    bool useSystemClock = false;                 // "Use System Clock"
    bool replayFileOpen = false;                 // a replay file is open
    bool replayViewing = false;                  // the display view shows the replay copy
    bool sessionTime = false;                    // "Session Time": session time instead of elapsed time
    bool timedRace = false;                      // "Timed Race"
    bool timeDistanceRace = false;               // "Time/Distance Race"
    bool feedConnected = false;                  // the direct feed is connected
    bool bridgeConnected = false;                // the bridge's timing feed is connected
    bool oval = false;                           // the track is an oval
    QString liveSessionStatus;                   // SessionStatus of the live record
    QString toGoTitle = QStringLiteral("To Go"); // the title of column 2
};

// The orders and lists the laps-to-go cases read.
struct SessionStatusOrders
{
    const TArrayOfScoreboard &resultsOrder; // into liveCompetitors
    const ArrayOfCompetitors &liveCompetitors;
    const TArrayOfScoreboard &displayOrder; // into displayCompetitors
    const ArrayOfCompetitors &displayCompetitors;
    qint64 leaderAverageLapTime = 0; // ticks
};

// What the strip keeps from one update to the next: the value row, the label and its colours, and the
// clock that runs on between heartbeats.
struct SessionStatusState
{
    std::array<QString, 6> cells;
    QString label;
    TColor background = clWhite;
    TColor textColor = clBlack;
    QString lastTimeOfDayText;     // the feed's time of day when it last changed
    double lastTimeOfDayStamp = 0; // local date-time value of that change
    QString runOnText;             // the time of day this update wrote while running on
    int lastTotalLaps = 0;
};

// What one update asks of the window besides the strip.
struct SessionStatusEffects
{
    bool switchToTimeDistanceRace = false; // a timed race ran out of time with laps to go
    bool recalculatePitWindows = false;    // the scheduled laps changed
};

// One update at `now` (a local date-time value).
SessionStatusEffects UpdateSessionInfo(TSessionInfo &session, const SessionStatusOptions &options,
                                       const SessionStatusOrders &orders, double now,
                                       SessionStatusState &state);

// The cell colours: by column, column 2 by its text ("N/A" red, a starred pair blue).
TColor SessionStatusBackground(int column, const QString &text);
// White on red or blue, else black.
TColor SessionStatusTextColor(TColor background);

// Column 2's title after a click on it: "TimeToGo" outside races; in races "LapsToGo" and "TimeToGo" in turn.
QString ToGoTitleAfterClick(const QString &title, bool race);

// A cell that failed to draw, as the caption and the log line say it: "DrawCell error: [" column "," row
// " RECT(" left "," top "," right "," bottom ")", right and bottom just outside the cell.
QString DrawCellErrorCaption(int column, int row, const QRect &rect);

// The styler with a guard: a cell whose style fails is reported through `failed` with its caption (its
// rectangle from `cellRect`) and drawn plain with its text, so one bad cell never ends the paint.
CellStyler GuardedCellStyler(CellStyler styler, std::function<QRect(int column, int row)> cellRect,
                             std::function<void(const QString &caption)> failed);
