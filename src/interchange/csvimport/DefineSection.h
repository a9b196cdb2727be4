#pragma once

#include <QString>

struct TTrackData;

// A section row of a section the track does not know yet defines it: the section named shortName is
// appended with its length in miles, the kind its name gives (ClassifySection), the timelines that
// sectionName joins with " to ", its distances
// from the control line, its place in the S and T/P lists, or, for the pit-lane section, the pit-in and
// pit-out timelines. False, with nothing changed, when the track already holds as many sections or
// timelines as a track can.
bool DefineSection(TTrackData &track, const QString &shortName, const QString &sectionName,
                   double lengthMiles);
