#pragma once

#include <QString>

class QMenu;
struct GraphBuild;

// "Section Analysis": per car of the car list one line series of its times through the section picked
// under "Select Section" (or its average speeds over it with "Graph Speed") against lap, time of day or
// elapsed time, optionally sorted best to worst; with "By Driver" one series per driver from the session
// database's section log. Without a section only the title asks for one.
void BuildSectionAnalysis(GraphBuild &build);

// The section a "Select Section" submenu picks: the caption of its last checked item without the first
// "&"; empty when none is checked.
QString CheckedSectionName(const QMenu &sections);
