#pragma once

struct GraphBuild;

// "Tow Analysis": per car of the car list one point per green timed lap, its lap time (or lap speed with
// "Graph Speed") against the smallest gap to the car ahead during the lap; with a section picked under
// "Select Section", that section's time (or speed) against the gap at the section's entry. Each point is
// labelled with its gap.
void BuildTowAnalysis(GraphBuild &build);
