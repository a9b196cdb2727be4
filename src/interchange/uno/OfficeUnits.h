#pragma once

#include "common/Colors.h"

#include <QtGlobal>

// The office's colours are RGB values ($00RRGGBB); the program's are $00BBGGRR, system colours included.
qint32 OfficeColor(TColor color);
TColor ColorFromOffice(qint32 officeColor);

// Column widths: the office measures in 1/100 mm, the exports in characters of the default font, of which
// one is taken as 2 mm (a digit of the 10-point default font with its spacing).
inline constexpr double HundredthsMmPerCharacter = 200.0;
qint32 OfficeColumnWidth(double characters);
double ColumnWidthFromOffice(qint32 hundredthsMm);
