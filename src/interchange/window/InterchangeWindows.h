#pragma once

class SpreadsheetBackend;

// Puts the Excel interface window into the program's window table ("Export to Excel", Ctrl+E).
void InstallInterchangeWindows();

// The program's one spreadsheet: LibreOffice Calc, attached or started on first use.
SpreadsheetBackend &ProgramSpreadsheet();
