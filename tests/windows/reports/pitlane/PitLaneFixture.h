#pragma once

#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/TrackSettings.h"
#include "windows/reports/pitlane/PitLaneMonitorModel.h"

#include <QStringList>
#include <gtest/gtest.h>

// A race on a track of "SF", "PI" (pit in) and "PO" (pit out), one tick per millisecond, the session
// started on a day at 10:00; cars are added with their pit-lane passages and placed in the order lists.
class PitLaneTest : public ::testing::Test
{
protected:
    static constexpr double Start = 46000.0 + 10.0 / 24.0;

    void SetUp() override
    {
        ResetModelGlobals();
        ResetTrackSettings();
        LiveSessionInfo.RunType = QStringLiteral("R");
        LiveSessionInfo.TrackStatus = QStringLiteral("G");
        LiveSessionInfo.TicksPerMs = 1;
        LiveSessionInfo.Decimals = 3;
        LiveSessionInfo.StartDateTime = Start;
        for (const char *name : {"SF", "PI", "PO"}) {
            TTimeLine line;
            line.Name = line.TrackLine = QString::fromLatin1(name);
            Track.TimeLines.append(line);
        }
        PitInTimeline = QStringLiteral("PI");
        PitOutTimeline = QStringLiteral("PO");
        PitLaneOrder = {TScoreboard{{}, -1, 0}};
        ResultsOrder = {TScoreboard{{}, -1, 0}};
    }
    void TearDown() override
    {
        ResetTrackSettings();
        ResetModelGlobals();
    }

    // The date-time `seconds` after the session start.
    static double stamp(double seconds) { return Start + seconds / 86400.0; }

    // A car at the rank; with `inSeconds` > 0 a passage entered then (by stamp), left at `outSeconds` > 0.
    static TCompetitorInfo &addCar(const QString &number, qint32 rank, double inSeconds = 0,
                                   double outSeconds = 0)
    {
        TCompetitorInfo car;
        car.Number = number;
        car.Rank = rank;
        car.Laps = 10;
        car.Status = outSeconds > 0 || inSeconds <= 0 ? QStringLiteral("Active") : QStringLiteral("IN PIT");
        car.Telemetry.LastLine =
            outSeconds > 0 || inSeconds <= 0 ? QStringLiteral("SF") : QStringLiteral("PI");
        car.Telemetry.LastLineTrackStatus = QStringLiteral("G");
        if (inSeconds > 0) {
            TSectionTimes passage;
            passage.StartTime = qint64(inSeconds * 1000);
            passage.StartStamp = stamp(inSeconds);
            if (outSeconds > 0) {
                passage.ElapsedTime = qint64(outSeconds * 1000);
                passage.EndStamp = stamp(outSeconds);
            }
            car.PitStopList.append(passage);
        }
        LiveCompetitors.append(car);
        return LiveCompetitors.last();
    }
    // The car came into the pit lane again in lap `lap` of its lap list, under `flag`, `seconds` into the
    // session, after a stop on lap `stopLap`: as after the chequered flag, no passage records it.
    static void enterUnrecorded(TCompetitorInfo &car, int stopLap, int lap, double seconds,
                                const QString &flag)
    {
        car.PitStopList.last().Lap = stopLap;
        car.Status = QStringLiteral("IN PIT");
        car.LapList.setLength(lap + 1);
        DynArray<TCrossingInfo> &crossings = car.LapList[lap].Crossings;
        crossings.setLength(Track.TimeLines.size());
        TCrossingInfo &pitIn = crossings[1];
        pitIn.ElapsedTime = qint64(seconds * 1000);
        pitIn.TimeStamp = stamp(seconds);
        pitIn.TrackStatus = flag;
    }
    static void inPitLane(const QString &number) { PitLaneOrder.append(slotOf(number)); }
    static void inResults(const QString &number) { ResultsOrder.append(slotOf(number)); }
    static TScoreboard slotOf(const QString &number)
    {
        for (qsizetype i = 0; i < LiveCompetitors.size(); ++i)
            if (LiveCompetitors[i].Number == number)
                return TScoreboard{number, qint32(i), 0};
        return TScoreboard{number, -1, 0};
    }
    static QStringList numbers(const TPitLaneArray &list)
    {
        QStringList cars;
        for (qsizetype slot = 1; slot < list.size(); ++slot)
            cars << list[slot].Number;
        return cars;
    }
    // A lap entry of LapDetails with one crossing list "SF" of the cars in crossing order.
    static void crossings(const QStringList &cars, const QString &crossingStatus = QStringLiteral("T"))
    {
        TLineCrossings list;
        list.TimeLine = QStringLiteral("SF");
        for (const QString &car : cars) {
            TCrossingInfo crossing;
            crossing.Number = car;
            crossing.Lap = 4;
            crossing.ElapsedTime = 60000 + list.Crossings.size() * 1000;
            crossing.GapOnTrack = 1500;
            crossing.CrossingStatus = crossingStatus;
            list.Crossings.append(crossing);
        }
        list.LastCrossing = qint32(list.Crossings.size()) - 1;
        list.Crossings.setLength(list.Crossings.size() + 3); // spare room, as the line chart keeps
        TLapDetails lap;
        lap.LineCrossings.append(list);
        LapDetails.append(lap);
    }
};
