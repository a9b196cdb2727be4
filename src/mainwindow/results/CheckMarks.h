#pragma once

#include <QHash>
#include <QString>

// The check marks (`Selected`) of the cars: the analysis windows show the marked cars; CarColors.ini keeps
// them across runs.

// Toggles the mark of the car named by a "Nr" cell (its first "K" and "C" removed, trimmed) and saves it.
// False when no such car is in the session.
bool ToggleCheckmark(const QString &numberCell);

// "Select All": marks every car of the results order, also those out of view, and writes the file once.
void SelectAllResults();

// "Clear All": unmarks the cars of the results order; with several classes only the cars of classes shown
// (a class without an item, `classStates` by upper-case name, counts as shown). Nothing is saved.
void ClearAllResults(const QHash<QString, bool> &classStates);

// "Hide Competitor": asks for a car number (preset with `preset`); a car not in the session is added. An
// active or in-pit car becomes "(Active)", which the activity rules leave alone; any other status is
// offered "Active" back to change it. Nothing happens when a box is cancelled.
void HideCompetitor(const QString &preset);
