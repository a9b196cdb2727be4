#pragma once

#include <QtGlobal>

// The live competitor list in car-number order, and the two order lists that follow from the ranks the cars
// carry (from the feed, or from an earlier order pass).

// Drops entries without a car number, and nameless entries that have neither laps nor a time; sorts the
// rest by car number (1, 2, X3, 10, 12T); fills ResultsOrder from Rank and BestTimeOrder from OverallRank
// and names the classes in ClassLeaders and their leaders. Entries move: every index into LiveCompetitors
// held elsewhere is stale afterwards, except TeamCarIndex, which follows its car. A failure leaves "Error
// UpdateClassRank" in CrossingStatusText.
void UpdateClassRank();

// Removes entry Index of LiveCompetitors, moving the later ones down; an index outside the list does
// nothing.
void DeleteCompetitor(qint32 Index);
