#include "common/DataFolder.h"
#include "input/InputPass.h"
#include "mainwindow/TfrmMain.h"
#include "session/ModelGlobals.h"
#include "support/EnduranceRace.h"
#include "windows/laps/LapWindows.h"
#include "windows/laps/ShowTimeCard.h"
#include "windows/laps/TfrmTimeCard.h"

#include <QAction>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// The main window's time card step of a display pass over the 24-hour, 60-car race: five open cards with
// "Live Update", each of one car, after every car completed one more lap. The work must stay with the new
// laps however long the race has run.
namespace {

constexpr int CardCount = 5;

void BM_DisplayPassWithFiveLiveCards(benchmark::State &state)
{
    QTemporaryDir folder;
    DataFolder = folder.path() + u'/';
    SettingsFileBase = DataFolder + QStringLiteral("bench");
    InstallLapWindows();
    {
        TfrmMain window;
        window.show();
        window.tmrDisplay.stop();
        EnduranceRace race;
        if (!race.ready(state) || !window.inputPass())
            return;
        QStringList cars;
        for (const TCompetitorInfo &car : LiveCompetitors)
            if (cars.size() < CardCount && !car.Number.isEmpty() && car.LapList.size() > 1)
                cars << car.Number;
        for (const QString &car : std::as_const(cars)) {
            TfrmTimeCard *card = ShowTimeCard(window, car);
            if (!card) {
                state.SkipWithError("a time card could not be opened");
                return;
            }
            card->item(QStringLiteral("mnuLiveUpdate"))->trigger();
        }
        QCoreApplication::processEvents();
        int rows = 0;
        for (auto _ : state) {
            state.PauseTiming();
            race.repeatLastLaps();
            window.inputPass()->newLapCars = cars;
            state.ResumeTiming();
            window.DisplayTimeCard(TimeCardSender::DisplayPass);
        }
        for (const QPointer<QWidget> &card : window.windowList(WindowRegistration::ListKind::TimeCards))
            if (auto *timeCard = qobject_cast<TfrmTimeCard *>(card.data()))
                rows += timeCard->tableModel().rowCount();
        state.counters["cards"] = CardCount;
        state.counters["rows shown"] = rows;
        window.freeListWindows(WindowRegistration::ListKind::TimeCards);
    }
    ResetModelGlobals();
    DataFolder.clear();
    SettingsFileBase.clear();
}

} // namespace

BENCHMARK(BM_DisplayPassWithFiveLiveCards)->Iterations(30)->Unit(benchmark::kMicrosecond);
