/*
 * Follows a Lap record from its JSON through DecodeLapRecord to the car's fields, its LapList, its
 * open stint, the SessionLog and the bridge's Lap table. The decoder is tested alone first; the
 * fixture tests then send records for car 12 with lap() and read the results back. JSON lap times
 * are in microseconds and decoded ones in 0.1 ms ticks, so values shrink by a factor of 100 on the
 * way. Storing the row and applying the lap to the car are separate effects, and one can fail
 * without the other.
 */
#include "bridge/BridgeLapRecords.h"

#include "SessionRecordsFixture.h"
#include "bridge/json/TJsonObject.h"
#include "bridge/json/TJsonParser.h"
#include "session/CompetitorRegistry.h"
#include "session/Stints.h"

using namespace Qt::StringLiterals;

namespace {

class LapRecords : public SessionRecordsTest
{
protected:
    // twelve() dereferences the lookup, so the car has to be registered before a test body runs.
    LapRecords() { FindCompetitor(u"12"_s, -1, true); }

    // With the default id, calling twice for the same lap and run resends one record; pass another
    // id for a distinct one. extra must be empty or begin with a comma, as it follows the LapCount
    // number.
    void lap(int number, const QString &extra = {}, qint64 run = ActiveRun, int id = 1)
    {
        SessionRecordsTest::run(u"Lap"_s,
                                QStringLiteral("{\"Id\":%1,\"RunId\":%2,\"CarNo\":\"12\",\"LapCount\":%3%4}")
                                    .arg(id)
                                    .arg(run)
                                    .arg(number)
                                    .arg(extra));
    }
    qint64 logRows() { return session.table(u"SessionLog").count(); }
    TCompetitorInfo &twelve() { return *car(u"12"_s); }
};

// root owns the parsed object and has to live until the decoder returns. The cast is unchecked, so
// json must be an object, not a list or a plain value.
TLapTimes decoded(const QString &json)
{
    TJsonParser parser;
    const JsonPtr root = parser.Parse(json);
    return DecodeLapRecord(static_cast<const TJsonObject &>(*root), 10);
}

} // namespace

TEST(BridgeLapRecord, DecodesTimesAndGapTexts)
{
    struct Case
    {
        const char *name;
        QString json;
        std::function<bool(const TLapTimes &)> holds;
    };
    // Diff fills GapToLeader and Gap fills GapToPrevious. A lap count above zero wins over the
    // time beside it; otherwise 1234000 microseconds become "1.234". The elapsed text 1:02:03.4567
    // is 3723.4567 s, hence 37234567 ticks.
    const Case cases[] = {
        {"a lap time converts to ticks exactly", u"{\"LapTime\":83456700}"_s,
         [](const TLapTimes &l) { return l.LapTime == 834567; }},
        {"a lap time of a day is none", u"{\"LapTime\":864000000}"_s,
         [](const TLapTimes &l) { return l.LapTime == 0; }},
        {"laps behind give laps", u"{\"Diff\":{\"Laps\":2,\"Time\":5}}"_s,
         [](const TLapTimes &l) { return l.GapToLeader == u"2 L"; }},
        {"no laps behind give seconds", u"{\"Gap\":{\"Laps\":0,\"Time\":1234000}}"_s,
         [](const TLapTimes &l) { return l.GapToPrevious == u"1.234"; }},
        {"a pit lap is P, others T", u"{\"Pit\":true}"_s,
         [](const TLapTimes &l) { return l.LapStatus == u"P"; }},
        {"flag state 4 is the chequered flag", u"{\"FlagState\":4,\"TireType\":7}"_s,
         [](const TLapTimes &l) { return l.TrackStatus == u"K" && l.TireType == u"U"; }},
        {"the elapsed time text", u"{\"ElapsedTime\":\"1:02:03.4567\"}"_s,
         [](const TLapTimes &l) { return l.ElapsedTime == 37234567; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.holds(decoded(c.json)));
    }
    // 2000000000 still fits a 32-bit integer, so it is refused by a limit on laps and not by a
    // failed conversion.
    EXPECT_THROW(decoded(u"{\"LapCount\":2000000000}"_s), std::range_error);
    EXPECT_THROW(decoded(u"{\"LapCount\":-1}"_s), std::range_error);
}

TEST_F(LapRecords, ANewLapAdvancesTheCarAndLogsItOnceAResentLapUpdatesOnly)
{
    lap(1, u",\"LapTime\":83456700,\"ElapsedTime\":\"1:23.4567\",\"FlagState\":1"_s);
    EXPECT_EQ(twelve().Laps, 1);
    EXPECT_EQ(twelve().LapTime, 834567);
    EXPECT_EQ(twelve().ElapsedTime, 834567);
    EXPECT_EQ(twelve().LapStatus, u"Y");
    EXPECT_EQ(twelve().CrossingLap, 2);
    EXPECT_EQ(logRows(), 1);
    DbTable log = session.table(u"SessionLog");
    EXPECT_EQ(log.read(log.locate(u"Number", {u"12"_s})).value("LapTime").toLongLong(), 834567);

    // A marker value: the resent lap must not copy the car's present gap into the entry of the old
    // lap.
    twelve().GapOnTrack = 55;
    lap(1, u",\"LapTime\":83000000,\"ElapsedTime\":\"9:00.0\""_s);
    EXPECT_EQ(logRows(), 1);
    EXPECT_EQ(twelve().ElapsedTime, 834567) << "a resent lap keeps the total time";
    EXPECT_EQ(twelve().LapList[1].LapTime, 830000) << "but updates its entry";
    EXPECT_EQ(twelve().LapList[1].GapOnTrack, 0);
}

// The car's open stint counts a lap as soon as the lap arrives, the chequered one too: no later crossing
// of the control line is needed to refresh it.
TEST_F(LapRecords, Issue139TheOpenStintCountsEachLapItReceives)
{
    // Called before the laps arrive, so that they have a stint to be counted in; Stints.last()
    // below needs at least one.
    UpdateStint(twelve());
    lap(1, u",\"LapTime\":90000000,\"FlagState\":1"_s, ActiveRun, 1);
    lap(2, u",\"LapTime\":85000000,\"FlagState\":1"_s, ActiveRun, 2);
    lap(3, u",\"LapTime\":80000000,\"FlagState\":4"_s, ActiveRun, 3);
    const TStint &stint = twelve().Stints.last();
    EXPECT_EQ(stint.GreenLaps + stint.OtherLaps, 3);
    EXPECT_EQ(stint.BestLap, 3);
    EXPECT_DOUBLE_EQ(stint.BestTime, 80.0);
    // Stint times are in seconds, not ticks: (90 + 85 + 80) / 3 = 85.
    EXPECT_DOUBLE_EQ(stint.AverageLap, 85.0);
}

TEST_F(LapRecords, TheLapListGrowsToTwiceTheLapAndAHugeLapIsDroppedBeforeAnythingGrows)
{
    twelve().LapList.setLength(10);
    lap(40);
    // Indexes 0 to 2 * 40 make 81 entries.
    EXPECT_EQ(twelve().LapList.size(), 81);
    // Twice this number no longer fits a 32-bit integer, so the lap must be refused before a new
    // length is worked out. The row count of 1 below is lap 40 alone.
    lap(2000000000);
    EXPECT_EQ(twelve().LapList.size(), 81);
    EXPECT_EQ(rows(bridgeTable("Lap")), 1);
    EXPECT_EQ(linesContaining(errorLines(), u"Lap record (dropped)"_s).size(), 1);
}

TEST_F(LapRecords, AnotherRunsLapStillReachesTheList)
{
    // Unlike a flag of another run, which stays in its table, such a lap is applied to the car's
    // list.
    lap(2, u",\"LapTime\":1000000"_s, ActiveRun + 5);
    EXPECT_EQ(twelve().LapList[2].LapTime, 10000);
}

TEST_F(LapRecords, AFailingLapRowIsLoggedAndTheLapStillApplies)
{
    // 1e12 does not fit a 32-bit integer, so posting the row fails; the car must advance all the
    // same.
    lap(2, u",\"ResultId\":1e12"_s);
    EXPECT_EQ(twelve().Laps, 2);
    EXPECT_EQ(linesContaining(errorLines(), u"*** ERROR Posting Lap (dropped): "_s).size(), 1);
    EXPECT_EQ(rows(bridgeTable("Lap")), 0);
}

TEST_F(LapRecords, ARecordKeepsOneLapRowPerRunCarLapAndId)
{
    lap(2, u",\"LapTime\":1000000"_s);
    // Same run, car, lap and id, so this overwrites the first row; the next call differs in the
    // run and gets a row of its own. The table keeps the JSON's microseconds, not ticks.
    lap(2, u",\"LapTime\":2000000"_s);
    lap(2, u",\"LapTime\":3000000"_s, ActiveRun + 1);
    EXPECT_EQ(rows(bridgeTable("Lap")), 2);
    EXPECT_EQ(bridgeRow("Lap", u"RunId;LapCount", {ActiveRun, 2}).value("LapTime").toLongLong(), 2000000);
}
