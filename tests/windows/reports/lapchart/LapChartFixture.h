#pragma once

#include "session/ModelGlobals.h"

#include <gtest/gtest.h>

// A race of cars added by number, one tick per millisecond; laps are written into the cars' lap lists and
// the lap order table as the completed-lap handler and the display pass leave them.
class LapChartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetModelGlobals();
        LiveSessionInfo.SessionCode = QStringLiteral("R1");
        LiveSessionInfo.RunType = QStringLiteral("R");
        LiveSessionInfo.TicksPerMs = 1;
        LiveSessionInfo.Decimals = 3;
    }
    void TearDown() override { ResetModelGlobals(); }

    static void addCar(const QString &number)
    {
        TCompetitorInfo car;
        car.Number = number;
        LiveCompetitors.append(car);
    }

    // Car `index` completed `lap` at `elapsed` ms: its lap record, and its entry at the end of the lap's
    // order list (ResultsOrder's leader is the first car to reach a lap).
    static void complete(int index, int lap, qint64 elapsed, const QString &flag = QStringLiteral("G"),
                         const QString &lapStatus = QStringLiteral("T"), int leaderLap = -1)
    {
        TCompetitorInfo &car = LiveCompetitors[index];
        if (car.LapList.size() <= lap)
            car.LapList.setLength(lap + 1);
        TLapTimes &record = car.LapList[lap];
        record.Lap = lap;
        record.ElapsedTime = elapsed;
        record.LapTime = lap > 0 ? elapsed - car.LapList[lap - 1].ElapsedTime : elapsed;
        record.TrackStatus = flag;
        record.LapStatus = lapStatus;
        record.LeaderLap = leaderLap < 0 ? lap : leaderLap;
        record.Driver = QStringLiteral("Driver ") + car.Number;
        car.Laps = std::max(car.Laps, lap);
        if (LapOrderTable.size() <= lap)
            LapOrderTable.setLength(lap + 1);
        DynArray<TLapInfo> &order = LapOrderTable[lap];
        if (order.isEmpty())
            order.setLength(1);
        TLapInfo entry;
        entry.Number = car.Number;
        entry.TrackStatus = flag;
        entry.LapStatus = lapStatus;
        entry.ElapsedTime = qint32(elapsed);
        order.append(entry);
        record.Rank = qint32(order.size() - 1);
        if (ResultsOrder.size() < 2)
            ResultsOrder.setLength(2);
        if (order.size() == 2 && lap >= LiveCompetitors[std::max(ResultsOrder[1].Index, 0)].Laps) {
            ResultsOrder[1].Index = index;
            ResultsOrder[1].Value = lap;
        }
    }
};
