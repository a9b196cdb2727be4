#pragma once

#include "mainwindow/results/GridPaintSettings.h"
#include "mainwindow/results/ResultsOptions.h"
#include "session/ModelGlobals.h"

#include <QHash>
#include <QList>

// The 14 stages of the section heat map (threshold percent, colour) the main window starts with.
ArrayOfHeatMap DefaultHeatMapStages();

// What the cell styles of the results grid read, taken once per display pass: the settings, the options,
// and shared copies of the model lists (a copy of a model list shares its storage, so taking it costs
// nothing). Cars are found by number in the list each rule reads.
struct ResultsPaintContext
{
    GridPaintSettings settings;
    ResultsOptions options;
    QString followedCars;
    TColor defaultCarColor = 0;
    QList<int> improvementValues;

    TSessionInfo displaySession;
    int32_t liveTicksPerMs = 1;
    int32_t warningThreshold = 0;
    int32_t alertThreshold = 0;
    double fuelCapacity = 0;
    int64_t referenceLapTime = 0;
    TTrackData track;

    ArrayOfCompetitors displayCompetitors;
    ArrayOfCompetitors liveCompetitors;
    TArrayOfScoreboard displayOrder;
    TArrayOfScoreboard resultsOrder;
    ArrayOfLeaders classLeaders;
    ArrayOfHeatMap heatMap;

    // The display view and the live model as they are now.
    static ResultsPaintContext fromModel(const GridPaintSettings &settings, const ResultsOptions &options,
                                         const QList<int> &improvementValues);
    // Builds the number look-ups; call after changing the lists.
    void indexCars();

    const TCompetitorInfo *displayCar(const QString &number) const;
    const TCompetitorInfo *liveCar(const QString &number) const;

private:
    QHash<QString, int> m_displayIndex;
    QHash<QString, int> m_liveIndex;
};
