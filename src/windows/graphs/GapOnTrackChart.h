#pragma once

struct GraphBuild;

// "Gap On Track Analysis", a race chart: per car of the car list one line of its gap on track to the car
// ahead, one point per lap or, with "Gap At Each Line" on a track of more than three timelines, one per
// timeline crossed, against the race lap, time of day or elapsed time, coloured by yellow, pit and tyre.
// Outside a race only the "Not available" title.
void BuildGapOnTrack(GraphBuild &build);

// "Gap (on track) To Leader Analysis" and "... To Class Leader Analysis": per car one line of its time
// behind the car that led the race lap going with each of its laps (the leader of the user's class for the
// class chart), measured from the leader's crossing that completed that lap to the car's.
void BuildGapToLeader(GraphBuild &build);
