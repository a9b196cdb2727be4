#pragma once

struct GraphBuild;

// "Telemetry": per car of the car list its recorded compare lap (its fastest lap, or a lap by number) channel
// by channel, against lap distance repeated over the last `TelemLaps` laps or against time of day, or its
// live traces when that lap has no samples; with "vs LapDistance", first the base lap of a reference car in
// the base-lap colour. Titles name the channels and the laps; the caption reports a build over 0.1 s.
void BuildTelemetry(GraphBuild &build);

// Puts BuildTelemetry into the graph windows' chart-type table.
void InstallTelemetryChart();
