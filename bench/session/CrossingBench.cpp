/*
 * Times the handling of a single line crossing on the global race model. The model is reset and
 * filled with lines, sections and cars, then run through 200 laps untimed, so that the timed
 * crossings meet long lap lists. Each crossing takes the same path: its time is computed from car,
 * lap and line, stored in the car, and then worked on by ProcessLineCrossing and
 * UpdateProjectedCrossing.
 */
#include "session/LineCrossing.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/ProjectedCrossing.h"
#include "session/TrackSettings.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int CarCount = 40;
constexpr int LapCount = 200;
constexpr int64_t LapTime = 90000;
const char *const Lines[] = {"SF", "T1", "T2", "T3"};
constexpr int LineCount = 4;

void addSection(const QString &name, const QString &start, const QString &end, const QString &type)
{
    TSectionData section;
    section.Name = name;
    section.Start = start;
    section.End = end;
    section.Type = type;
    Track.SectionList.append(section);
}

// Stores the car's crossing of line `line` at `elapsed` as the line-crossing handler does.
void store(TCompetitorInfo &car, int line, int64_t elapsed)
{
    if (line == 0) {
        car.Laps = car.CrossingLap;
        ++car.CrossingLap;
        car.LapStartTime = elapsed;
    }
    // Grows ten laps at a time: a list of 10 entries reached by lap 10 becomes 20 long and lasts
    // through lap 19. The reference to the lap is taken only afterwards, as resizing may move the
    // entries.
    if (car.LapList.size() <= car.CrossingLap)
        car.LapList.setLength(car.CrossingLap + 10);
    TLapTimes &lap = car.LapList[car.CrossingLap];
    if (lap.Crossings.size() < Track.TimeLines.size())
        lap.Crossings.setLength(Track.TimeLines.size());
    TCrossingInfo &crossing = lap.Crossings[line];
    crossing.Number = car.Number;
    crossing.ElapsedTime = elapsed;
    crossing.TOD = LiveSessionInfo.StartTime + elapsed;
    crossing.TrackStatus = QStringLiteral("G");
    crossing.CrossingStatus = QStringLiteral("T");
    crossing.Lap = car.CrossingLap;
    crossing.TimeLine = Track.TimeLines[line].Name;
    car.Telemetry.LastTimeLineIndex = line;
    car.Telemetry.LastLine = crossing.TimeLine;
    car.Telemetry.LastCrossingTime = int32_t(elapsed);
    car.LastLineTime = elapsed;
}

// A race after 200 laps of 40 cars over four lines, run through the crossing routines.
void buildRace()
{
    ResetModelGlobals();
    ResetTrackSettings();
    WriteToDatabase = false;
    LiveSessionInfo.TicksPerMs = 1;
    LiveSessionInfo.RunType = QStringLiteral("R");
    LiveSessionInfo.TrackStatus = QStringLiteral("G");
    LiveSessionInfo.StartTime = 36000000;
    LiveSessionInfo.ElapsedSeconds = 1;
    for (int t = 0; t < LineCount; ++t) {
        TTimeLine line;
        line.Name = QString::fromLatin1(Lines[t]);
        Track.TimeLines.append(line);
        // The modulo closes the circuit: the last section, S4, runs from T3 back to SF.
        addSection(QStringLiteral("S%1").arg(t + 1), line.Name, QString::fromLatin1(Lines[(t + 1) % LineCount]),
                   QStringLiteral("S"));
    }
    Track.ControlLine = QStringLiteral("SF");
    Track.ControlLineIndex = 0;
    for (int i = 0; i < CarCount; ++i) {
        TCompetitorInfo car = NewCompetitorInfo(QString::number(i + 1), -1, -1, 0);
        car.Status = QStringLiteral("Active");
        LiveCompetitors.append(car);
    }
    // Positions count from 1, so the list is one longer than the field: ResultsOrder[1] points to
    // car index 0, whose Rank is 1.
    ResultsOrder.setLength(CarCount + 1);
    for (int i = 0; i < CarCount; ++i) {
        ResultsOrder[i + 1].Index = i;
        LiveCompetitors[i].Rank = i + 1;
    }
}

int64_t crossingTime(int car, int lap, int line)
{
    return 1000 + car * 300 + int64_t(lap) * (LapTime + car * 20) + line * (LapTime / LineCount);
}

void crossAll(int lap, int line)
{
    for (int i = 0; i < CarCount; ++i) {
        TCompetitorInfo &car = LiveCompetitors[i];
        // Storing comes first, because the two routines are given the car but not the crossing
        // time.
        store(car, line, crossingTime(i, lap, line));
        ProcessLineCrossing(car, false);
        UpdateProjectedCrossing(car, 0);
    }
}

// One crossing of one car through both routines, on a model 200 laps into the race.
void BM_LineCrossing(benchmark::State &state)
{
    buildRace();
    for (int lap = 0; lap < LapCount; ++lap) {
        for (int line = 0; line < LineCount; ++line)
            crossAll(lap, line);
    }
    int lap = LapCount;
    int line = 0;
    int car = 0;
    for (auto _ : state) {
        TCompetitorInfo &c = LiveCompetitors[car];
        store(c, line, crossingTime(car, lap, line));
        ProcessLineCrossing(c, false);
        UpdateProjectedCrossing(c, 0);
        // All cars cross one line before the next line is taken, and the lap advances after the
        // last line. This continues the order of the untimed laps, so each car's times keep
        // rising.
        if (++car == CarCount) {
            car = 0;
            if (++line == LineCount) {
                line = 0;
                ++lap;
            }
        }
    }
    state.SetItemsProcessed(state.iterations());
    ResetModelGlobals();
}
BENCHMARK(BM_LineCrossing)->Unit(benchmark::kMicrosecond);

} // namespace
