#pragma once

#include <functional>

struct UnoCalcOptions;

// Puts the Excel interface window into the program's window table ("Export to Excel", Ctrl+E). Its
// spreadsheet, LibreOffice Calc attached or started on first use, reaches the office as `office` says;
// without it, as the Excel settings say when the window is made.
void InstallInterchangeWindows(std::function<UnoCalcOptions()> office = {});
