#pragma once

class GridModel;
class TextMetrics;

// The stop table's columns in order; from StopColumns on they come in pairs of an earlier stop and its
// pit time.
enum PitStopColumn { Marker, Nr, Name, Total, Fuel, Next, StopN, PitTime, StopColumns };

// Titles and widths of the stop table: the row height from the font, at least 6 columns, widths from
// sample texts, "Stop -1", "Pit Time", "Stop -2" ... after the first 8, and every column widened to its
// widest data text.
void DrawPitStopTitles(GridModel &grid, const TextMetrics &metrics);
