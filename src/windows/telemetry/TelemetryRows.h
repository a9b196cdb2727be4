#pragma once

#include <QList>
#include <QString>
#include <optional>

// The order the telemetry table and the autoswitch gauge windows walk the cars in (the table's Sort Order
// items).
enum class TelemetryOrder { CarNumber, Rank, TrackPosition };

// The cars of the table's data rows, top down, as indexes into LiveCompetitors: by car number the live
// list as it stands (kept sorted by UpdateClassRank), by rank the cars with a rank in rank order (each once,
// also while the results order names a car twice between two completed laps), by track position
// TrackAndPitOrder when it holds more than one slot (else the live list). A car numbered "P…" never gets a
// row, nor, with onTrackOnly, a car whose Status is not "Active". An order slot whose car is not found
// again by its number is skipped. Every row action looks its car up here, so it acts on the car shown.
QList<int> TelemetryRows(TelemetryOrder order, bool onTrackOnly);

// The car number the k-th autoswitch gauge window (counting hidden ones) shows: by car number the k-th live
// car, by track position the car of slot k + 1, by rank the k-th car in rank order (as TelemetryRows); "-"
// where the list has no such car. With no order chosen, the previous autoswitch window's number.
QString AutoSwitchCarNumber(int k, std::optional<TelemetryOrder> order, const QString &previous);
