#pragma once

#include "mainwindow/ProgramWindows.h"

#include <QString>
#include <QStringList>

// Puts the graph windows into the window table: the primary "Graphing Analysis" window made at start-up,
// which also answers the configuration editor and the line chart (GraphAnalysisHooks), and the further
// windows "Add Graph" opens. Returns what the table's row held, so a test can put it back.
WindowRoutines InstallGraphWindows();

// The name a new graph window takes: the primary's while no window bears it, else the primary's followed by
// "_" and the smallest number from 1 that no window in `namesInUse` bears.
QString GraphWindowName(const QStringList &namesInUse);
