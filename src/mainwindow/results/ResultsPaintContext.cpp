/*
 * Takes a snapshot of the settings and model lists that cell styles read, and finds cars in it by
 * number. fromModel copies everything first and builds the two number indexes last. The look-ups
 * return pointers into the snapshot's own lists, so they hold only while the context lives and its
 * lists stay unchanged.
 */
#include "mainwindow/results/ResultsPaintContext.h"

#include "session/DisplayView.h"
#include "session/ModelSettings.h"

namespace {

// Maps each car number to its position in the list. For the numbers 7, 12, 7 the loop stores 7 at
// 2, then 12 at 1, then overwrites 7 with 0.
void indexByNumber(QHash<QString, int> &index, const ArrayOfCompetitors &cars)
{
    index.clear();
    // Walked from the back so the first car of a number wins, as a search from the front finds it.
    for (int i = int(cars.size()) - 1; i >= 0; --i)
        index[cars[i].Number] = i;
}

} // namespace

ArrayOfHeatMap DefaultHeatMapStages()
{
    // Thresholds ascend from -100 to 100. The entry at -0.0000001 puts a separate stage directly
    // before the one at 0.
    const std::pair<double, TColor> stages[] = {
        {-100, 0x0000FF}, {-10, 0x0045FF}, {-5, 0x008CFF},       {-2, 0x00A5FF}, {-1, 0x00D7FF},
        {-0.5, 0x00FFFF}, {-0.0000001, 0x800080}, {0, 0x98FB98}, {0.5, 0x32CD32}, {1, 0x00FF00},
        {2, 0x7FFF00},    {5, 0x9AFA00},   {10, 0x008000},        {100, 0x006400},
    };
    ArrayOfHeatMap heatMap;
    for (const auto &[threshold, color] : stages) {
        THeatMap stage;
        stage.Threshold = threshold;
        stage.Color = color;
        heatMap.append(stage);
    }
    return heatMap;
}

ResultsPaintContext ResultsPaintContext::fromModel(const GridPaintSettings &settings,
                                                   const ResultsOptions &options,
                                                   const QList<int> &improvementValues)
{
    ResultsPaintContext context;
    context.settings = settings;
    context.options = options;
    context.followedCars = FollowedCars;
    context.defaultCarColor = DefaultCarColor;
    context.improvementValues = improvementValues;
    context.displaySession = DisplaySessionInfo;
    // The tick rate and both thresholds come from the live session, even when the display session
    // copied above is a different one.
    context.liveTicksPerMs = LiveSessionInfo.TicksPerMs;
    context.warningThreshold = LiveSessionInfo.WarningThreshold;
    context.alertThreshold = LiveSessionInfo.AlertThreshold;
    context.fuelCapacity = FuelCapacity;
    context.referenceLapTime = ReferenceLap.LapTime;
    context.track = Track;
    context.displayCompetitors = *DisplayCompetitors;
    context.liveCompetitors = LiveCompetitors;
    context.displayOrder = *DisplayOrder;
    context.resultsOrder = ResultsOrder;
    context.classLeaders = ClassLeaders;
    context.heatMap = HeatMap;
    // Must follow both list copies, because the indexes store positions in exactly these lists.
    context.indexCars();
    return context;
}

void ResultsPaintContext::indexCars()
{
    indexByNumber(m_displayIndex, displayCompetitors);
    indexByNumber(m_liveIndex, liveCompetitors);
}

const TCompetitorInfo *ResultsPaintContext::displayCar(const QString &number) const
{
    const auto found = m_displayIndex.constFind(number);
    // Cars without a number are indexed under the empty string, so the extra test keeps an empty
    // search from returning one of them.
    return found == m_displayIndex.constEnd() || number.isEmpty() ? nullptr : &displayCompetitors[*found];
}

// Searches the live list through its own index; a position from the display index may belong to
// another car here.
const TCompetitorInfo *ResultsPaintContext::liveCar(const QString &number) const
{
    const auto found = m_liveIndex.constFind(number);
    return found == m_liveIndex.constEnd() || number.isEmpty() ? nullptr : &liveCompetitors[*found];
}
