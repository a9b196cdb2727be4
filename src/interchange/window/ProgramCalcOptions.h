#pragma once

#include "interchange/uno/UnoCalcBackend.h"

class IniFile;

// How the program drives the office. [Excel] OpenWorkbooksHidden says whether workbooks open without a
// window. Without the key they open in one when the office can show windows and the program runs on a
// display, so that the race engineer watches the workbook fill; otherwise hidden, since the office without
// windows ends itself on a visible load.
UnoCalcOptions ProgramCalcOptions(const IniFile &settings);
