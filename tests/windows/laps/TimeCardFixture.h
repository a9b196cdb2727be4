#pragma once

#include "session/ModelGlobals.h"
#include "windows/laps/TimeCardRows.h"

#include <gtest/gtest.h>

// A small live model for time card rows: one tick per millisecond, a 2-mile track of three sections ("S1",
// "S2" and the trap "T1") and the whole lap, and cars whose laps last 90 s plus their lap number in ms.
class TimeCardFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetModelGlobals();
        LiveSessionInfo.TicksPerMs = 1;
        LiveSessionInfo.TrackLength = 2.0;
        LiveSessionInfo.Decimals = 3;
        Track.SectionList.append(section(QStringLiteral("S1"), 1.0, QStringLiteral("S")));
        Track.SectionList.append(section(QStringLiteral("S2"), 0.9, QStringLiteral("S")));
        Track.SectionList.append(section(QStringLiteral("T1"), 0.1, QStringLiteral("T")));
        Track.SectionList.append(section(QStringLiteral("LAP"), 2.0, QStringLiteral("S")));
        Track.Sections = int(Track.SectionList.size());
        MakeTimeCardTable(table, Track);
    }
    void TearDown() override { ResetModelGlobals(); }

    static TSectionData section(const QString &name, double miles, const QString &type)
    {
        TSectionData s;
        s.Name = name;
        s.Length = miles;
        s.Type = type;
        return s;
    }

    // A car with laps 1 to `laps` (entry 0 is no lap): section times 40 s, 45 s and 2 s.
    static TCompetitorInfo &addCar(const QString &number, int laps)
    {
        TCompetitorInfo car;
        car.Number = number;
        car.FirstName = QStringLiteral("Ann");
        car.LastName = QStringLiteral("Driver");
        car.TeamName = QStringLiteral("Team ") + number;
        LiveCompetitors.append(car);
        TCompetitorInfo &added = LiveCompetitors[LiveCompetitors.size() - 1];
        added.LapList.setLength(1);
        for (int lap = 1; lap <= laps; ++lap)
            addLap(added);
        return added;
    }

    static TLapTimes &addLap(TCompetitorInfo &car)
    {
        TLapTimes lap;
        lap.Lap = int(car.LapList.size());
        lap.LapTime = 90000 + lap.Lap;
        lap.ElapsedTime = 100000 * lap.Lap;
        lap.LapStatus = QStringLiteral("T");
        lap.TrackStatus = QStringLiteral("G");
        lap.Rank = 1;
        lap.Sections.setLength(4);
        lap.Sections[0].SectionTime = 40000;
        lap.Sections[1].SectionTime = 45000;
        lap.Sections[2].SectionTime = 2000;
        lap.Sections[3].SectionTime = lap.LapTime;
        car.LapList.append(lap);
        car.Laps = lap.Lap;
        return car.LapList[car.LapList.size() - 1];
    }

    TimeCardWrite write(const QString &car, TimeCardPass pass = TimeCardPass::Everything)
    {
        const TimeCardFields fields(table, Track);
        return WriteModelRows(table, fields, car, options, pass, progress[car]);
    }

    // The row of a car's lap, found as a refresh finds it; -1 when there is none.
    int rowOf(const QString &car, double elapsedSeconds) const
    {
        return table.locate(table.fieldIndexes(u"Car;ElapsedTime"), {car, elapsedSeconds});
    }
    QVariant value(int row, const char *field) const
    {
        return table.value(row, table.fieldIndex(QString::fromLatin1(field)));
    }
    QVariant value(const QString &car, double elapsedSeconds, const char *field) const
    {
        return value(rowOf(car, elapsedSeconds), field);
    }

    ResultTable table;
    TimeCardOptions options;
    QHash<QString, TimeCardProgress> progress;
};
