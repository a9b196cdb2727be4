#pragma once

#include <QString>

class TfrmMain;
class TfrmTimeCard;

// Opens the time card of a car number, or of a comma list of numbers: a visible card opened for exactly
// that text comes forward, else a new card of the main window's time card list opens (numbered after the
// last one, 10 pixels lower and further right) and shows those cars. Null when no card could be made.
TfrmTimeCard *ShowTimeCard(TfrmMain &main, const QString &cars);
