#include "interchange/LapTimesExport.h"
#include "interchange/LiveLapValues.h"
#include "interchange/window/TfrmExcelInterface.h"
#include "platform/ScriptedDialogs.h"
#include "session/ModelGlobals.h"
#include "support/EnduranceHours.h"
#include "support/EnduranceRace.h"
#include "support/FakeSpreadsheetBackend.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <chrono>

namespace {

// The car with the most laps of the race.
int longestCar()
{
    int best = 0;
    for (int i = 1; i < LiveCompetitors.size(); ++i)
        if (LiveCompetitors[i].LapList.size() > LiveCompetitors[best].LapList.size())
            best = i;
    return best;
}

// The lap-time rows' side of the window: every car of the race listed and ticked, into the fake.
class RowsTarget : public LapTimesTarget
{
public:
    RowsTarget()
    {
        fake.connect();
        book = fake.addOpenWorkbook(QStringLiteral("Live.ods"), {QStringLiteral("Laps")});
        for (const TCompetitorInfo &car : LiveCompetitors) {
            rows.AddCarToList(car.Number, int(Track.SectionList.size()));
            rows.row(rows.size() - 1).enabled = true;
            rows.row(rows.size() - 1).sheet = QStringLiteral("Laps");
        }
    }
    SpreadsheetBackend &backend() override { return fake; }
    std::optional<SpreadsheetBackend::Workbook> liveWorkbook() override { return book; }
    QStringList liveSheetNames() override { return {QStringLiteral("Laps")}; }
    LapTimeRows &lapTimeRows() override { return rows; }
    LapTimeFormat lapTimeFormat() override
    {
        return {LiveSessionInfo.TicksPerMs, LiveSessionInfo.Decimals, true};
    }
    void setCaption(const QString &) override {}

    FakeSpreadsheetBackend fake;
    std::optional<SpreadsheetBackend::Workbook> book;
    LapTimeRows rows;
};

// "Refresh" of every car from lap 1, into the fake, at the end of hour 24 and then, the race cut back, of
// hour 1: milliseconds per Refresh, and microseconds per lap written at hour 24.
void BM_RefreshLapTimes(benchmark::State &state)
{
    EnduranceRace race;
    if (!race.ready(state))
        return;
    RowsTarget target;
    const auto refresh = [&target] {
        for (int i = 0; i < target.rows.size(); ++i)
            target.rows.row(i).LastLapUpdated = 0;
        target.fake.clearCalls();
        const auto start = std::chrono::steady_clock::now();
        SlicedRun::runToEnd(*RefreshLapTimesJob(target));
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    qint64 laps = 0;
    for (const TCompetitorInfo &car : LiveCompetitors)
        laps += car.LapList.size() - 1;
    double hour24 = 0;
    for (auto _ : state)
        hour24 += refresh();
    CutLiveRaceAtHour(1);
    double hourOne = 0;
    for (qint64 i = 0; i < state.iterations(); ++i)
        hourOne += refresh();
    const double n = double(state.iterations());
    SetHourCounters(state, "ms", hourOne / n, hour24 / n);
    state.counters["h24 us/lap"] = laps > 0 ? hour24 / n * 1e3 / double(laps) : 0;
    state.counters["rows"] = double(target.rows.size());
}
BENCHMARK(BM_RefreshLapTimes)->Unit(benchmark::kMillisecond)->Iterations(3);

// One lap's live values for the car with the most laps, By Class off (0) and on (1): µs per lap.
void BM_LiveLapValues(benchmark::State &state)
{
    EnduranceRace race;
    if (!race.ready(state))
        return;
    const TCompetitorInfo &car = LiveCompetitors[longestCar()];
    const LiveLapModel model = LiveLapModel::live();
    LiveLapOptions options;
    options.byClass = state.range(0) != 0;
    int lap = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LiveLapValues(car, lap, model, options));
        lap = lap + 1 < car.LapList.size() ? lap + 1 : 1;
    }
}
BENCHMARK(BM_LiveLapValues)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// "Update All Laps" of the car with the most laps into the fake, through the window: ms per run.
void BM_UpdateAllLaps(benchmark::State &state)
{
    EnduranceRace race;
    if (!race.ready(state))
        return;
    ScriptedDialogs dialogs;
    const DialogsScope scope(dialogs);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Live.ods"));
    QFile(path).open(QIODevice::WriteOnly);
    FakeSpreadsheetBackend fake;
    fake.addOpenWorkbook(QStringLiteral("Live.ods"), {QStringLiteral("Live")});
    TfrmExcelInterface window(fake);
    window.findChild<QLineEdit *>(QStringLiteral("edtLiveWorkbook"))->setText(path);
    window.LoadWorkbook(TfrmExcelInterface::Side::Live);
    window.findChild<QComboBox *>(QStringLiteral("cbxLapSheet"))->setEditText(QStringLiteral("Live"));
    window.ApplySheettoAllTeams();
    window.findChild<QLineEdit *>(QStringLiteral("edtCarNo"))->setText(LiveCompetitors[longestCar()].Number);
    for (auto _ : state) {
        fake.clearCalls();
        window.UpdateAllLaps(true);
        while (window.isRefreshing())
            QCoreApplication::processEvents();
    }
    state.counters["laps"] = double(LiveCompetitors[longestCar()].LapList.size() - 1);
}
BENCHMARK(BM_UpdateAllLaps)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
