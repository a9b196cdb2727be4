/*
 * Gives the crossing tests a known track, a running session and a new database, and drives cars
 * over the timelines. SetUp fills the model's globals and points its table globals at row stores
 * owned by the fixture; TearDown takes those pointers away again. store() only writes a crossing
 * into the car, cross() also runs the model on it, and lap() strings two such crossings together.
 * Because the state is global, tests built on this fixture cannot run side by side in one process.
 */
#pragma once

#include "StorageTestSupport.h"
#include "session/CrossingRows.h"
#include "session/LineCrossing.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/ProjectedCrossing.h"
#include "session/SectionBests.h"
#include "session/Stints.h"
#include "session/TrackSettings.h"
#include "storage/DbCrossingRows.h"
#include "storage/DbCursor.h"
#include "storage/DbStintRows.h"

#include <memory>

// A small track against a fresh session database: S1 from SF to T1, S2 from T1 back to SF, the pit lane L2
// from PIN to POUT, and the pit control line SFP. Crossings are stored as the line-crossing handler stores
// them (in lap CrossingLap at the timeline's index, the car's line state set), then the model runs both
// crossing routines. The session started at 10:00, one tick per millisecond.
class CrossingTest : public StorageTest
{
protected:
    // With one tick per millisecond, elapsed times are plain milliseconds, so 40 * Second is
    // 40000; Day is 24 * 3600 * 1000.
    static constexpr int64_t Second = 1000;
    static constexpr int64_t Day = 86400000;
    // The values are used as indexes into Track.TimeLines and into a lap's Crossings, so their
    // order has to match the list of names in SetUp.
    enum Line { SF, T1, PIN, POUT, SFP };

    void SetUp() override
    {
        // The resets come first so that nothing left in the globals by an earlier test mixes with
        // the values set below.
        ResetModelGlobals();
        ResetTrackSettings();
        LiveSessionInfo.SessionCode = QStringLiteral("R1");
        LiveSessionInfo.RunType = QStringLiteral("R");
        LiveSessionInfo.TicksPerMs = 1;
        // The start is held twice and both have to agree: 36000000 ms after midnight here, and
        // 10/24 of a day in the date below.
        LiveSessionInfo.StartTime = 10 * 3600 * Second;
        LiveSessionInfo.StartDateTime = 46000.0 + 10.0 / 24.0;
        LiveSessionInfo.ElapsedSeconds = 1;
        LiveSessionInfo.TrackStatus = QStringLiteral("G");
        // The order of the calls fixes the section indexes the tests rely on: S1 is 0, S2 is 1 and
        // L2 is 2.
        addSection(QStringLiteral("S1"), QStringLiteral("SF"), QStringLiteral("T1"), QStringLiteral("S"));
        addSection(QStringLiteral("S2"), QStringLiteral("T1"), QStringLiteral("SF"), QStringLiteral("S"));
        addSection(QStringLiteral("L2"), QStringLiteral("PIN"), QStringLiteral("POUT"), QStringLiteral("P"));
        for (const char *name : {"SF", "T1", "PIN", "POUT", "SFP"}) {
            TTimeLine line;
            line.Name = QString::fromLatin1(name);
            line.LapDistance = line.Name == u"T1" ? 1000 : 0;
            // The first letter decides, so PIN and POUT are pit lines, while SFP starts with S and
            // is stored as an ordinary track line.
            line.Pit = line.Name.startsWith(u'P');
            Track.TimeLines.append(line);
        }
        Track.ControlLine = QStringLiteral("SF");
        Track.ControlLineIndex = SF;
        Track.PitControlLine = QStringLiteral("SFP");
        Track.PitControlLineIndex = SFP;
        PitLaneSectionName = QStringLiteral("L2");
        PitInTimeline = QStringLiteral("PIN");
        PitOutTimeline = QStringLiteral("POUT");

        m_db = std::make_unique<SessionDatabase>(settings());
        // A failed assertion in SetUp keeps the test body from running, so no test starts without
        // its database.
        ASSERT_TRUE(m_db->OpenSessionDatabase(QStringLiteral("crossings.abs"), true));
        m_sectionRows = std::make_unique<DbSectionLogRows>(m_db->connection());
        m_crossingLog = std::make_unique<DbCrossingLogStore>(m_db->connection());
        m_stintRows = std::make_unique<DbStintRows>(m_db->connection());
        // The globals merely borrow these objects; the unique_ptr members stay the owners.
        SectionLogTable = m_sectionRows.get();
        LineCrossingLogTable = m_crossingLog.get();
        StintsTable = m_stintRows.get();
    }
    void TearDown() override
    {
        // The row stores are destroyed after TearDown, so the globals are cleared here first and
        // do not point at dead objects.
        SectionLogTable = nullptr;
        LineCrossingLogTable = nullptr;
        StintsTable = nullptr;
        ResetTrackSettings();
        ResetModelGlobals();
    }

    static void addSection(const QString &name, const QString &start, const QString &end, const QString &type)
    {
        TSectionData section;
        section.Name = name;
        section.Start = start;
        section.End = end;
        section.Type = type;
        section.Length = 1;
        Track.SectionList.append(section);
    }

    // The reference points into LiveCompetitors. Treat it as valid only until another car is
    // added, and index the list again after that.
    TCompetitorInfo &addCar(const QString &number)
    {
        LiveCompetitors.append(NewCompetitorInfo(number, -1, -1, 0));
        TCompetitorInfo &car = LiveCompetitors.last();
        car.Status = QStringLiteral("Active");
        car.Driver = QStringLiteral("Driver ") + number;
        car.Laps = 0;
        car.CrossingLap = 0;
        car.ElapsedTime = 0;
        return car;
    }

    // The crossing of `line` at `elapsed`; the control line starts the next lap first.
    TCrossingInfo &store(TCompetitorInfo &car, Line line, int64_t elapsed, const QString &flag = QStringLiteral("G"))
    {
        // The lap number moves on before the slot is chosen, so a control line crossing belongs to
        // the lap it starts. The first one gives Laps 0 and CrossingLap 1, the second Laps 1 and
        // CrossingLap 2.
        if (line == SF) {
            car.Laps = car.CrossingLap;
            ++car.CrossingLap;
            car.LapStartTime = elapsed;
        }
        // The list is grown before a reference to the lap is taken, since growing may move its
        // elements. For CrossingLap 1 a list that is too short becomes 11 long.
        if (car.LapList.size() <= car.CrossingLap)
            car.LapList.setLength(car.CrossingLap + 10);
        TLapTimes &lap = car.LapList[car.CrossingLap];
        // One slot per timeline; lines the car has not crossed keep an empty slot.
        if (lap.Crossings.size() < Track.TimeLines.size())
            lap.Crossings.setLength(Track.TimeLines.size());
        lap.Lap = car.CrossingLap;
        lap.LapStatus = QStringLiteral("T");
        lap.Driver = car.Driver;
        TCrossingInfo &crossing = lap.Crossings[line];
        crossing.Number = car.Number;
        crossing.ElapsedTime = elapsed;
        // The time of day wraps at midnight: 15 hours after 10:00 is 90000000 ms, which leaves
        // 3600000, or 01:00. TimeStamp below counts in days and does not wrap.
        crossing.TOD = (LiveSessionInfo.StartTime + elapsed) % Day;
        crossing.TrackStatus = flag;
        crossing.CrossingStatus = Track.TimeLines[line].Pit ? QStringLiteral("P") : QStringLiteral("T");
        crossing.Lap = car.CrossingLap;
        crossing.TimeLine = Track.TimeLines[line].Name;
        crossing.TimeStamp = LiveSessionInfo.StartDateTime + double(elapsed) / double(Day);
        car.Telemetry.LastTimeLineIndex = line;
        car.Telemetry.LastLine = crossing.TimeLine;
        car.Telemetry.LastCrossingTime = int32_t(elapsed);
        car.LastLineTime = elapsed;
        return crossing;
    }

    void cross(TCompetitorInfo &car, Line line, int64_t elapsed, const QString &flag = QStringLiteral("G"))
    {
        // The crossing has to be in the car first, because both routines get just the car and find
        // the crossing through its state.
        store(car, line, elapsed, flag);
        ProcessLineCrossing(car, false);
        UpdateProjectedCrossing(car, 0);
    }

    // Lap `lap` of the car from start/finish to start/finish over T1.
    void lap(TCompetitorInfo &car, int64_t start, int64_t toT1)
    {
        // The lap is left open: the next crossing of SF, usually from the following call,
        // completes it.
        cross(car, SF, start);
        cross(car, T1, start + toT1);
    }

    QList<DbRow> rows(QStringView table, const QString &number = {})
    {
        QList<DbRow> result;
        DbCursor cursor = m_db->table(table).cursor();
        if (!number.isEmpty())
            cursor.where(u"Number", number);
        // An EXPECT is used because the fatal assertions of the test library need a function that
        // returns void.
        EXPECT_TRUE(cursor.open());
        for (; !cursor.eof(); cursor.next())
            result.append(cursor.row());
        return result;
    }

    // Members are destroyed in reverse order, so the row stores below go before the database whose
    // connection they were built on.
    std::unique_ptr<SessionDatabase> m_db;
    std::unique_ptr<DbSectionLogRows> m_sectionRows;
    std::unique_ptr<DbCrossingLogStore> m_crossingLog;
    std::unique_ptr<DbStintRows> m_stintRows;
};
