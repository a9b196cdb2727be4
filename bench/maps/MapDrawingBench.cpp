#include "maps/analysis/MapDrawingPass.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"

#include <benchmark/benchmark.h>
#include <cmath>

namespace {

const QSize FullHd(1920, 1080);

// A 6 km outline (one point per metre, an ellipse filling the picture) with a pit lane, twelve standard
// sections and 40 timelines, on the default display with every label on.
struct BenchMap
{
    BenchMap()
    {
        ResetModelGlobals();
        SelectDisplayView();
        constexpr int Metres = 6000;
        for (int d = 0; d < Metres; ++d) {
            const double a = 2 * M_PI * d / Metres;
            owner.TrackScreenPoints.append(
                QPoint(960 + int(900 * std::cos(a)), 540 + int(500 * std::sin(a))));
        }
        for (int d = 0; d < 400; ++d)
            owner.PitScreenPoints.append(QPoint(700 + d, 560));
        Track.TrackLength = Metres / 1609.344;
        for (int s = 0; s < 12; ++s) {
            TSectionData section;
            section.Name = QStringLiteral("S%1").arg(s + 1);
            section.Type = QStringLiteral("S");
            section.LapDistance = (s + 1) * 500.0;
            section.Length = 500 / 1609.344;
            Track.SectionList.append(section);
        }
        for (int t = 0; t < 40; ++t) {
            TTimeLine line;
            line.Name = line.TrackLine = QStringLiteral("T%1").arg(t);
            line.LapDistance = t * 145.0;
            line.Active = true;
            line.TrackTemp = 30;
            line.TrackTempTime = 1;
            Track.TimeLines.append(line);
        }
        owner.measure = &measure;
        owner.checked = [](const QString &name) {
            return name == u"mnuDisplayTypeDefault" || name == u"mnuSectionLabels" ||
                   name == u"mnuStandardSections" || name == u"mnuTimeLineLabels" ||
                   name == u"mnuTrackTemperatures";
        };
    }

    FontMapTextMeasure measure;
    MapDrawOwner owner;
    MapBackground background;
};

// Every refresh of every map window: the cached background copied into the buffer, which the cars are then
// drawn on (the copy made real by writing into it).
void BM_MapQuickPath(benchmark::State &state)
{
    BenchMap map;
    DrawMap(map.background, map.owner, FullHd);
    for (auto _ : state) {
        DrawMap(map.background, map.owner, FullHd);
        benchmark::DoNotOptimize(map.background.bmpBuffer.bits());
    }
}
BENCHMARK(BM_MapQuickPath)->Unit(benchmark::kMicrosecond);

// A background rebuild of the default display.
void BM_MapRebuild(benchmark::State &state)
{
    BenchMap map;
    for (auto _ : state) {
        map.background.RebuildBackground = true;
        DrawMap(map.background, map.owner, FullHd);
    }
}
BENCHMARK(BM_MapRebuild)->Unit(benchmark::kMicrosecond);

} // namespace
