#pragma once

#include "ui/grid/CellStyle.h"
#include "ui/grid/ResultTable.h"
#include "windows/strategy/PitStopColumns.h"

class TextMetrics;
struct TCompetitorInfo;

// A stint report column's width: its sample text's width and 10 pixels; TimeInWindow is hidden (0).
int StintColumnWidth(const QString &field, const TextMetrics &metrics);

// A stint report cell: the pit stop analysis's look (shading, followed cars, contrast, flag letters,
// floats), with times of day as "hh:mm:ss.zzz".
CellStyle StintCellStyle(const ResultTable::Field &field, const QVariant &value, int row,
                         const TCompetitorInfo *car, const PitStopPaint &paint);
