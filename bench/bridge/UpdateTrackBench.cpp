/*
 * Times a track build from database rows in two situations: into an emptied global model, and over
 * a model that already matches the rows. A fixture fills a temporary bridge database with one run
 * and its linked track rows, and both benchmarks call the same build through it. The build's
 * boolean result tells whether a track was installed, so each benchmark also checks that it is
 * measuring the intended path.
 */
#include "bridge/BridgeDatabase.h"
#include "bridge/BridgeState.h"
#include "bridge/BridgeTrackBuild.h"
#include "feed/TrackDefinitionServices.h"
#include "session/ModelGlobals.h"
#include "storage/DbTable.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// The track build at each "TrackInfo Complete.": a 30-loop layout with 40 sections (30 along the racing
// line's sequence, 10 logical), built into an empty model and built again unchanged.

namespace {

constexpr int Loops = 30;
constexpr int LogicalSections = 10;

struct Layout
{
    Layout()
    {
        bridge.CreateBridgeTables();
        DbConnection &db = bridge.displayOdranDB();
        // The rows form a chain by Id: run 1 leads to event 2 and solution 3, and both of those to
        // track 4. The Ids used further down must keep to it.
        db.table(u"Run").insert({{"Id", 1}, {"EventId", 2}, {"TrackSolutionId", 3}});
        db.table(u"Event").insert({{"Id", 2}, {"TrackId", 4}});
        db.table(u"TrackSolution")
            .insert({{"Id", 3}, {"TrackId", 4}, {"Length", 3.0}, {"LapCounter", "[100]"}});
        QString order = QStringLiteral("{");
        for (int i = 0; i < Loops; ++i) {
            db.table(u"Loop").insert({{"Id", 100 + i},
                                      {"Name", QStringLiteral("L%1").arg(i)},
                                      {"DistanceFromSF", 3.0 * i / Loops},
                                      {"Order", i},
                                      {"TrackID", 4}});
            // The modulo closes the circuit: loop 129, the last one, exits into loop 100.
            const int exit = 100 + (i + 1) % Loops;
            db.table(u"Segment")
                .insert({{"Id", 200 + i}, {"TrackId", 4}, {"EntryLoopId", 100 + i}, {"ExitLoopId", exit}});
            db.table(u"Section")
                .insert({{"Id", 300 + i},
                         {"TrackSolutionId", 3},
                         {"Name", QStringLiteral("S%1").arg(i)},
                         {"EntryLoopId", 100 + i},
                         {"ExitLoopId", exit},
                         {"Length", 0.1},
                         {"Order", i},
                         {"UseSpeed", false},
                         {"TrackID", 4}});
            // Builds one JSON object from segment Id to position, {"200": 0,"201": 1, and so on to
            // "229": 29}; the last entry brings the closing brace instead of a comma.
            order += QStringLiteral("\"%1\": %2%3").arg(200 + i).arg(i).arg(i + 1 < Loops ? u"," : u"}");
        }
        // Each of these spans three loops, hence 0.3 against 0.1 for a plain section. Exits reach
        // 112 at most, so no wrap is needed, and Order goes on from 30 to 39.
        for (int i = 0; i < LogicalSections; ++i)
            db.table(u"Section")
                .insert({{"Id", 400 + i},
                         {"TrackSolutionId", 3},
                         {"Name", QStringLiteral("X%1").arg(i)},
                         {"EntryLoopId", 100 + i},
                         {"ExitLoopId", 100 + i + 3},
                         {"Length", 0.3},
                         {"Order", Loops + i},
                         {"UseSpeed", i % 2 == 0},
                         {"TrackID", 4}});
        db.table(u"Sequence")
            .insert({{"Id", 1},
                     {"TrackSolutionId", 3},
                     {"Name", "Track"},
                     {"SegmentOrder", order},
                     {"TrackID", 4}});
        state.activeRunId = 1;
    }
    bool update() { return UpdateTrack(bridge.displayOdranDB(), state, true, services); }

    // Declared before the database, so it exists when the database takes its path and is removed
    // only after the database is destroyed.
    QTemporaryDir dir;
    BridgeDatabase bridge{dir.path(), QDate(2026, 5, 4)};
    BridgeState state;
    TrackDefinitionServices services;
};

void BM_UpdateTrackNew(benchmark::State &state)
{
    Layout layout;
    for (auto _ : state) {
        // Without this reset every pass after the first would meet a finished track and take the
        // unchanged path. The reset is part of the measured time.
        Track = TTrackData{};
        if (!layout.update())
            state.SkipWithError("the track was not built");
    }
}
BENCHMARK(BM_UpdateTrackNew)->Unit(benchmark::kMicrosecond);

void BM_UpdateTrackUnchanged(benchmark::State &state)
{
    Layout layout;
    // Track is global and may still hold what another benchmark left in it.
    Track = TTrackData{};
    // The first call builds the track and the second already runs over the built one, both outside
    // the timed loop.
    layout.update();
    layout.update();
    for (auto _ : state)
        if (layout.update())
            state.SkipWithError("an unchanged track was installed again");
}
BENCHMARK(BM_UpdateTrackUnchanged)->Unit(benchmark::kMicrosecond);

} // namespace
