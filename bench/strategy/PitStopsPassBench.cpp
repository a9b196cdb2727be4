#include "session/CompetitorRegistry.h"
#include "session/DisplayView.h"
#include "session/FuelArithmetic.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "support/EnduranceRace.h"
#include "ui/grid/GridModel.h"
#include "ui/grid/TextMetrics.h"
#include "windows/strategy/DrawListCanvas.h"
#include "windows/strategy/PitStopTexts.h"
#include "windows/strategy/PitStopTitles.h"
#include "windows/strategy/PitStopsPass.h"

#include <QRegion>
#include <benchmark/benchmark.h>
#include <optional>

// The pit windows' refresh on the 24-hour, 60-car race with "Show All Cars" and "Draw All PitStops", at
// hour 1 and hour 24: the table pass with every car's fuel plan, and apart from it the chart drawn from its
// bands on a 1200 x 800 image.
namespace {

constexpr int RowHeight = 16;

struct Race : EnduranceRace
{
    // The display view selected, the grid titled.
    void hourLoaded() override
    {
        LiveSessionInfo.RunType = QStringLiteral("R");
        SelectDisplayView();
        grid.emplace(8, 21);
        grid->setFixedRows(1);
        DrawPitStopTitles(*grid, metrics);
    }

    PitStopsResult pass()
    {
        PitStopsOptions options;
        options.showAllCars = true;
        options.drawAllPitStops = true;
        const PitStopsInputs inputs{*DisplayCompetitors,
                                    *DisplayOrder,
                                    DisplaySessionInfo,
                                    LiveSessionInfo.TicksPerMs,
                                    options,
                                    FollowedCars,
                                    ShowMinutes,
                                    3,
                                    800,
                                    {}};
        return PitStopsPass(inputs, *grid, metrics, texts);
    }

    std::optional<GridModel> grid;
    PitStopTexts texts;
    FixedTextMetrics metrics{7, 13};
};

Race &race()
{
    static Race shared;
    return shared;
}

void BM_PitStopsPass(benchmark::State &state)
{
    if (!race().atHour(state))
        return;
    PitStopsResult result;
    for (auto _ : state)
        result = race().pass();
    state.counters["rows"] = result.bands.size();
    state.counters["columns"] = race().grid->columnCount();
}

// The chart's refresh as the window makes it, on its kept image: before each pass every car but the leader
// completes one more lap, so nearly every band's end moves, and only the pixels around what changed are
// drawn again. The leader's lap, which may lengthen the race's projected distance and so rescale the whole
// chart (drawn whole again), comes once a lap, not at every refresh.
void BM_PitWindowsChartReplay(benchmark::State &state)
{
    if (!race().atHour(state))
        return;
    const QFont font(QStringLiteral("Tahoma"), 8);
    const CachedTextMetrics metrics(font);
    const QSize size(1200, 800);
    DrawListCanvas canvas;
    qsizetype commands = 0;
    double drawn = 0;
    const auto refresh = [&](const PitStopsResult &result) {
        PitWindowsSession session{DisplaySessionInfo,
                                  *DisplayCompetitors,
                                  *DisplayOrder,
                                  TeamCar,
                                  LapOrderTable,
                                  FuelCapacity,
                                  FollowedCars,
                                  IsCautionLap,
                                  [](const QString &number) -> const TCompetitorInfo * {
                                      const qint32 index = FindCompetitor(number);
                                      return DisplayCompetitors.isValidIndex(index)
                                                 ? &DisplayCompetitors[index]
                                                 : nullptr;
                                  }};
        PitWindowsPainter painter(session, PitWindowsOptions{}, PitWindowsColors{}, metrics, size, RowHeight);
        QList<ChartRow> rows;
        for (const PitStopBand &band : result.bands)
            rows.append(ChartRow{band.row, (band.row - 1) * RowHeight, band.row * RowHeight});
        QList<DrawList> groups{painter.BackgroundCommands(rows)};
        commands = groups.front().size();
        for (const PitStopBand &band : result.bands) {
            DrawList &group = groups.emplace_back();
            for (BandElement element : band.elements) {
                element.Y = (band.row - 1) * RowHeight;
                element.h = RowHeight;
                group += painter.BandElementCommands(element);
            }
            commands += group.size();
        }
        const QRegion area = canvas.paint(size, font, std::move(groups));
        drawn = 0;
        for (const QRect &rect : area)
            drawn += double(rect.width()) * rect.height();
    };
    refresh(race().pass());
    for (auto _ : state) {
        state.PauseTiming();
        EnduranceRace::repeatLastLaps();
        const qint32 leader = DisplayOrder->size() > 1 ? (*DisplayOrder)[1].Index : -1;
        for (qint32 index = 0; index < LiveCompetitors.size(); ++index)
            if (index != leader && LiveCompetitors[index].LapList.size() > 2)
                LiveCompetitors[index].Laps += 1;
        const PitStopsResult result = race().pass();
        state.ResumeTiming();
        refresh(result);
    }
    state.counters["commands"] = double(commands);
    state.counters["drawn %"] = 100 * drawn / (size.width() * size.height());
    // The hour's race again for the next benchmark, without the laps added here.
    ForgetLoadedEnduranceHour();
}

} // namespace

BENCHMARK(BM_PitStopsPass)->Apply(EnduranceRace::Hours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PitWindowsChartReplay)
    ->Apply(EnduranceRace::Hours)
    ->Iterations(30)
    ->Unit(benchmark::kMicrosecond);
