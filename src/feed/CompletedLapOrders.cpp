#include "feed/CompletedLap.h"

// The best laps, reference laps and order lists of a new lap; filled in with those orders.
void UpdateNewLapOrders(TTimeGear &, CompletedLap &) {}

// The order slots, own car, in-lap/out-lap and qualifying laps of every message; filled in with those orders.
void UpdateCompletedLapOrders(TTimeGear &, CompletedLap &) {}
