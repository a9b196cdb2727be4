/*
 * Feeds JSON records of the bridge to the session records and checks what they do to cars,
 * crossing lists and tables. A crossing gets from its loop id through the Loop table to a track
 * line; if line and run fit, it updates the car and enters that line's list by elapsed time,
 * otherwise only rows are written. A handler in client.FOnLineCrossing takes the crossings over,
 * which MainWindowCrossings uses to test the main window's path. Car and crossing times are in
 * ten-thousandths of a second, so 30.0 s is 300000.
 */
#include "SessionRecordsFixture.h"
#include "session/CompetitorRegistry.h"
#include "session/CrossingSteps.h"

using namespace Qt::StringLiterals;

namespace {

// An oval with a start/finish line, one more track line and the pit lane's own start/finish line; the
// bridge's loops 1 to 3 are these lines.
class CrossingRecords : public SessionRecordsTest
{
protected:
    CrossingRecords()
    {
        const char *names[] = {"SF", "T1", "SFP"};
        Track.TimeLines.setLength(3);
        // Loop ids count from 1 and line indexes from 0, so loop 2 is T1 at index 1. The name in
        // the Loop row is what ties the two together.
        for (int i = 0; i < 3; ++i) {
            Track.TimeLines[i].Name = QString::fromLatin1(names[i]);
            Track.TimeLines[i].TrackLine = Track.TimeLines[i].Name;
            bridgeTable("Loop").insert({{"Id", i + 1}, {"Name", Track.TimeLines[i].Name}});
        }
        Track.TimeLines[2].Pit = true;
        // The pit line is a line of its own but names SF as its track line, so a crossing of loop
        // 3 puts the car at track index 0.
        Track.TimeLines[2].TrackLine = u"SF"_s;
        Track.ControlLineIndex = 0;
        Track.PitControlLineIndex = 2;
        LiveSessionInfo.RunType = u"R"_s;
        client.state().activeRunId = ActiveRun;
    }

    // A crossing of car `car` at loop `loop` in lap `lapCount` (the helper counts from 0), `seconds` into the
    // session and stamped as many seconds after 1970.
    void cross(const QString &car, int loop, double seconds, int lapCount = 0, const QString &extra = {},
               qint64 runId = ActiveRun)
    {
        // Each call takes a new id, so the records count as separate crossings. 12.5 seconds give
        // the elapsed time "12.500" and 125000000 ticks. `extra` follows the lap count directly
        // and so has to begin with a comma.
        SessionRecordsTest::run(u"LineCrossing"_s,
                                QStringLiteral("{\"Id\":%1,\"RunId\":%2,\"CarNo\":\"%3\",\"LoopId\":%4,"
                                               "\"ElapsedTime\":\"%5\",\"LineCrossingTimeTicks\":%6,"
                                               "\"LapCount\":%7%8}")
                                    .arg(++m_id)
                                    .arg(runId)
                                    .arg(car)
                                    .arg(loop)
                                    .arg(QString::number(seconds, 'f', 3))
                                    .arg(qint64(seconds * 10000000))
                                    .arg(lapCount)
                                    .arg(extra));
    }
    qint64 logRows() { return session.table(u"LineCrossingLog").count(); }
    QStringList listAt(int line)
    {
        QStringList cars;
        if (!TimelineCrossings.isValidIndex(line))
            return cars;
        // Entries run from 1 to LastCrossing, so the loop must not start at 0.
        const TLineCrossings &l = TimelineCrossings[line];
        for (int i = 1; i <= l.LastCrossing; ++i)
            cars.append(l.Crossings[i].Number);
        return cars;
    }

    QList<TCrossingInfo> sent;
    int m_id = 0;
};

} // namespace

TEST_F(CrossingRecords, ACrossingOfTheFollowedRunMovesItsCar)
{
    // Replaces the fixture's records with an object that has a hook, so it must come before the
    // first crossing.
    records = std::make_unique<BridgeSessionRecords>(
        client, &session, BridgeSessionRecords::Hooks{.crossingSent = [this](const TCrossingInfo &crossing) {
            sent.append(crossing);
        }});
    cross(u"12"_s, 2, 30.0, 0, u",\"LineCrossingType\":7,\"TrackState\":1"_s);
    ASSERT_NE(car(u"12"_s), nullptr);
    const TCompetitorInfo &c = *car(u"12"_s);
    EXPECT_EQ(c.CrossingLap, 1) << "lap count 0 is lap 1";
    EXPECT_EQ(c.Status, u"Active");
    EXPECT_EQ(c.Telemetry.LastLine, u"T1");
    EXPECT_EQ(c.LastLineTime, 300000);
    ASSERT_GE(c.LapList.size(), 2);
    // LapList goes by lap and Crossings by line index, so this is T1 in lap 1. Type 7 gives source
    // U and track state 1 gives status Y.
    EXPECT_EQ(c.LapList[1].Crossings[1].Source, u"U");
    EXPECT_EQ(c.LapList[1].Crossings[1].TrackStatus, u"Y");
    EXPECT_EQ(listAt(1), QStringList{u"12"_s});
    EXPECT_EQ(TimelineCrossings[1].LastCrossing, 1);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].TimeLine, u"T1");
    EXPECT_EQ(logRows(), 1);
    EXPECT_EQ(bridgeRow("LineCrossing", u"Id", {1}).value("FlagState").toInt(), 1) << "TrackState fills it";
}

TEST_F(CrossingRecords, AnUnknownLoopOrAnotherRunWritesTheRowsOnly)
{
    // No Loop row has id 9, and the second crossing belongs to another run. Each still leaves a
    // row in both tables, the first with an empty line name.
    cross(u"12"_s, 9, 30.0);
    cross(u"14"_s, 1, 30.0, 0, {}, ActiveRun + 1);
    EXPECT_TRUE(LiveCompetitors.isEmpty());
    EXPECT_EQ(rows(bridgeTable("LineCrossing")), 2);
    EXPECT_EQ(logRows(), 2);
    DbTable log = session.table(u"LineCrossingLog");
    EXPECT_EQ(log.read(log.locate(u"Number", {u"12"_s})).value("TimeLine").toString(), QString());
}

TEST_F(CrossingRecords, ALateCrossingIsStoredUnderItsOwnLineAndLeavesTheCarAlone)
{
    cross(u"12"_s, 2, 30.0);
    run(u"LineCrossing"_s, u"{\"Id\":50,\"RunId\":7,\"CarNo\":\"12\",\"LoopId\":1,\"ElapsedTime\":\"20.000\","
                           "\"LineCrossingTimeTicks\":300000000,\"LapCount\":0}"_s); // the same stamp
    const TCompetitorInfo &c = *car(u"12"_s);
    EXPECT_EQ(c.Telemetry.LastLine, u"T1");
    EXPECT_EQ(c.LapStartTime, 0) << "the late start/finish crossing set no lap start";
    EXPECT_EQ(c.LapList[1].Crossings[0].ElapsedTime, 200000);
    EXPECT_EQ(listAt(0), QStringList{u"12"_s});
}

TEST_F(CrossingRecords, TheStartFinishLinesOfTrackAndPitLaneStartTheLap)
{
    cross(u"12"_s, 1, 40.0);
    EXPECT_EQ(car(u"12"_s)->LapStartTime, 400000);
    cross(u"12"_s, 3, 80.0, 1);
    EXPECT_EQ(car(u"12"_s)->LapStartTime, 800000);
    EXPECT_EQ(car(u"12"_s)->Telemetry.TrackTimeLineIndex, 0) << "the pit line's track line";
}

TEST_F(CrossingRecords, APitLaneCrossingSetsInPitUnlessTheRaceIsOver)
{
    cross(u"12"_s, 3, 40.0);
    EXPECT_EQ(car(u"12"_s)->Status, u"In Pit");
    cross(u"12"_s, 1, 80.0, 1);
    EXPECT_EQ(car(u"12"_s)->Status, u"Active");
    // Under K in a race a pit crossing leaves the status alone; with run type P the same flag no
    // longer prevents In Pit. The crossing before this brought the car back to Active, without
    // which the next check could not tell the difference.
    LiveSessionInfo.TrackStatus = u"K"_s;
    cross(u"12"_s, 3, 120.0, 2);
    EXPECT_EQ(car(u"12"_s)->Status, u"Active");
    LiveSessionInfo.RunType = u"P"_s;
    cross(u"12"_s, 3, 160.0, 3);
    EXPECT_EQ(car(u"12"_s)->Status, u"In Pit");
}

TEST_F(CrossingRecords, InARaceACrossingPlacedBeforeCarsAheadAtTheLineBeforeCountsTheirLapsPassed)
{
    // Cars 5 and 6 crossed the start/finish line before 12, then T1 after it.
    cross(u"5"_s, 1, 10.0);
    cross(u"6"_s, 1, 11.0);
    cross(u"12"_s, 1, 12.0);
    // Car 12 reports last but with 30.0, so it is placed before 31.0 and 32.0. Both other cars had
    // been ahead of it at the line before, at 10.0 and 11.0 against 12.0, so each counts one pass.
    cross(u"5"_s, 2, 31.0);
    cross(u"6"_s, 2, 32.0);
    cross(u"12"_s, 2, 30.0);
    EXPECT_EQ(listAt(1), (QStringList{u"12"_s, u"5"_s, u"6"_s}));
    EXPECT_EQ(car(u"5"_s)->LapList[1].TimesPassed, 1);
    EXPECT_EQ(car(u"6"_s)->LapList[1].TimesPassed, 1);
    EXPECT_EQ(car(u"12"_s)->LapList[1].TimesPassed, 0);
}

TEST_F(CrossingRecords, OutsideARaceNoPassIsCounted)
{
    // The crossings are still sorted by elapsed time in run type Q; only the counting of passes
    // stops.
    LiveSessionInfo.RunType = u"Q"_s;
    cross(u"5"_s, 1, 10.0);
    cross(u"12"_s, 1, 12.0);
    cross(u"5"_s, 2, 31.0);
    cross(u"12"_s, 2, 30.0);
    EXPECT_EQ(listAt(1), (QStringList{u"12"_s, u"5"_s}));
    EXPECT_EQ(car(u"5"_s)->LapList[1].TimesPassed, 0);
}

TEST_F(CrossingRecords, EqualElapsedTimesKeepArrivalOrder)
{
    cross(u"5"_s, 1, 10.0);
    cross(u"6"_s, 1, 10.0);
    // 9.0 goes to the front, while car 6 stays behind car 5, which came earlier with the same
    // 10.0.
    cross(u"7"_s, 1, 9.0);
    EXPECT_EQ(listAt(0), (QStringList{u"7"_s, u"5"_s, u"6"_s}));
}

TEST_F(CrossingRecords, AHugeLapDropsTheRecord)
{
    cross(u"12"_s, 1, 10.0, 2000000000);
    EXPECT_TRUE(LiveCompetitors.isEmpty());
    EXPECT_EQ(linesContaining(errorLines(), u"LineCrossing record (dropped)"_s).size(), 1);
}

TEST_F(CrossingRecords, AnotherHandlerTakesOverTheCrossings)
{
    QStringList taken;
    // The handler replaces the normal processing and does not add to it: it gets the crossing, and
    // no car is made.
    client.FOnLineCrossing = [&](const TCrossingInfo &crossing) { taken.append(crossing.Number); };
    cross(u"12"_s, 1, 10.0);
    EXPECT_EQ(taken, QStringList{u"12"_s});
    EXPECT_TRUE(LiveCompetitors.isEmpty());
}

TEST_F(CrossingRecords, PitStopsConvertTheirTwoUnits)
{
    FindCompetitor(u"12"_s, -1, true);
    // PitStopTime comes in hundredths of a second and is multiplied by 100, so 1234 becomes
    // 123400, while PitLaneTime is in ten-thousandths already and stays as it is. The second
    // record has no Id and adds no stop.
    run(u"PitStop"_s, u"{\"Id\":1,\"RunId\":7,\"CarNo\":\"12\",\"PitStopTime\":1234,\"PitLaneTime\":283456,"
                      "\"Lap\":30}"_s);
    run(u"PitStop"_s, u"{\"RunId\":7,\"CarNo\":\"12\",\"Lap\":31}"_s);
    ASSERT_EQ(car(u"12"_s)->PitStopList.size(), 1);
    EXPECT_EQ(car(u"12"_s)->PitStopList[0].StopTime, 123400);
    EXPECT_EQ(car(u"12"_s)->PitStopList[0].SectionTime, 283456);
    EXPECT_EQ(bridgeRow("PitStop", u"Id", {1}).value("PitStopTime").toLongLong(), 123400);
}

// The main window's handler, as it takes the crossings over at its activation.
class MainWindowCrossings : public CrossingRecords
{
protected:
    MainWindowCrossings()
    {
        client.FOnLineCrossing = [](const TCrossingInfo &crossing) { StoreAndApplyCrossing(crossing); };
    }
};

TEST_F(MainWindowCrossings, AnOlderCrossingIsStoredAndLeavesTheCarAlone)
{
    cross(u"12"_s, 2, 30.0);
    cross(u"12"_s, 1, 20.0);
    const TCompetitorInfo &c = *car(u"12"_s);
    EXPECT_EQ(c.Telemetry.LastLine, u"T1");
    EXPECT_EQ(c.LapList[1].Crossings[0].ElapsedTime, 200000);
    EXPECT_EQ(listAt(0), QStringList{u"12"_s});
    EXPECT_EQ(c.CrossingLap, 0) << "the main window's handler leaves the current lap alone";
}

TEST_F(MainWindowCrossings, APitLineCrossingUnderTheChequeredFlagFinishesTheCar)
{
    cross(u"12"_s, 1, 20.0);
    LiveSessionInfo.TrackStatus = u"K"_s;
    cross(u"12"_s, 3, 60.0, 1);
    EXPECT_TRUE(car(u"12"_s)->Finished);
    EXPECT_EQ(car(u"12"_s)->Status, u"Active");
    EXPECT_EQ(car(u"12"_s)->Telemetry.TrackTimeLineIndex, 0) << "the pit line's track line";
    EXPECT_EQ(car(u"12"_s)->LapStartTime, 600000);
}

TEST_F(MainWindowCrossings, EqualElapsedTimesKeepArrivalOrderAndPassesCountInARace)
{
    cross(u"5"_s, 1, 10.0);
    cross(u"12"_s, 1, 12.0);
    cross(u"6"_s, 1, 12.0);
    EXPECT_EQ(listAt(0), (QStringList{u"5"_s, u"12"_s, u"6"_s}));
    // Car 5 led at the start/finish line, 10.0 against 12.0, but is behind at T1, 31.0 against
    // 30.0, which makes one pass.
    cross(u"5"_s, 2, 31.0);
    cross(u"12"_s, 2, 30.0);
    EXPECT_EQ(listAt(1), (QStringList{u"12"_s, u"5"_s}));
    EXPECT_EQ(car(u"5"_s)->LapList[1].TimesPassed, 1);
}

TEST_F(CrossingRecords, NumbersBeyondEveryRangeDropOrClampTheirRecordAndNeverOverflow)
{
    FindCompetitor(u"12"_s, -1, true);
    // 1e300 fits no integer type, and 2147483647 is the largest 32-bit int, so adding the 1 that
    // turns a lap count into a lap would overflow. 9e18 and -9e18 each fit 64 bits, but their
    // difference of 1.8e19 does not. Signed overflow is undefined in C++, so a range check has to
    // come before the arithmetic.
    const Record records[] = {
        {u"Results"_s, u"{\"Id\":1,\"RunId\":7,\"CarNo\":\"12\",\"LapsLed\":1e300,\"TotalTime\":-1e300,"
                       "\"BestLap\":{\"Time\":-1e300},\"PitStops\":{\"Total\":1e300}}"_s},
        {u"Results"_s, u"{\"Id\":2,\"RunId\":7,\"CarNo\":\"12\",\"Laps\":2147483647,\"Rank\":-2147483648}"_s},
        {u"Lap"_s, u"{\"Id\":1,\"RunId\":7,\"CarNo\":\"12\",\"LapCount\":3,\"LapTime\":-1e300,"
                   "\"ElapsedTime\":\"99999999999999999999:00\",\"EntryTime\":1e300}"_s},
        {u"LineCrossing"_s,
         u"{\"Id\":1,\"RunId\":7,\"CarNo\":\"12\",\"LoopId\":1,\"LapCount\":2147483647}"_s},
        {u"LineCrossing"_s, u"{\"Id\":2,\"RunId\":7,\"CarNo\":\"12\",\"LoopId\":1,"
                            "\"LineCrossingTimeTicks\":9.2e18,\"LiveGap\":{\"Ahead\":-1e300}}"_s},
        {u"SectionTime"_s, u"{\"Id\":1,\"RunId\":7,\"CarNo\":\"12\",\"LapCount\":2147483647}"_s},
        {u"SectionTime"_s, u"{\"Id\":2,\"RunId\":7,\"CarNo\":\"12\",\"ExitTime\":9e18,\"Time\":-9e18}"_s},
        {u"PitStop"_s, u"{\"Id\":1e300,\"CarNo\":\"12\",\"PitStopTime\":1e300,\"PitLaneTime\":-1e300}"_s},
        {u"HeartBeat"_s, u"{\"TimeOfDay\":1e300}"_s},
        {u"Flag"_s, u"{\"Id\":\"f\",\"RunId\":7,\"FlagState\":1e300}"_s},
        {u"EngineMileage"_s, u"{\"Id\":1e300,\"Miles\":1e300}"_s},
    };
    for (const Record &r : records) {
        SCOPED_TRACE(qPrintable(r.json));
        run(r.type, r.json);
    }
    // Laps matches the 3 of the Lap record, so the 2147483647 sent in Results has not got through,
    // nor has the lap list grown to such a size.
    EXPECT_EQ(car(u"12"_s)->Laps, 3);
    EXPECT_EQ(car(u"12"_s)->LapList.size(), 7);
}
