#pragma once

#include <QString>
#include <functional>

// Long work reports its caption text; returning false cancels it.
using ProgressCallback = std::function<bool(const QString &caption)>;

// Writes every crossing held in the live competitors' laps into the crossing log (after a snapshot load,
// so the line chart finds them); a crossing already logged is rewritten, never doubled. False when
// cancelled or when a row could not be written (rows written before stay).
bool SaveLineCrossingsToDatabase(const ProgressCallback &progress = {});
