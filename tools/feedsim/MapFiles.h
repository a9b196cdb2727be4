#pragma once

#include "feedsim/TrackLayout.h"

#include <QString>

namespace feedsim {

// Writes the simulated track's map into `folder` as <stem>.csv (the outline, one point per metre of lap),
// <stem>_Pit.csv (the pit lane beside it) and <stem>.ini (its name, length and GPS calibration). Map
// coordinates are metres east and north of the track's reference point, so GPS positions of the cars land
// on the outline. False with the reason when a file could not be written.
bool writeMapFiles(const TrackLayout &track, const QString &folder, const QString &stem, QString *error);

} // namespace feedsim
