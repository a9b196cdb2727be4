#pragma once

#include <QString>
#include <memory>

class TfrmMain;
class TfrmTimeCard;
class TimeCardHooks;

// Opens the time card of a car number, or of a comma list of numbers: the card opened for exactly that text
// comes forward (restored, or its tab selected), else a new card of the main window's time card list opens
// (numbered after the last one, 10 pixels lower and further right) and shows those cars. Null when no card
// could be made.
TfrmTimeCard *ShowTimeCard(TfrmMain &main, const QString &cars);

// The cards of the main window's time card list as the main window and other windows reach them.
std::unique_ptr<TimeCardHooks> MakeTimeCardHooks(TfrmMain &main);
