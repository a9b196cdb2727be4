#pragma once

#include <QString>
#include <cstdint>

// What one `$S` section time feeds beyond the car's section entry: the car's pace against its fast lap, the
// running section averages (green ones for the car's AverageSections and the session's ReferenceLap,
// caution ones for IdealLap), and a pit-lane passage with its effect on the car's fuel count. The competitor
// is an index in LiveCompetitors; lap and section indexes are those the section handler worked out.

// The car's SectionPace: its fast-lap time in the section over its time there in its current lap, or 1.0.
void UpdateSectionPace(int competitor, int lapIndex, int sectionIndex);

// Averages of the section's recent times, from lap `endOfLapIndex` down: green times into the car's
// AverageSections (and ReferenceLap where it has no time yet), or yellow times into IdealLap, which only the
// leader refreshes once it has a time.
void UpdateSectionAverages(int competitor, int endOfLapIndex, int sectionIndex, const QString &sectionName);

// A time in the pit-lane section: adds or updates the car's last PitStopList entry, counts a short stop's
// fuel into the lap, restarts the fuel count after a refuelling stop (not under red), and raises LastPitLap.
void RecordPitLaneSection(int competitor, int lapIndex, int sectionIndex, const QString &sectionName,
                          int64_t timeOfDay, int64_t sectionTime);
