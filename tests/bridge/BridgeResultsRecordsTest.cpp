/*
 * Feeds Results records as JSON through the session fixture and checks what they leave in the live
 * cars, the running order, the class leaders, the output servers and the stored row. A record of
 * the active run updates the live side and its row, one of another run only the row. Several tests
 * send the same record id twice, as the second record must then be merged with what the first one
 * left.
 */
#include "SessionRecordsFixture.h"
#include "session/Classes.h"

using namespace Qt::StringLiterals;

namespace {

class ResultsRecords : public SessionRecordsTest
{
protected:
    // extra goes in straight after CarNo, so it is either empty or begins with a comma. The
    // parameter run hides the inherited method of that name, hence the qualified call.
    void results(const QString &carNo, int id, const QString &extra, qint64 run = ActiveRun)
    {
        SessionRecordsTest::run(
            u"Results"_s,
            QStringLiteral("{\"Id\":%1,\"RunId\":%2,\"CarNo\":\"%3\"%4}").arg(id).arg(run).arg(carNo, extra));
    }
};

} // namespace

TEST_F(ResultsRecords, ARecordOfTheFollowedRunRanksItsCarAndReachesTheOutputServers)
{
    results(
        u"12"_s, 1,
        u",\"Rank\":2,\"Laps\":14,\"TotalTime\":123456700,\"Status\":\"Active\",\"Transponder\":[\"4411\"],"
        "\"Driver\":{\"FirstName\":\"Ana\",\"LastName\":\"Ruiz\",\"License\":\"Rookie\"},"
        "\"BestLap\":{\"Time\":83456700,\"Number\":9},\"Telemetry\":{\"TireType\":1}"_s);
    ASSERT_NE(car(u"12"_s), nullptr);
    const TCompetitorInfo &c = *car(u"12"_s);
    // The order is indexed by the rank itself, so rank 2 needs at least three entries. Times lose
    // their last two digits on the way in: 123456700 becomes 1234567. The tire type 1 turns into
    // the letter A on the live car but stays a number in the row.
    EXPECT_EQ(c.Rank, 2);
    EXPECT_EQ(c.Laps, 14);
    EXPECT_EQ(c.ElapsedTime, 1234567);
    EXPECT_EQ(c.FastTime, 834567);
    EXPECT_EQ(c.FastLap, 9);
    EXPECT_EQ(c.TransponderID, 4411);
    EXPECT_TRUE(c.Rookie);
    EXPECT_EQ(c.TireType, u"A");
    ASSERT_GE(ResultsOrder.size(), 3);
    EXPECT_EQ(ResultsOrder[2].Number, u"12");
    EXPECT_EQ(resultsSent, QStringList{u"12"_s});
    EXPECT_EQ(bridgeRow("Results", u"Id", {1}).value("TireType").toInt(), 1);
}

TEST_F(ResultsRecords, ARecordOfAnotherRunWritesItsRowOnly)
{
    results(u"12"_s, 1, u",\"Rank\":1"_s, ActiveRun + 1);
    EXPECT_TRUE(LiveCompetitors.isEmpty());
    EXPECT_TRUE(resultsSent.isEmpty());
    EXPECT_EQ(bridgeRow("Results", u"Id", {1}).value("Rank").toInt(), 1);
}

TEST_F(ResultsRecords, ALapTimeOfADayIsStoredAsZeroAndKeepsTheLiveTime)
{
    results(u"12"_s, 1, u",\"BestLap\":{\"Time\":83456700},\"LastLap\":{\"Time\":83456700}"_s);
    // 86400000 and 90000000 both count as no lap time. The row takes 0 for them, while the live
    // car keeps 834567 from the first record.
    results(u"12"_s, 1, u",\"BestLap\":{\"Time\":86400000},\"LastLap\":{\"Time\":90000000}"_s);
    EXPECT_EQ(car(u"12"_s)->FastTime, 834567);
    EXPECT_EQ(car(u"12"_s)->LapTime, 834567);
    const DbRow row = bridgeRow("Results", u"Id", {1});
    EXPECT_EQ(row.value("BestLapTime").toLongLong(), 0);
    EXPECT_EQ(row.value("LastLapTime").toLongLong(), 0);
}

TEST_F(ResultsRecords, GapTextsFollowLapsBehindTimeAndStatus)
{
    // Every case sends the status In Pit, so the differing results come from the live status set
    // beforehand. 12345600 reads as 12.3456; two laps down in the pit gives one lap and a star.
    struct Case
    {
        const char *name;
        const char *status; // the live status before the record
        QString diff;
        QString gapToLeader;
        int lapsBehind;
    };
    const Case cases[] = {
        {"on the lead lap: seconds with four decimals", "Active", u"{\"Laps\":0,\"Time\":12345600}"_s,
         u"12.3456"_s, 0},
        {"laps down, in the pit, not ahead on time", "In Pit", u"{\"Laps\":2,\"Time\":0}"_s, u"+1L*"_s, 1},
        {"laps down, on track: unchanged", "Active", u"{\"Laps\":2,\"Time\":0}"_s, u"was"_s, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cars of the case before must be gone, or their times and laps would carry over into
        // this one.
        ResetModelGlobals();
        results(u"1"_s, 1, u",\"Rank\":1,\"TotalTime\":900000000"_s);
        results(u"12"_s, 2, u",\"Rank\":2,\"TotalTime\":800000000"_s);
        car(u"12"_s)->Status = QString::fromLatin1(c.status);
        // Neither \"was\" nor 7 can come from the records sent here, so finding them afterwards
        // proves that the fields were left alone.
        car(u"12"_s)->GapToLeader = u"was"_s;
        car(u"12"_s)->LapsBLeader = 7;
        results(u"12"_s, 2, u",\"Status\":\"In Pit\",\"Diff\":"_s + c.diff);
        EXPECT_EQ(car(u"12"_s)->GapToLeader, c.gapToLeader);
        EXPECT_EQ(car(u"12"_s)->LapsBLeader, c.lapsBehind);
        EXPECT_EQ(car(u"12"_s)->Status, QString::fromLatin1(c.status))
            << "In Pit and Active stay the crossings'";
    }
    // Works on car 12 as the last case left it. Unlike In Pit and Active, DNF does replace the
    // live status.
    results(u"12"_s, 2, u",\"Status\":\"DNF\""_s);
    EXPECT_EQ(car(u"12"_s)->Status, u"DNF");
}

TEST_F(ResultsRecords, RanksGrowTheRunningOrderWithinItsBound)
{
    ResultsOrder.setLength(5);
    // Rank 7 needs index 7, so the order grows from 5 to 8 entries. The entries in between belong
    // to no car and carry the index -1.
    results(u"12"_s, 1, u",\"Rank\":7"_s);
    EXPECT_EQ(ResultsOrder.size(), 8);
    EXPECT_EQ(ResultsOrder[7].Number, u"12");
    EXPECT_EQ(ResultsOrder[6].Index, -1);

    // Ranks of zero or below do not touch the order, yet the record is otherwise applied and
    // stored.
    results(u"14"_s, 2, u",\"Rank\":0,\"Laps\":3"_s);
    results(u"15"_s, 3, u",\"Rank\":-3,\"Laps\":4"_s);
    EXPECT_EQ(ResultsOrder.size(), 8);
    EXPECT_EQ(car(u"15"_s)->Laps, 4) << "the rest of the record applies";

    // A rank this high refuses the whole record: no car, no row and one error line. The three rows
    // are those of cars 12, 14 and 15.
    results(u"16"_s, 4, u",\"Rank\":20000"_s);
    EXPECT_EQ(car(u"16"_s), nullptr);
    EXPECT_EQ(ResultsOrder.size(), 8);
    EXPECT_EQ(rows(bridgeTable("Results")), 3);
    EXPECT_EQ(errorLines().size(), 1);
}

TEST_F(ResultsRecords, AnEmptyTransponderListKeepsTheNumber)
{
    results(u"12"_s, 1, u",\"Transponder\":[4411]"_s);
    results(u"12"_s, 1, u",\"Transponder\":[]"_s);
    EXPECT_EQ(car(u"12"_s)->TransponderID, 4411);
}

TEST_F(ResultsRecords, TheRowsDiffColumnsHoldTheGapToTheCarAheadAndItsGapColumnsTheGapToTheLeader)
{
    // The names cross over: the record's Diff fills the row's Gap columns and its Gap the Diff
    // columns. 500000 is stored as 5000 in GapTime, 300000 as 3000 in DiffTime.
    results(u"12"_s, 1, u",\"Diff\":{\"Time\":500000,\"Laps\":1},\"Gap\":{\"Time\":300000,\"Laps\":0}"_s);
    const DbRow row = bridgeRow("Results", u"Id", {1});
    EXPECT_EQ(row.value("GapTime").toLongLong(), 5000);
    EXPECT_EQ(row.value("GapLaps").toInt(), 1);
    EXPECT_EQ(row.value("DiffTime").toLongLong(), 3000);
    EXPECT_EQ(row.value("DiffLaps").toInt(), 0);
}

TEST_F(ResultsRecords, AbsentCountsComeFromTheLiveCar)
{
    results(u"12"_s, 1, u",\"Laps\":14,\"TotalTime\":123456700"_s);
    // This record carries neither laps nor total time, so the row must take 14 and 1234567 from
    // the live car instead of being overwritten with zeros.
    results(u"12"_s, 1, u",\"Rank\":3"_s);
    const DbRow row = bridgeRow("Results", u"Id", {1});
    EXPECT_EQ(row.value("Laps").toInt(), 14);
    EXPECT_EQ(row.value("TotalTime").toLongLong(), 1234567);
    EXPECT_EQ(row.value("LapsSincePit").toInt(), 14);
}

// Each ranked record names the class leaders anew: car 3, the first car the records brought, leads
// neither class once the others are ranked.
TEST_F(ResultsRecords, Issue139RanksNameTheClassLeaders)
{
    const std::pair<const char *, const char *> classes[] = {
        {"3", "GTP"}, {"5", "GTD"}, {"7", "GTP"}, {"9", "GTD"}};
    int id = 0;
    for (const auto &[number, className] : classes) {
        // The records name no class, so it is set on the live car by hand before any rank arrives.
        results(QString::fromLatin1(number), ++id, {});
        car(QString::fromLatin1(number))->ClassNr = FindClass(QString::fromLatin1(className), true);
    }
    const std::pair<const char *, int> ranks[] = {{"3", 2}, {"5", 3}, {"7", 1}, {"9", 4}};
    // The ids start again at 1, so the ranks go to the same four records. In GTP car 7 with rank 1
    // beats car 3 with rank 2; in GTD car 5 with rank 3 beats car 9 with rank 4.
    id = 0;
    for (const auto &[number, rank] : ranks)
        results(QString::fromLatin1(number), ++id, u",\"Rank\":"_s + QString::number(rank));
    // An index outside the list gives \"none\", so a class without a leader fails the comparison
    // rather than reading past the cars.
    const auto leaderOf = [](const char *className) {
        const qint32 index = ClassLeaders[FindClass(QString::fromLatin1(className), false)].LeaderIndex;
        return LiveCompetitors.isValidIndex(index) ? LiveCompetitors[index].Number.toStdString() : "none";
    };
    EXPECT_EQ(leaderOf("GTP"), "7");
    EXPECT_EQ(leaderOf("GTD"), "5");
}
