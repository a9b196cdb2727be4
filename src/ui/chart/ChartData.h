#pragma once

#include <QString>

class ChartDoc;

// The chart's data as a table for spreadsheets: a first column "#", then one column per series in series
// order headed by its title in double quotes. One row per whole number j from the smallest x of all
// series, rounded, to the largest, rounded (halves to even); row j holds each series' first point whose x
// rounds to j, its y written with `decimals` fraction digits and at most 6 significant digits (the exponent
// form past 6 integer digits), and a blank where the series has none.

// For the clipboard: the current decimal separator, cells ended by a TAB, rows by a carriage return.
QString ChartDataText(const ChartDoc &doc, int decimals);

// For a CSV file: "." decimals, quotes inside titles doubled, cells ended by a comma, rows by CR LF.
QString ChartDataCsv(const ChartDoc &doc, int decimals);

// Writes ChartDataCsv as UTF-8, replacing the file whole; false with the reason in error when it cannot.
bool SaveChartCsv(const ChartDoc &doc, int decimals, const QString &fileName, QString *error = nullptr);
