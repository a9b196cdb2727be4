/*
 * Times UpdatePasses against a crossing log held in a temporary session database. The setup fills
 * the global model and the log from the same crossingTime() formula, so the times passed to each
 * call match logged rows exactly. The log is reached through the global LineCrossingLogTable,
 * which has to be set before the first call.
 */
#include "session/ModelGlobals.h"
#include "session/Passes.h"
#include "storage/DbCrossingRows.h"
#include "storage/SessionDatabase.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// Passes counted between two crossings of one car against the crossing log of a three-hour race: 40 cars,
// 120 laps of 90 s, four lines (19200 rows). One call per consecutive pair, as the recalculation makes.
namespace {

constexpr int CarCount = 40;
constexpr int LapCount = 120;
const char *const Lines[] = {"SF", "T1", "T2", "T3"};
constexpr int LineCount = 4;

int64_t crossingTime(int car, int lap, int line)
{
    return 1000 + car * 1700 + int64_t(lap) * (90000 + car * 25) + line * 22500;
}

void BM_UpdatePasses(benchmark::State &state)
{
    ResetModelGlobals();
    QTemporaryDir dir;
    SessionDatabase db({dir.path() + QStringLiteral("/Databases"), dir.path(), QStringLiteral("Bench"), false, {}});
    if (!db.OpenSessionDatabase(QStringLiteral("bench.abs"), true)) {
        state.SkipWithError("cannot open the database");
        return;
    }
    LiveSessionInfo.SessionCode = QStringLiteral("R1");
    for (const char *name : Lines) {
        TTimeLine line;
        line.Name = QString::fromLatin1(name);
        Track.TimeLines.append(line);
    }
    {
        DbPass pass(db.connection());
        DbTable log = db.table(u"LineCrossingLog");
        for (int car = 0; car < CarCount; ++car) {
            TCompetitorInfo competitor = NewCompetitorInfo(QString::number(car + 1), -1, -1, 0);
            // The log numbers laps from 1 to 120, so the list needs 121 entries for index 120 to
            // exist.
            competitor.LapList.setLength(LapCount + 1);
            competitor.CrossingLap = LapCount;
            LiveCompetitors.append(competitor);
            for (int lap = 0; lap < LapCount; ++lap) {
                for (int line = 0; line < LineCount; ++line) {
                    log.insert({{"SessionCode", "R1"},
                                {"Number", QString::number(car + 1)},
                                {"TimeLine", QString::fromLatin1(Lines[line])},
                                {"ElapsedTime", qint64(crossingTime(car, lap, line))},
                                {"Lap", lap + 1},
                                {"TrackStatus", "G"}});
                }
            }
        }
    }
    DbCrossingLogStore store(db.connection());
    LineCrossingLogTable = &store;
    int car = 0;
    int step = 1;
    for (auto _ : state) {
        // A step is lap * 4 + line of the later crossing. Step 4 is line SF of lap 1, and its
        // predecessor, step 3, is T3 of lap 0.
        const int lap = step / LineCount;
        const int line = step % LineCount;
        const int prev = (step - 1) % LineCount;
        UpdatePasses(LiveCompetitors[car], int32_t(crossingTime(car, (step - 1) / LineCount, prev)),
                     QString::fromLatin1(Lines[prev]), int32_t(crossingTime(car, lap, line)),
                     QString::fromLatin1(Lines[line]));
        if (++car == CarCount) {
            car = 0;
            // Runs from 1 to 479 and then back to 1; step 0 is left out because it has no earlier
            // crossing.
            step = step % (LapCount * LineCount - 1) + 1;
        }
    }
    // The store is a local object, so the global pointer is cleared before it goes out of scope.
    LineCrossingLogTable = nullptr;
    ResetModelGlobals();
}
BENCHMARK(BM_UpdatePasses)->Unit(benchmark::kMillisecond);

} // namespace
