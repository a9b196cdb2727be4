#pragma once

#include "session/CompetitorInfo.h"
#include "ui/grid/ResultTable.h"

#include <QString>
#include <optional>

// The pit stop analysis' edits of its table and of the session.

// "Set base laptime"'s answer in seconds: a text with ":" as a time (1:23.456), anything else as a number
// with the current decimal separator; none for an answer that is neither.
std::optional<double> ReadBaseLapAnswer(const QString &answer);

// Every row of the row's lap (all cars' stops on that lap) gets the base lap, and the time lost of those
// rows follows by the table's own rule (ApplyPitStopTotals): rows without a Total keep theirs.
void SetBaseLapTime(ResultTable &table, int row, double baseLap, bool sameLine);

// "Delete Empty PITLANE stops": every car's pit-lane passages without a pit-lane time go from its list;
// its stop count and last pit lap stay as they are.
void RemoveEmptyPitStops(ArrayOfCompetitors &competitors);
