#pragma once

#include <QString>

class ChartDoc;

// The one chart template every graph window shares: written as "PopupGraph.tee" in the data folder by every
// settings save and read by every settings load. A file of that name in another case is read too, so a
// template copied from elsewhere is found. Nothing happens while the program has no data folder.

// The template's path for reading; empty when the data folder holds none.
QString GraphTemplateToRead(const QString &dataFolder);
// Reads the template into the chart; a broken one leaves the chart as it was and is logged.
void LoadGraphTemplate(const QString &dataFolder, ChartDoc &chart);
// Writes the chart with its data; a file that cannot be written is logged and the save goes on.
void SaveGraphTemplate(const QString &dataFolder, const ChartDoc &chart);
