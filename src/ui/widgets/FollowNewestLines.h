#pragma once

class QAbstractScrollArea;

// Keeps a list that grows at its end scrolled to its newest line, as a log view should, until the user
// scrolls up to read earlier lines; scrolling back to the end follows again. Lines that arrive while the
// view is hidden, or a view made larger, keep it at the end too.
void FollowNewestLines(QAbstractScrollArea &view);
