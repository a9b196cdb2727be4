/*
 * Checks what one Results-Detail row does to a car and to the Session table: parsing gives a
 * record, and applying it sets rank, gaps, status and pit data, copies the best and last laps from
 * the car's lap list and writes the car's single Session row. Tests of the copying fill the lap
 * list by hand, since the laps have to be there before the row comes. Rows with impossible values
 * are dropped and reach neither the model nor the table.
 */
#include "interchange/csvimport/ResultRow.h"

#include "ImportFixture.h"

namespace {

class ResultRowTest : public ImportFixture
{
protected:
    void SetUp() override
    {
        ImportFixture::SetUp();
        // The time of day is the start time plus the elapsed time, so this -1 shows up in the
        // expected values: 3000000 gives 2999999 and 500 gives 499.
        LiveSessionInfo.StartTime = -1;
    }
    // Position,CarNumber,LastName,FirstName,CET,StartPosition,Laps,Difference,GapRace,BestLap,BestLapTime,
    // BestSpeed,AvgSpeed,PitStops,LastPitLap,SincePit,Comment
    void apply(const QString &line)
    {
        ResultRow::apply(ResultRow::parse(line, 1, LiveSessionInfo.TicksPerMs), m_target);
    }
    static QString row(const char *bestLap, const char *bestTime, int position = 2)
    {
        return QStringLiteral("%1,5,Ash,Kim,D/H/F,4,3,+1.2,+0.4,%2,%3,120,118,1,2,1,Running")
            .arg(position)
            .arg(QLatin1String(bestLap), QLatin1String(bestTime));
    }
    // Car 5 with laps 0 to 3: lap n ran n * 100 s, lap 3 in the pit.
    TCompetitorInfo &carWithLaps()
    {
        // The true adds the car if it is missing. The reference is into LiveCompetitors, and the
        // tests that keep it apply rows of car 5 only, so no car is added while they hold it.
        TCompetitorInfo &c = LiveCompetitors[FindCompetitor(QStringLiteral("5"), -1, true)];
        c.LapList.setLength(4);
        for (int lap = 0; lap < 4; ++lap) {
            c.LapList[lap].Lap = lap;
            c.LapList[lap].LapTime = lap * 100000;
            c.LapList[lap].ElapsedTime = lap * 1000000;
            c.LapList[lap].TrackStatus = QStringLiteral("G");
        }
        c.LapList[3].LapStatus = QStringLiteral("P");
        return c;
    }
    DbRow standings()
    {
        const QList<DbRow> all = rows(u"Session");
        EXPECT_EQ(all.size(), 1);
        return all.value(0);
    }
};

} // namespace

TEST_F(ResultRowTest, CopiesBestAndLastLapFromTheLapListAndWritesOneSessionRowPerCar)
{
    TCompetitorInfo &c = carWithLaps();
    // The same car comes twice, with rank 2 and then 1: the second row has to replace the first in
    // the model and in the Session table.
    apply(row("2", "200"));
    apply(row("2", "200", 1));

    EXPECT_EQ(c.Rank, 1);
    EXPECT_EQ(c.StartPosition, 4);
    EXPECT_EQ(c.FastLap, 2);
    EXPECT_EQ(c.FastTime, 200000);
    EXPECT_EQ(c.PrevBestTime, 200000);
    EXPECT_EQ(c.FastLapTimes.LapTime, 200000);
    EXPECT_EQ(c.CarDescription, QStringLiteral("D/H/F"));
    EXPECT_EQ(c.LapTime, 300000);
    EXPECT_EQ(c.ElapsedTime, 3000000);
    EXPECT_EQ(c.LapStatus, QStringLiteral("P"));
    EXPECT_EQ(c.GapToLeader, QStringLiteral("+1.2"));
    // The results system's "Running" is the feed's "Active": the windows show a running car's gaps (Issue
    // 141).
    EXPECT_EQ(c.Status, QStringLiteral("Active"));
    EXPECT_EQ(c.PitStops, 1);
    EXPECT_EQ(c.LastPitLap, 2);

    const DbRow r = standings();
    EXPECT_EQ(r.value(u"SessionCode").toString(), QStringLiteral("R"));
    EXPECT_EQ(r.value(u"Number").toString(), QStringLiteral("5"));
    EXPECT_EQ(r.value(u"Rank").toInt(), 1);
    EXPECT_EQ(r.value(u"Laps").toInt(), 3);
    EXPECT_EQ(r.value(u"ElapsedTime").toLongLong(), 3000000);
    EXPECT_EQ(r.value(u"TOD").toLongLong(), 2999999); // the start time -1 after a Passings report
    EXPECT_EQ(r.value(u"LapStatus").toString(), QStringLiteral("P"));
    EXPECT_EQ(r.value(u"FastLap").toInt(), 2);
    EXPECT_EQ(r.value(u"Status").toString(), QStringLiteral("Active"));
}

// A car the results system lists as running is one the feed calls active, whatever the letter case; any
// other comment is the car's status as it stands, shown in place of its gap.
TEST_F(ResultRowTest, Issue141_RunningIsActiveAndOtherCommentsStay)
{
    TCompetitorInfo &c = carWithLaps();
    for (const auto &[comment, status] :
         {std::pair{"Running", "Active"}, {"RUNNING", "Active"}, {"Accident", "Accident"}, {"", ""}}) {
        // The comma is part of the replaced text, so an empty comment leaves a row that ends in a
        // comma and still has all its fields.
        apply(row("2", "200").replace(QStringLiteral(",Running"), u',' + QLatin1String(comment)));
        EXPECT_EQ(c.Status, QLatin1String(status)) << comment;
        EXPECT_EQ(standings().value(u"Status").toString(), QLatin1String(status)) << comment;
    }
}

TEST_F(ResultRowTest, BeforeAnyLapsNoCopyAndTheLastLapValuesKept)
{
    // The car exists but its lap list is empty, so there is no lap to copy and the values set by
    // hand have to reach the Session row.
    TCompetitorInfo &c = LiveCompetitors[FindCompetitor(QStringLiteral("5"), -1, true)];
    c.LapTime = 77000;
    c.LapStatus = QStringLiteral("T");
    c.ElapsedTime = 500;
    apply(row("2", "200"));
    EXPECT_EQ(c.FastLapTimes.LapTime, 0);
    EXPECT_EQ(c.LapTime, 77000);
    EXPECT_EQ(standings().value(u"LapTime").toLongLong(), 77000);
    EXPECT_EQ(standings().value(u"LapStatus").toString(), QStringLiteral("T"));
    EXPECT_EQ(standings().value(u"TOD").toLongLong(), 499);
}

TEST_F(ResultRowTest, BestLapBeyondTheLapListCopiesNothingButIsWritten)
{
    TCompetitorInfo &c = carWithLaps();
    // The list holds laps 0 to 3. Lap 9 is outside it, so no lap is copied, yet the reported
    // number is still written; -1 must not be used as an index either.
    apply(row("9", "200"));
    EXPECT_EQ(c.FastLapTimes.LapTime, 0);
    EXPECT_EQ(standings().value(u"FastLap").toInt(), 9);
    apply(row("-1", "200"));
    EXPECT_EQ(c.FastLapTimes.LapTime, 0);
}

TEST_F(ResultRowTest, EmptyBestLapTimeStopsTheNumbersAfterItOnly)
{
    TCompetitorInfo &c = carWithLaps();
    // Set beforehand so that a value left alone can be told from one written. The numbers are
    // taken in column order, so the empty time in field 11 keeps this best time and the pit values
    // of fields 14 and 15, while the fields before it are taken.
    c.FastTime = 123;
    c.PrevBestTime = 456;
    c.PitStops = 7;
    c.LastPitLap = 8;
    apply(row("1", ""));
    EXPECT_EQ(c.Rank, 2);
    EXPECT_EQ(c.Laps, 3);
    EXPECT_EQ(c.StartPosition, 4);
    EXPECT_EQ(c.FastLap, 1);
    EXPECT_EQ(c.FastTime, 123);
    EXPECT_EQ(c.PrevBestTime, 456);
    EXPECT_EQ(c.PitStops, 7);
    EXPECT_EQ(c.LastPitLap, 8);
    EXPECT_EQ(c.FastLapTimes.LapTime, 100000); // steps after the numbers still run
    EXPECT_EQ(c.Status, QStringLiteral("Active"));
    EXPECT_EQ(standings().value(u"PitStops").toInt(), 7);
}

// Values no session holds would stay in the model until Apply refuses the import: such a row is dropped
// whole with a warning, and the import goes on (issue 145).
TEST_F(ResultRowTest, Issue145RowsWithValuesNoSessionHoldsAreDroppedWithAWarning)
{
    // Fields are counted from 1 in the header's order: 7 is Laps, 10 BestLap, 11 BestLapTime, 14
    // PitStops and 15 LastPitLap. 2147483647 fits 32 bits, so it is refused for its range and not
    // for its form.
    const struct
    {
        const char *row;
        const char *warning;
    } cases[] = {
        {"2,5,Ash,Kim,D/H/F,4,-5,+1.2,+0.4,2,200,120,118,1,2,1,Running", "field 7 out of range: \"-5\""},
        {"2,5,Ash,Kim,D/H/F,4,2147483647,+1.2,+0.4,2,200,120,118,1,2,1,Running", "field 7 out of range"},
        {"2,5,Ash,Kim,D/H/F,4,3,+1.2,+0.4,-3,200,120,118,1,2,1,Running", "field 10 out of range: \"-3\""},
        {"2,5,Ash,Kim,D/H/F,4,3,+1.2,+0.4,2,-83.25,120,118,1,2,1,Running", "field 11 out of range"},
        {"2,5,Ash,Kim,D/H/F,4,3,+1.2,+0.4,2,200,120,118,-2,2,1,Running", "field 14 out of range: \"-2\""},
        {"-1,5,Ash,Kim,D/H/F,4,3,+1.2,+0.4,2,200,120,118,1,2,1,Running", "field 1 out of range"},
        {"2,5,Ash,Kim,D/H/F,4,3,+1.2,+0.4,2,200,120,118,1,99999,1,Running", "field 15 out of range"},
    };
    for (const auto &c : cases) {
        const ResultRecord r = ResultRow::parse(QString::fromLatin1(c.row), 7, 1);
        EXPECT_TRUE(r.dropped) << c.row;
        ASSERT_FALSE(r.warnings.isEmpty()) << c.row;
        EXPECT_EQ(r.warnings.last().line, 7);
        EXPECT_TRUE(r.warnings.last().kind.contains(QLatin1String(c.warning)))
            << c.row << ": " << r.warnings.last().kind.toStdString();
        ResultRow::apply(r, m_target);
        EXPECT_LT(FindCompetitor(QStringLiteral("5"), -1, false), 0) << c.row;
    }
    EXPECT_TRUE(rows(u"Session").isEmpty());

    // A value that does not convert still ends the values there, and the row is taken.
    const ResultRecord cut =
        ResultRow::parse(QStringLiteral("2,5,Ash,Kim,D/H/F,4,3,+1.2,+0.4,2,-,120,118,-2,2,1,Running"), 8, 1);
    // The lone minus in field 11 ends the conversion, so the -2 in field 14, which drops a row in
    // the cases above, does not count here.
    EXPECT_FALSE(cut.dropped);
}
