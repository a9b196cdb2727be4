#pragma once

#include <QFont>
#include <QImage>
#include <QSize>

struct TCompetitorInfo;

// Small pictures drawn in place of a grid cell's text, one cell in size (32-bit ARGB). The results grid's
// "HybridG" column and the telemetry table draw them; blackGrid is true when the grid's own background is
// black, which the pictures then take as theirs.

// The car's hybrid energy as a ten-segment battery: a segment lights per full 10 % (rounded level above
// 10 × k), red, yellow, orange, green and aqua in pairs; all white smoke while deploying ("+"), all blue
// while regenerating ("*"). A silver frame and terminal close the body.
QImage DrawHybridGaugeCell(const TCompetitorInfo &car, QSize cell, bool blackGrid);

// The fire bottle's pressure as a box with its whole-number value right-aligned: green with black text from
// 220 up, framed in red while the bottle is not armed.
QImage DrawFireBottleCell(const TCompetitorInfo &car, QSize cell, bool blackGrid, const QFont &font);
