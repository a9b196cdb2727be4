#pragma once

#include <QString>
#include <QStringList>

class TextMetrics;

// The telemetry table's columns, known only by their titles (compared exactly).

// The title list of a fresh installation (settings key "Titles").
QString DefaultTelemetryTitles();
// The list the table falls back on once the saved list is dropped (Reset Columns, Show Tire Data).
QString ResetTelemetryTitles();

// The titles the next build of the columns uses. A grid of fewer than 5 columns drops the saved list
// (fieldTitles is emptied), so Reset Columns, which leaves one column, returns to the built-in list.
struct TelemetryColumnChoice
{
    QStringList titles;
    bool saved = false; // the saved list: widths come from "ColWidth_n", not from the titles
};
TelemetryColumnChoice ChooseTelemetryColumns(int gridColumns, QString &fieldTitles);

// A tyre pressure or temperature column ("FL" … "RRT").
bool IsTireColumn(const QString &title);

// The width a column gets when the columns are built from the built-in list, or has no saved width: room for
// its values and never narrower than its title; tyre columns are 0 (hidden) unless Show Tire Data is checked.
int TelemetryColumnWidth(const QString &title, const TextMetrics &metrics, bool showTireData);
