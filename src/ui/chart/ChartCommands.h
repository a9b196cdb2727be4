#pragma once

#include <QString>

class ChartDoc;

// The chart popup's file commands: each asks for the file through the Dialogs service, does its work and
// says why when it fails. True when the command did its work; false when it was cancelled or failed.

// "Save CSV": the chart's data table (ChartDataCsv) into a file.
bool SaveChartCsvCommand(const ChartDoc &doc, int decimals, const QString &folder = {});

// "Save Settings": the chart into a chart template file.
bool SaveChartSettingsCommand(const ChartDoc &doc, const QString &folder = {});

// "Load Settings": a chart template file into the chart, whose bottom and left axes then scale
// automatically. A template that cannot be read leaves the chart as it was.
bool LoadChartSettingsCommand(ChartDoc &doc, const QString &folder = {});
