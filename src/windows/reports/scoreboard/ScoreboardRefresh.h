#pragma once

#include "windows/reports/scoreboard/ScoreboardFields.h"

#include <QSet>
#include <QString>
#include <functional>

class ResultTable;
struct ScoreboardPass;

// What the window owns that the refresh reads.
struct ScoreboardOptions
{
    bool autoDisplayMode = true;  // "Auto Display Mode": the board follows the session's own order
    bool showAll = true;          // "Show All Cars"; off: only the check-marked cars
    bool rebuildTable = false;    // set by resizes, column deletions and a new session or track
    bool fromRefreshItem = false; // the "Refresh" item: the board starts over
    QSet<int> hiddenClasses;      // class numbers whose item in "Classes" is unchecked
};

// What the refresh changes on the window.
struct ScoreboardRefreshResult
{
    bool tableEmptied = false;      // set the columns up again, show the flag again
    bool showAllSwitchedOn = false; // the check marks left the board empty
    QString sortKey;                // the index the board now follows; empty: kept
    QString errorCaption;           // a car whose row could not be written
    QString qualifyingCarNumber;    // the car with the latest crossing; empty: kept
};

// The values of one car; ScoreboardRowValues, or a stand-in in tests.
using ScoreboardRowWriter = std::function<ScoreboardValues(const ScoreboardPass &pass, int index)>;

// One pass of the board: every shown car's row found again by its key (or added) and its values written
// at once; the board's order set by Auto Display Mode. Rows of cars no longer shown stay until the table
// is emptied (Refresh, a rebuild). A car whose values fail keeps its row as it was, and the caption says
// which; the others are written.
ScoreboardRefreshResult RefreshScoreboard(ResultTable &table, const ScoreboardPass &pass,
                                          const ScoreboardOptions &options,
                                          const ScoreboardRowWriter &values = ScoreboardRowValues);

// Whether the refresh gives the car a row at all.
bool ShownOnScoreboard(const TCompetitorInfo &car, bool showAll);
