#include "maps/cars/MapCarsPass.h"
#include "platform/Clock.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "session/TrackStatusLists.h"
#include "storage/SessionDatabase.h"
#include "support/EnduranceSession.h"
#include "support/SessionSettingsIn.h"

#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

const QSize MapSize(1200, 800);

// One refresh of the primary map at the end of the 24-hour race: the cached background copied into the
// buffer, every car's estimate advanced by one timer period and held in track order, every marker decided
// and drawn with its label, and the team car's post-pit window.
void BM_MapRefresh(benchmark::State &state)
{
    QTemporaryDir folder;
    SessionDatabase database(SessionSettingsIn(folder.path() + QStringLiteral("/kept")));
    QString error;
    if (!LoadEnduranceSession(database, &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    SelectDisplayView();
    UpdateTrackStatusLists(false);

    // The lap's outline as an ellipse filling the picture, one point per metre.
    const int metres = std::max(1000, int(Track.TrackLength * 1609.344));
    MapCarsInput input;
    for (int d = 0; d <= metres; ++d) {
        const double a = 2 * M_PI * d / metres;
        input.TrackScreenPoints.append(QPoint(600 + int(560 * std::cos(a)), 400 + int(360 * std::sin(a))));
    }
    for (int d = 0; d < 400; ++d)
        input.PitScreenPoints.append(QPoint(400 + d, 420));
    input.TrackMapPointCount = input.TrackScreenPoints.size();
    input.MapScale = 0.2;
    const FixedTextMetrics carFont;
    input.carFont = &carFont;
    input.checked = [](const QString &name) {
        return name == u"mnuSpacing" || name == u"mnuHighlightSlowCars" || name == u"mnuHighlightTeamCar" ||
               name == u"mnuDisplayPostPitCar" || name == u"mnuLeaderOnTrack" ||
               name == u"mnuDisplayWhenTrackCOLD";
    };
    // The team car is the race leader's, with its post-pit window.
    if (ResultsOrder.size() > 1 && DisplayCompetitors.isValidIndex(ResultsOrder[1].Index))
        TeamCar = DisplayCompetitors[ResultsOrder[1].Index];

    QImage background(MapSize, QImage::Format_ARGB32_Premultiplied);
    background.fill(Qt::black);
    QImage buffer(MapSize, QImage::Format_ARGB32_Premultiplied);
    ManualClock clock;
    int drawn = 0;
    for (auto _ : state) {
        QPainter(&buffer).drawImage(0, 0, background);
        clock.advance(100);
        drawn = DrawMapCars(buffer, input, clock).drawn;
        benchmark::DoNotOptimize(buffer.bits());
    }
    state.counters["cars"] = drawn;
}
BENCHMARK(BM_MapRefresh)->Unit(benchmark::kMicrosecond);

} // namespace
