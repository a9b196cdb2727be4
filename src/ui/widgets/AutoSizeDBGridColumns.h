#pragma once

class QTableView;

// Fits a data-set grid's shown columns to their widest cell text (with measureTitles, also their title)
// over all records. A column whose texts are all empty is hidden; any other gets that width plus
// extraWidth + 5 when margin is negative, else plus twice the margin. Nothing happens while the grid shows
// no records; the current record stays current.
void AutoSizeDBGridColumns(QTableView *grid, int extraWidth, bool measureTitles, int margin);
