#include "common/DataFolder.h"
#include "input/InputBuffer.h"
#include "input/InputPass.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/DockManager.h"
#include "mainwindow/TfrmMain.h"
#include "platform/ScriptedDialogs.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "storage/SessionDatabase.h"
#include "support/EnduranceSession.h"
#include "support/SessionSettingsIn.h"

#include <QTemporaryDir>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>

// The whole main road on the 24-hour, 60-car road race of the window benchmarks: the feed decoded with
// logging by the main window's own input pass, and the main window's display pass (results grid, live
// sections and best splits, painted) at hours 1, 6, 12 and 24, each figure beside its goal.
namespace {

using Clock = std::chrono::steady_clock;

// Lines handed to the input buffer at once, as a busy feed fills it between two input ticks.
constexpr int LinesPerPass = 500;
constexpr std::array<int, 4> MeasuredHours{1, 6, 12, 24};
// Display passes timed at each hour; the first of them, which builds what the next ones reuse, is not.
constexpr int TimedPasses = 10;

constexpr double SpeedGoal = 300;     // times real time on the wall clock at low load, at least
constexpr double MemoryGoalMb = 1200; // peak of the replay, at most
constexpr double PassGoalUs = 20000;  // one display pass, at most
constexpr double GrowthGoal = 1.5;    // a pass over the pass at hour 1, at most

double seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// CPU seconds the process has run, on every thread (a session's close compresses its snapshot on all
// cores): steadier than the wall clock on a busy machine.
double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

const char *verdict(bool met)
{
    return met ? "met" : "MISSED";
}

// Puts the program's folders back when the scope ends.
struct FoldersIn
{
    explicit FoldersIn(const QString &folder)
    {
        DataFolder = folder + u'/';
        SettingsFileBase = DataFolder + QStringLiteral("Pellumo");
        LogPath = DataFolder + QStringLiteral("Logfiles/");
        DatabasePath = DataFolder + QStringLiteral("Databases/");
    }
    ~FoldersIn()
    {
        DataFolder = m_dataFolder;
        SettingsFileBase = m_settingsFileBase;
        LogPath = m_logPath;
        DatabasePath = m_databasePath;
    }
    FoldersIn(const FoldersIn &) = delete;
    FoldersIn &operator=(const FoldersIn &) = delete;

private:
    QString m_dataFolder = DataFolder;
    QString m_settingsFileBase = SettingsFileBase;
    QString m_logPath = LogPath;
    QString m_databasePath = DatabasePath;
};

// The main window as a race shows it: the results grid, and the Live Sections page with its best splits
// below it, in a window of a usual size on the offscreen screen. Questions get the cautious answer.
class MainRoadWindow
{
public:
    MainRoadWindow()
        : m_scope(m_dialogs)
    {
        window.resize(1600, 1000);
        window.show();
        window.dockManager().showMainPages();
    }

    // Microseconds per display pass after a completed lap (every refresh mark set), painted.
    double passMicroseconds()
    {
        const auto pass = [this] {
            NewLapData = NewFastLap = NewSectionData = true;
            SelectDisplayView();
            window.UpdateDisplays();
            window.repaint();
        };
        pass();
        const auto start = Clock::now();
        for (int i = 0; i < TimedPasses; ++i)
            pass();
        return seconds(start) * 1e6 / TimedPasses;
    }

    ScriptedDialogs m_dialogs;
    DialogsScope m_scope;
    TfrmMain window;
};

// Runs input passes until the buffer holds no whole line; a pass that takes nothing ends it.
void drain(InputPass &pass, InputBuffer &buffer)
{
    for (qsizetype left = buffer.size(); left > 5; left = buffer.size()) {
        pass.run();
        if (buffer.size() == left)
            break;
    }
}

// The replay's speed on the wall clock and on the CPU, and the process's peak memory at its end.
struct ReplayFigures
{
    double speed = 0;
    double cpuSpeed = 0;
    double peakMb = 0;
};

void printGoals(const ReplayFigures &replay, const std::array<double, MeasuredHours.size()> &passUs)
{
    std::printf("\nmain road, 24-hour 60-car road race\n");
    std::printf(
        "  replay with logging   %8.1f x real time (%.1f x on the CPU), peak %.0f MB   goal >= %.0f x, "
        "<= %.0f MB   %s\n",
        replay.speed, replay.cpuSpeed, replay.peakMb, SpeedGoal, MemoryGoalMb,
        verdict(replay.speed >= SpeedGoal && replay.peakMb <= MemoryGoalMb));
    for (std::size_t h = 0; h < MeasuredHours.size(); ++h) {
        const double growth = passUs[h] / passUs[0];
        std::printf("  display pass hour %2d  %8.0f us  %5.2f x hour 1   goal <= %.0f us, <= %.1f x   %s\n",
                    MeasuredHours[h], passUs[h], growth, PassGoalUs, GrowthGoal,
                    verdict(passUs[h] <= PassGoalUs && growth <= GrowthGoal));
    }
    std::fflush(stdout);
}

// The race fed through the main window's input pass in passes of 500 lines with the session database
// logging; at each measured hour the feed waits while display passes are timed. Replay speed is race time
// over the time the input passes took (the simulator making the lines and the display passes left out).
void BM_MainRoad(benchmark::State &state)
{
    const feedsim::SimulationConfig config = EnduranceConfig();
    for (auto _ : state) {
        QTemporaryDir folder;
        const FoldersIn folders(folder.path());
        ResetModelGlobals();
        MainRoadWindow main;
        InputPass &pass = *main.window.inputPass();
        feedsim::FeedSimulator simulator(config);
        feedsim::FeedLine line;
        std::array<double, MeasuredHours.size()> passUs{};
        std::size_t nextHour = 0;
        double decodeSeconds = 0;
        double decodeCpuSeconds = 0;
        qint64 lines = 0;
        bool more = true;
        while (more) {
            QByteArray chunk;
            for (int i = 0; i < LinesPerPass && (more = simulator.next(line)); ++i) {
                chunk.append(line.bytes);
                ++lines;
            }
            const auto start = Clock::now();
            const double cpuStart = cpuSeconds();
            LiveInputBuffer.append(chunk);
            drain(pass, LiveInputBuffer);
            decodeSeconds += seconds(start);
            decodeCpuSeconds += cpuSeconds() - cpuStart;
            const feedsim::SimTime hourMark =
                nextHour < MeasuredHours.size() ? MeasuredHours[nextHour] * 3600 * feedsim::SimTicksPerSecond
                                                : 0;
            if (nextHour < MeasuredHours.size() && (line.time >= hourMark || !more))
                passUs[nextHour++] = main.passMicroseconds();
        }
        const double raceSeconds = config.minutes * 60.0;
        const ReplayFigures replay{raceSeconds / decodeSeconds, raceSeconds / decodeCpuSeconds,
                                   peakMegabytes()};
        state.counters["x real time"] = replay.speed;
        state.counters["x on the CPU"] = replay.cpuSpeed;
        state.counters["peak MB"] = replay.peakMb;
        for (std::size_t h = 0; h < MeasuredHours.size(); ++h)
            state.counters["pass h" + std::to_string(MeasuredHours[h]) + " us"] = passUs[h];
        state.counters["h24/h1"] = passUs.back() / passUs.front();
        state.counters["lines"] = double(lines);
        printGoals(replay, passUs);
    }
    ResetModelGlobals();
}
BENCHMARK(BM_MainRoad)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// The display pass at the end of the kept race, loaded from its snapshots: the hour-24 figure without the
// replay, for profiling the pass on its own.
void BM_DisplayPassAtTheFinish(benchmark::State &state)
{
    QTemporaryDir folder;
    const FoldersIn folders(folder.path());
    SessionDatabase database(SessionSettingsIn(folder.path() + QStringLiteral("/kept")));
    QString error;
    if (!LoadEnduranceSession(database, &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    MainRoadWindow main;
    double passUs = 0;
    for (auto _ : state)
        passUs = main.passMicroseconds();
    state.counters["pass us"] = passUs;
    state.counters["goal us"] = PassGoalUs;
    state.counters["peak MB"] = peakMegabytes();
    database.close();
    ResetModelGlobals();
}
BENCHMARK(BM_DisplayPassAtTheFinish)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
