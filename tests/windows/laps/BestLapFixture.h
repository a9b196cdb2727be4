#pragma once

#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "windows/laps/BestLapAnalysis.h"

#include <gtest/gtest.h>
#include <initializer_list>

// A live model for the best lap analysis at one tick per millisecond: a track of two standard sections
// ("S1", "S2", half a mile each), a speed trap ("T1", a tenth of a mile) and a pit custom section ("CP1"),
// and cars with laps whose section times are given.
class BestLapFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetModelGlobals();
        LiveSessionInfo.TicksPerMs = 1;
        LiveSessionInfo.RunType = QStringLiteral("P");
        struct Section
        {
            const char *name, *type;
            double length;
        };
        for (const Section &s : {Section{"S1", "S", 0.5}, Section{"S2", "S", 0.5}, Section{"T1", "T", 0.1},
                                 Section{"CP1", "CP", 0.2}}) {
            TSectionData section;
            section.Name = QString::fromLatin1(s.name);
            section.Type = QString::fromLatin1(s.type);
            section.Length = s.length;
            Track.SectionList.append(section);
        }
        Track.Sections = int(Track.SectionList.size());
        Track.SSections = 2;
        SelectDisplayView();
    }
    void TearDown() override { ResetModelGlobals(); }

    struct Lap
    {
        qint64 s1 = 0, s2 = 0, t1 = 0; // 0: no time in that section
        int pushToPass = 0;            // uses remaining at the lap's end
    };

    // A selected car placed `rank` with these laps (lap 1 first); its fast lap is the fastest, the earliest
    // of equal times, and its best lap without tow the same.
    static TCompetitorInfo &addCar(const QString &number, int rank, std::initializer_list<Lap> laps)
    {
        TCompetitorInfo car;
        car.Number = car.CarNumber = number;
        car.Rank = rank;
        car.Selected = true;
        car.Driver = QStringLiteral(" Driver ") + number;
        car.LapList.setLength(1);
        for (const Lap &l : laps) {
            TLapTimes lap;
            lap.Lap = int(car.LapList.size());
            lap.LapTime = l.s1 + l.s2;
            lap.PushToPass = l.pushToPass;
            lap.ElapsedTime = car.LapList[car.LapList.size() - 1].ElapsedTime + lap.LapTime;
            lap.TOD = lap.ElapsedTime + 1000;
            for (qint64 time : {l.s1, l.s2, l.t1, qint64(0)}) {
                TSectionTimes entry;
                entry.SectionTime = time;
                lap.Sections.append(entry);
            }
            car.LapList.append(lap);
            car.Laps = lap.Lap;
            if (car.FastLap == 0 || lap.LapTime < car.FastTime) {
                car.FastLap = lap.Lap;
                car.FastTime = lap.LapTime;
            }
        }
        car.LapTime = car.LapList[car.LapList.size() - 1].LapTime;
        car.FastLapTimes = car.LapList[car.FastLap];
        car.BestNonTowLap = car.FastLap;
        car.BestNonTowLapTimes = car.FastLapTimes;
        LiveCompetitors.append(car);
        if (rank > 0) {
            if (ResultsOrder.size() <= rank)
                ResultsOrder.setLength(rank + 1);
            ResultsOrder[rank].Index = int(LiveCompetitors.size() - 1);
            ResultsOrder[rank].Number = number;
        }
        return LiveCompetitors[LiveCompetitors.size() - 1];
    }

    LapAnalysisOutcome compute(BestLapAnalysis::Refresh kind = BestLapAnalysis::Refill,
                               BestLapLogReader *reader = nullptr)
    {
        return analysis.compute(options, kind, reader);
    }

    int rowOf(const QString &number) const
    {
        const ResultTable &t = analysis.table();
        const int no = t.fieldIndex(u"No");
        for (int row = 0; row < t.rowCount(); ++row)
            if (t.text(row, no).trimmed() == number)
                return row;
        return -1;
    }
    QVariant value(const QString &number, const char *field) const
    {
        return analysis.table().value(rowOf(number), analysis.table().fieldIndex(QString::fromLatin1(field)));
    }

    BestLapAnalysis analysis;
    BestLapOptions options;
};
