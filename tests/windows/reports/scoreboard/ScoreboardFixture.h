#pragma once

#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "ui/grid/ResultTable.h"
#include "windows/reports/scoreboard/ScoreboardFields.h"
#include "windows/reports/scoreboard/ScoreboardPass.h"

#include <gtest/gtest.h>

// A small model of cars in the live lists, with a scoreboard table and a pass over it: 1 tick per
// millisecond, 3 decimals, a 2.5-mile track.
class ScoreboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetModelGlobals();
        AddScoreboardFields(m_table);
        m_pass.competitors = &LiveCompetitors;
        m_pass.displayOrder = &ResultsOrder;
        m_pass.bestTimeOrder = &BestTimeOrder;
        m_pass.trackAndPitOrder = &TrackAndPitOrder;
        m_pass.runType = QStringLiteral("R");
        m_pass.length = 2.5;
        m_pass.ticksPerMs = 1;
        m_pass.decimals = 3;
    }
    void TearDown() override { ResetModelGlobals(); }

    // A car at that position with a last and a best lap; placed in the display order at its position.
    TCompetitorInfo &addCar(const QString &number, int position, qint64 fastTime = 80000)
    {
        TCompetitorInfo car;
        car.Number = number;
        car.CarNumber = number;
        car.Rank = position;
        car.PrevRank = position;
        car.Laps = 10;
        car.FastLap = 5;
        car.FastTime = fastTime;
        car.LapTime = fastTime + 1000;
        car.ElapsedTime = 800000 + position;
        car.Status = QStringLiteral("Active");
        car.LastName = QStringLiteral("Driver ") + number;
        LiveCompetitors.append(car);
        const int index = int(LiveCompetitors.size() - 1);
        place(ResultsOrder, position, index);
        IndexCarNumbers(m_pass);
        return LiveCompetitors[index];
    }

    static void place(TArrayOfScoreboard &order, int slot, int index)
    {
        while (order.size() <= slot) {
            TScoreboard empty;
            empty.Index = -1;
            order.append(empty);
        }
        order[slot].Index = index;
        order[slot].Number = LiveCompetitors[index].Number;
    }

    int field(const char *code) const { return m_table.fieldIndex(QString::fromUtf8(code)); }

    // The car numbers in the order the table shows its rows.
    static QStringList numbers(const ResultTable &table)
    {
        QStringList shown;
        const int number = table.fieldIndex(u"Nr");
        for (int row : table.viewRows())
            shown << table.text(row, number).trimmed();
        return shown;
    }

    ResultTable m_table;
    ScoreboardPass m_pass;
};
