#pragma once

#include "LapChartFixture.h"
#include "windows/graphs/GapAnalysis.h"

#include <algorithm>

// A race of cars whose lap times a test gives in milliseconds: each lap ends at the running sum of the
// times, 13:00 plus that in the day, green and timed unless the test changes it; then the lap order table
// and the running order as the display pass leaves them.
class GapChartFixture : public LapChartFixture
{
protected:
    // A car on track with those laps; `down` laps behind the leader at each of them.
    TCompetitorInfo &racer(const QString &number, const QList<qint64> &lapMs, int down = 0)
    {
        TCompetitorInfo &car = addCar(number);
        car.CarNumber = number;
        TLapTimesArray laps;
        laps.setLength(lapMs.size() + 1);
        qint64 elapsed = 0;
        for (int n = 1; n <= lapMs.size(); ++n) {
            TLapTimes &lap = laps[n];
            elapsed += lapMs[n - 1] * LiveSessionInfo.TicksPerMs;
            lap.Lap = n;
            lap.LapTime = lapMs[n - 1] * LiveSessionInfo.TicksPerMs;
            lap.ElapsedTime = elapsed;
            lap.TOD = StartOfDayMs * LiveSessionInfo.TicksPerMs + elapsed;
            lap.LeaderLap = n + down;
            lap.LapStatus = QStringLiteral("T");
            lap.TrackStatus = QStringLiteral("G");
        }
        car.LapList = laps;
        car.Laps = int(lapMs.size());
        car.ElapsedTime = elapsed;
        car.TOD = StartOfDayMs * LiveSessionInfo.TicksPerMs + elapsed;
        car.LapTime = lapMs.isEmpty() ? 0 : lapMs.last() * LiveSessionInfo.TicksPerMs;
        car.GreenAverageLapTime = lapMs.isEmpty() ? 0 : qint32(car.LapTime);
        return car;
    }

    // The lap order table (row j: the cars by their time at the end of lap j) and the running order (most
    // laps, then least time).
    static void finishRace()
    {
        int rows = 0;
        for (const TCompetitorInfo &car : std::as_const(LiveCompetitors))
            rows = std::max(rows, car.Laps + 1);
        LapOrderTable.setLength(rows);
        for (int j = 0; j < rows; ++j) {
            QList<const TCompetitorInfo *> cars;
            for (const TCompetitorInfo &car : std::as_const(LiveCompetitors)) {
                if (j >= 1 && j <= car.Laps)
                    cars.append(&car);
            }
            std::stable_sort(cars.begin(), cars.end(), [j](const auto *a, const auto *b) {
                return a->LapList[j].ElapsedTime < b->LapList[j].ElapsedTime;
            });
            DynArray<TLapInfo> row;
            row.append(TLapInfo{});
            for (const TCompetitorInfo *car : cars) {
                TLapInfo info;
                info.Number = car->Number;
                info.TrackStatus = car->LapList[j].TrackStatus;
                info.LapStatus = car->LapList[j].LapStatus;
                info.ElapsedTime = qint32(car->LapList[j].ElapsedTime);
                row.append(info);
            }
            LapOrderTable[j] = row;
        }
        QList<int> order;
        for (int i = 0; i < LiveCompetitors.size(); ++i)
            order.append(i);
        std::stable_sort(order.begin(), order.end(), [](int a, int b) {
            const TCompetitorInfo &x = LiveCompetitors[a];
            const TCompetitorInfo &y = LiveCompetitors[b];
            return x.Laps != y.Laps ? x.Laps > y.Laps : x.ElapsedTime < y.ElapsedTime;
        });
        ResultsOrder.setLength(1);
        for (int index : order) {
            TScoreboard slot;
            slot.Number = LiveCompetitors[index].Number;
            slot.Index = index;
            ResultsOrder.append(slot);
        }
        if (!order.isEmpty())
            LiveSessionInfo.LeaderNumber = LiveCompetitors[order.first()].Number;
    }

    // The gap analysis of the cars given, its work values kept.
    void gapChart(const QStringList &cars)
    {
        window.CarList = cars;
        GraphBuild step{window, window.chart};
        BuildGapAnalysis(step);
        window.chart.truncateSeries(step.counter);
        counter = step.counter;
        work = step.gap;
    }

    // The series titled so, or an empty one.
    const ChartSeries &titled(const QString &title) const
    {
        static const ChartSeries none;
        for (const ChartSeries &s : window.chart.allSeries()) {
            if (s.title == title)
                return s;
        }
        return none;
    }

    static QList<qint64> laps(int count, qint64 ms) { return QList<qint64>(count, ms); }

    GapWork work;
};
