#pragma once

#include <QString>

// Spreadsheet column letters: 1 is A, 26 Z, 27 AA; 0 or less gives the empty text.
QString ColumnNumberToLetters(int column);
// The 1-based column of letters, case-insensitive, skipping anything but A to Z; 0 for the empty text
// and for more letters than a column number holds.
int ColumnLettersToNumber(const QString &letters);
// The row of a cell reference such as AB12; 0 when what follows the letters is not a whole number.
int CellRowNumber(const QString &cell);
