#pragma once

#include "session/ModelGlobals.h"
#include "windows/laps/SplitAnalysis.h"

#include <gtest/gtest.h>
#include <initializer_list>

// A live model for the split analysis: a track of two standard sections ("S1", "S2") and a speed trap
// ("T1"), and cars with their best sections, one tick per millisecond.
class SplitAnalysisFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetModelGlobals();
        LiveSessionInfo.TicksPerMs = 1;
        for (const auto &[name, type] : {std::pair{"S1", "S"}, std::pair{"S2", "S"}, std::pair{"T1", "T"}}) {
            TSectionData section;
            section.Name = QString::fromLatin1(name);
            section.Type = QString::fromLatin1(type);
            Track.SectionList.append(section);
        }
        Track.Sections = int(Track.SectionList.size());
    }
    void TearDown() override { ResetModelGlobals(); }

    // A selected car placed `rank` with 10 laps and these best section times (fewer: the rest missing);
    // its optimal lap is the sum of S1 and S2, its fast lap a second slower.
    static TCompetitorInfo &addCar(const QString &number, int rank, std::initializer_list<qint64> sections)
    {
        TCompetitorInfo car;
        car.Number = number;
        car.Rank = rank;
        car.Laps = 10;
        car.Selected = true;
        car.Class = QStringLiteral("GT");
        car.FirstName = QStringLiteral("Ann");
        car.Driver = QStringLiteral("Driver ") + number;
        for (qint64 time : sections) {
            TSectionTimes entry;
            entry.SectionTime = time;
            entry.Lap = 3;
            car.BestSections.Sections.append(entry);
        }
        if (sections.size() >= 2)
            car.BestSections.LapTime = *sections.begin() + *(sections.begin() + 1);
        car.FastLapTimes.LapTime = car.BestSections.LapTime + 1000;
        LiveCompetitors.append(car);
        if (rank > 0) {
            if (ResultsOrder.size() <= rank)
                ResultsOrder.setLength(rank + 1);
            ResultsOrder[rank].Index = int(LiveCompetitors.size() - 1);
            ResultsOrder[rank].Number = number;
        }
        return LiveCompetitors[LiveCompetitors.size() - 1];
    }

    LapAnalysisOutcome compute(SplitAnalysis::Refresh kind = SplitAnalysis::Refill)
    {
        return analysis.compute(options, kind);
    }

    // The row of a car number; -1 when it has none.
    int rowOf(const QString &number) const
    {
        return analysis.table().locate({analysis.table().fieldIndex(u"No")}, {number});
    }
    QVariant value(const QString &number, const char *field) const
    {
        return analysis.table().value(rowOf(number), analysis.table().fieldIndex(QString::fromLatin1(field)));
    }
    // The car numbers the grid lists, in the table's current order.
    QStringList listed() const
    {
        QStringList numbers;
        const int no = analysis.table().fieldIndex(u"No");
        for (int row : analysis.table().viewRows())
            numbers.append(analysis.table().text(row, no));
        return numbers;
    }

    SectionTimeSource source;
    SplitAnalysis analysis{source};
    SplitAnalysisOptions options;
};
