/*
 * Builds a small session by hand for tests of the lap times matrix, without a feed or a window.
 * Tests add cars, give them laps, make a layout from the options under test and pass it to
 * build(), which updates one matrix kept for the whole test. That matrix remembers earlier builds,
 * so a test that needs a clean start makes its own.
 */
#pragma once

#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "windows/laps/LapTimesMatrix.h"

#include <gtest/gtest.h>

// Cars for the lap times grid: one tick per millisecond, three decimals, a 2-mile track of three sections;
// laps are given by time, status and flag, and end where the car's laps add up to.
class LapTimesFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetModelGlobals();
        LiveSessionInfo.TicksPerMs = 1;
        DisplaySessionInfo.TicksPerMs = 1;
        DisplaySessionInfo.Decimals = 3;
        DisplaySessionInfo.TrackLength = 2.0;
        order.append(TScoreboard{}); // slot 0 holds no car
        order[0].Index = -1;
    }
    void TearDown() override { ResetModelGlobals(); }

    // The car starts with the entry for the start and a slot at the end of the running order. The
    // reference points into the list of cars; tests with several cars go through cars[i] instead.
    TCompetitorInfo &addCar(const QString &number)
    {
        TCompetitorInfo car;
        car.Number = number;
        car.LapList.setLength(1);
        cars.append(car);
        TScoreboard slot;
        slot.Number = number;
        slot.Index = int(cars.size()) - 1;
        order.append(slot);
        return cars[cars.size() - 1];
    }

    // The lap number is the list size before the append, so the first lap becomes 1. The elapsed
    // time adds to the previous entry: 85000 and 84000 give 169000. The first of three sections
    // gets half the time, 45000 of 90000, and the others stay without one. The returned lap can be
    // edited before the next build.
    static TLapTimes &addLap(TCompetitorInfo &car, qint64 time, const char *status = "T",
                             const char *flag = "G")
    {
        TLapTimes lap;
        lap.Lap = int(car.LapList.size());
        lap.LapTime = time;
        lap.ElapsedTime = car.LapList[car.LapList.size() - 1].ElapsedTime + time;
        lap.LapStatus = QString::fromLatin1(status);
        lap.TrackStatus = QString::fromLatin1(flag);
        lap.Sections.setLength(3);
        lap.Sections[0].SectionTime = time / 2;
        lap.Sections[0].TrackStatus = lap.TrackStatus;
        car.LapList.append(lap);
        car.Laps = lap.Lap;
        if (car.FastTime == 0 || (time > 0 && time < car.FastTime))
            car.FastTime = time;
        return car.LapList[car.LapList.size() - 1];
    }

    LapTimesLayout layout(const LapTimesOptions &options = {}) const
    {
        LapTimesLayout made;
        made.options = options;
        made.format.trackLength = 2.0;
        // Needs both the analysis switched on and a section chosen.
        made.format.sectionValid = options.sectionAnalysis && options.selectedSection >= 0;
        made.format.sectionLength = 1.0;
        // A lap of 130000 is therefore slow, one of 100000 is not.
        made.maxLapTime = 120000;
        // The step has a meaning just for rows of time; 100000 ticks are 100 s here.
        made.rowStep = made.timeRows() ? 100000 : 0;
        return made;
    }

    LapTimesMatrix::Outcome build(const LapTimesLayout &made, LapTimesMatrix::AverageBase base = {})
    {
        return matrix.update(cars, order, made, base);
    }

    ArrayOfCompetitors cars;
    TArrayOfScoreboard order;
    LapTimesMatrix matrix;
};
