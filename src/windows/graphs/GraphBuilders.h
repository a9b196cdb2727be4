#pragma once

#include "windows/graphs/GraphBuild.h"

#include <QList>
#include <QString>
#include <functional>

// A builder or overlay: one step of the chart refresh (the contract is in GraphBuild.h).
using GraphStep = std::function<void(GraphBuild &)>;

// One row of the chart-type dispatch: the refresh runs the builder of the first row whose condition holds.
// A builder not built yet is empty and draws nothing. Plug a builder in by putting its function into its
// row in GraphBuilders.cpp; its name is what the log names when it fails.
struct GraphBuilderRow
{
    QString name;
    bool (*applies)(const GraphWindowState &window);
    GraphStep build;
};

// One weather overlay, run while "vs Time Of Day" and its channel item are checked.
struct GraphOverlayRow
{
    QString item; // the weather channel item
    QString name;
    GraphStep build;
};

// The sixteen chart types in the order they are tried.
const QList<GraphBuilderRow> &GraphBuilders();
// Puts a builder that lives with another family of windows (the telemetry chart) into its row, before any
// graph window is made: a window takes its copy of the table when it is made.
void SetGraphBuilder(const QString &name, GraphStep build);
// The five overlays in the order they draw.
const QList<GraphOverlayRow> &GraphOverlays();
