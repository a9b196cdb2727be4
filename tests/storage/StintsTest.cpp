/*
 * Checks how a car's stints are opened, ended, averaged and mirrored in the Stints table. The
 * stint functions change the list inside the car and write rows through the global StintsTable,
 * which the fixture points at a fresh database. Tests call them in race order, with a start, an
 * end at pit-in and a new start at pit-out, and then compare the car's list with what rows() reads
 * back. Saving the whole table works from LiveCompetitors instead, so those tests first append the
 * car there.
 */
#include "StorageTestSupport.h"
#include "session/ModelGlobals.h"
#include "storage/DbCursor.h"
#include "storage/DbStintRows.h"

#include <memory>

namespace {

// Stints of car 5 in session "R1", with their rows in a fresh session database.
class Stints : public StorageTest
{
protected:
    void SetUp() override
    {
        // The reset comes before the session fields are set, as it would wipe them otherwise.
        ResetModelGlobals();
        LiveSessionInfo.SessionCode = QStringLiteral("R1");
        // One tick per millisecond, so 600000 in the tests below is 600 seconds.
        LiveSessionInfo.TicksPerMs = 1;
        m_db = std::make_unique<SessionDatabase>(settings());
        ASSERT_TRUE(m_db->OpenSessionDatabase(QStringLiteral("stints.abs"), true));
        m_rows = std::make_unique<DbStintRows>(m_db->connection());
        // The global only borrows the object; m_rows remains the owner.
        StintsTable = m_rows.get();
        car.Number = QStringLiteral("5");
        car.Driver = QStringLiteral("Ana Prado");
        car.Status = QStringLiteral("Active");
        car.Rank = 3;
    }
    void TearDown() override
    {
        // Clears the global while m_rows still exists. The members are destroyed after TearDown(),
        // and a pointer left in place would dangle into the next test.
        StintsTable = nullptr;
        ResetModelGlobals();
    }

    // Reads the rows of one session only. No sort order is asked for; the tests take entry 0 to be
    // the row written first.
    QList<DbRow> rows(const QString &sessionCode = QStringLiteral("R1"))
    {
        QList<DbRow> result;
        DbCursor cursor = m_db->table(u"Stints").cursor().where(u"SessionCode", sessionCode);
        EXPECT_TRUE(cursor.open());
        for (; !cursor.eof(); cursor.next())
            result.append(cursor.row());
        return result;
    }
    // The position in the list is the lap number, so the first pair fills lap 0 and a list of
    // seven pairs gives a car with 6 laps.
    void withLaps(const QList<QPair<const char *, int64_t>> &laps)
    {
        car.LapList.setLength(laps.size());
        for (int lap = 0; lap < laps.size(); ++lap) {
            car.LapList[lap].TrackStatus = QString::fromLatin1(laps[lap].first);
            car.LapList[lap].LapTime = laps[lap].second;
            car.LapList[lap].LapStatus = QStringLiteral("T");
        }
        car.Laps = int32_t(laps.size() - 1);
    }

    std::unique_ptr<SessionDatabase> m_db;
    // Declared after m_db and therefore destroyed before it, since it was built on that database's
    // connection.
    std::unique_ptr<DbStintRows> m_rows;
    TCompetitorInfo car;
};

TEST_F(Stints, UpdateOnACarWithoutStintsOpensStintZero)
{
    UpdateStint(car);
    ASSERT_EQ(car.Stints.size(), 1);
    // A stint opened by an update starts at lap 1 and time 0, whatever the car has run so far.
    EXPECT_EQ(car.Stints[0].StartLap, 1);
    EXPECT_EQ(car.Stints[0].StartTime, 0);
    EXPECT_EQ(car.Stints[0].DriverName, QStringLiteral("Ana Prado"));
    const QList<DbRow> written = rows();
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(written[0].value(u"Status").toString(), QStringLiteral("RUNNING"));
    EXPECT_EQ(written[0].value(u"StartLap").toInt(), 1);
    EXPECT_EQ(written[0].value(u"Number").toString(), QStringLiteral("5"));

    EXPECT_EQ(StartStint(car, 5000, 0, -1, -1), -1); // lap 0 on a car with stints changes nothing
    EXPECT_EQ(car.Stints.size(), 1);
    EXPECT_EQ(rows().size(), 1);
}

TEST_F(Stints, PitInEndsTheStintAndPitOutStartsTheNext)
{
    UpdateStint(car);
    EndStint(car, 600000, 12);
    // The return value is the index of the new stint, 1 for the second one; a call that changes
    // nothing returns -1.
    EXPECT_EQ(StartStint(car, 640000, 13, -1, -1), 1);
    ASSERT_EQ(car.Stints.size(), 2);
    EXPECT_EQ(car.Stints[0].EndLap, 12);
    EXPECT_EQ(car.Stints[0].EndTime, 600000);
    // The rank comes from the car at the moment the stint ends, the 3 set in SetUp().
    EXPECT_EQ(car.Stints[0].EndRank, 3);
    EXPECT_EQ(car.Stints[1].StartLap, 13);
    EXPECT_EQ(car.Stints[1].EndTime, 0);
    const QList<DbRow> written = rows();
    ASSERT_EQ(written.size(), 2);
    EXPECT_EQ(written[0].value(u"Status").toString(), QStringLiteral("COMPLETED"));
    EXPECT_EQ(written[0].value(u"EndLap").toInt(), 12);
    EXPECT_EQ(written[1].value(u"Status").toString(), QStringLiteral("RUNNING"));
    EXPECT_EQ(written[1].value(u"StartLap").toInt(), 13);
    // An open stint has a null EndLap in its row, while in the car's list it is marked by an end
    // time of 0.
    EXPECT_TRUE(written[1].value(u"EndLap").isNull());

    // The driver change ends the running stint at the last crossing, so this time must lie after
    // the start at 640000.
    car.Telemetry.LastCrossingTime = 700000;
    UpdateLoggedDriver(car); // a driver change at the current defaults
    EXPECT_EQ(car.Stints.size(), 3);
    EXPECT_GT(car.Stints[1].EndTOD, 0.0);
}

TEST_F(Stints, ChequeredCarGetsNoNewRow)
{
    // With no table set, the stint is kept in the car alone. This gives a car that has a stint but
    // no row, the state in which an update would normally add one.
    StintsTable = nullptr;
    UpdateStint(car); // a stint kept without rows
    StintsTable = m_rows.get();
    car.TrackStatus = QStringLiteral("K");
    // Status K holds back the missing row; the same call with G adds it.
    UpdateStint(car);
    EXPECT_TRUE(rows().isEmpty());
    car.TrackStatus = QStringLiteral("G");
    UpdateStint(car);
    EXPECT_EQ(rows().size(), 1);
}

TEST_F(Stints, Issue6RowsOfAnotherSessionAreNeverTouched)
{
    DbTable table = m_db->table(u"Stints");
    // The row has the same car number and start lap as the stint opened below and differs only in
    // the session code, so any lookup that left the code out would hit it.
    ASSERT_GT(table.insert({{QStringLiteral("SessionCode"), QStringLiteral("Q2")},
                            {QStringLiteral("Number"), QStringLiteral("5")},
                            {QStringLiteral("StartLap"), 1},
                            {QStringLiteral("Status"), QStringLiteral("RUNNING")}}),
              0);
    UpdateStint(car);
    EndStint(car, 600000, 12);
    LiveCompetitors.append(car);
    // Emptying before the save must remove the rows of R1 alone, not the whole table.
    SaveStintsTable(true);
    const QList<DbRow> other = rows(QStringLiteral("Q2"));
    ASSERT_EQ(other.size(), 1);
    EXPECT_EQ(other[0].value(u"Status").toString(), QStringLiteral("RUNNING"));
    EXPECT_TRUE(other[0].value(u"EndLap").isNull());
    EXPECT_EQ(rows().size(), 1);
}

TEST_F(Stints, SaveWithEmptyingLeavesOneRowPerStint)
{
    UpdateStint(car);
    EndStint(car, 600000, 12);
    StartStint(car, 640000, 13, -1, -1);
    car.Stints[0].StartLap = 2; // edited in the stint report: its old row no longer matches
    LiveCompetitors.append(car);
    SaveStintsTable(false);
    // The stint now starting at lap 2 matches no row and gets a new one, next to the old row for
    // lap 1 and the row for lap 13.
    EXPECT_EQ(rows().size(), 3);
    // With true the session's rows are removed first, so the stale row for lap 1 disappears and
    // one row per stint is left.
    SaveStintsTable(true);
    const QList<DbRow> written = rows();
    ASSERT_EQ(written.size(), 2);
    EXPECT_EQ(written[0].value(u"StartLap").toInt(), 2);
    EXPECT_EQ(written[0].value(u"Status").toString(), QStringLiteral("COMPLETED"));
    EXPECT_EQ(written[1].value(u"Status").toString(), QStringLiteral("RUNNING"));
}

TEST_F(Stints, EndIsCutToTheSessionEnd)
{
    LiveSessionInfo.SessionLengthSeconds = 100;
    LiveSessionInfo.StartDateTime = 46000.5;
    // The start time is needed for the time of day of the end. It counts in days, so .5 is noon.
    StartStint(car, 5000, 1, -1, -1);
    EndStint(car, 4000, 41); // an end before the start leaves the stint open
    EXPECT_EQ(car.Stints[0].EndTime, 0);
    EXPECT_EQ(car.Stints[0].EndLap, 0);
    EndStint(car, 250000, 40);
    // The session lasts 100 seconds, or 100000 ticks, so the end at 250000 is cut to that. The
    // time of day follows the cut value: the start plus 100 / 86400 of a day.
    EXPECT_EQ(car.Stints[0].EndTime, 100000);
    EXPECT_DOUBLE_EQ(car.Stints[0].EndTOD, 46000.5 + 100.0 / 86400);
    EXPECT_EQ(rows()[0].value(u"EndTime").toInt(), 100000);
}

TEST_F(Stints, DriverWithSlashDoesNotReplaceADriverAlreadySet)
{
    UpdateStint(car);
    // A text with a slash names more than one driver and can't tell who is driving, so the known
    // name stays; a single name replaces it, in the row as well.
    UpdateStint(car, QStringLiteral("Ana Prado / Li Wen"));
    EXPECT_EQ(car.Stints[0].DriverName, QStringLiteral("Ana Prado"));
    UpdateStint(car, QStringLiteral("Li Wen"));
    EXPECT_EQ(car.Stints[0].DriverName, QStringLiteral("Li Wen"));
    EXPECT_EQ(rows()[0].value(u"DriverName").toString(), QStringLiteral("Li Wen"));
}

TEST_F(Stints, AveragesCountTheFirstGreenLapAfterAYellowAsOther)
{
    const int64_t s = 1000;
    // The stint covers laps 3 to 6. Lap 3 is yellow and lap 4 is the first green lap after it, so
    // both count as other: (120 + 100) / 2 = 110. Laps 5 and 6 are green: (92 + 94) / 2 = 93. All
    // four give 406 / 4 = 101.5. Laps 1 and 2 are faster than any of these but lie outside the
    // stint, so lap 5 is the best.
    withLaps({{"G", 0},
              {"G", 90 * s},
              {"G", 91 * s},
              {"Y", 120 * s},
              {"G", 100 * s},
              {"G", 92 * s},
              {"G", 94 * s}});
    car.Stints.append(TStint());
    car.Stints[0].StartLap = 3;
    car.Stints[0].EndLap = 6;
    CalculateStintAverages(car);
    const TStint &stint = car.Stints[0];
    EXPECT_EQ(stint.GreenLaps, 2);
    EXPECT_EQ(stint.OtherLaps, 2);
    EXPECT_DOUBLE_EQ(stint.GreenAverage, 93.0);
    EXPECT_DOUBLE_EQ(stint.OtherAverage, 110.0);
    EXPECT_DOUBLE_EQ(stint.AverageLap, 101.5);
    EXPECT_EQ(stint.BestLap, 5);
    EXPECT_DOUBLE_EQ(stint.BestTime, 92.0);
}

TEST_F(Stints, Issue6AveragesDoNotOverflowOnLongLapTimes)
{
    const int64_t long_ = 2000000000; // two such laps pass the 32-bit range
    withLaps({{"G", 0}, {"G", long_}, {"G", long_}, {"G", long_}});
    car.Stints.append(TStint());
    car.Stints[0].StartLap = 1; // open: computed up to the car's laps
    CalculateStintAverages(car);
    // Three laps sum to 6000000000 ticks, beyond 32 bits, and the average of 2000000000 ticks is
    // 2000000 seconds.
    EXPECT_DOUBLE_EQ(car.Stints[0].AverageLap, 2000000.0);
    EXPECT_DOUBLE_EQ(car.Stints[0].GreenAverage, 2000000.0);
}

TEST_F(Stints, Issue129LoadedLapTimesAtTheEndOfTheRangeSaturateTheSums)
{
    const int64_t endless = std::numeric_limits<int64_t>::max();
    // Two green and two yellow laps, so each of the three sums adds the largest value at least
    // twice and would wrap to a negative number without a limit.
    withLaps({{"G", 0}, {"G", endless}, {"G", endless}, {"Y", endless}, {"Y", endless}});
    car.Stints.append(TStint());
    car.Stints[0].StartLap = 1;
    CalculateStintAverages(car);
    EXPECT_EQ(car.Stints[0].GreenLaps, 2);
    EXPECT_EQ(car.Stints[0].OtherLaps, 2);
    // Only the sign is checked, because an average taken from a sum held at the limit is no longer
    // exact.
    EXPECT_GT(car.Stints[0].AverageLap, 0.0);
    EXPECT_GT(car.Stints[0].GreenAverage, 0.0);
    EXPECT_GT(car.Stints[0].OtherAverage, 0.0);
}

// The entry message that sets up a car's first driver, or a driver change in the lap its stint began,
// gives that stint the driver: no empty stint sharing its start lap, and so its row, with the next.
TEST_F(Stints, Issue129ADriverSetUpBeforeALapMakesNoEmptyStint)
{
    UpdateLoggedDriver(car);
    ASSERT_EQ(car.Stints.size(), 1);
    // Opened by the driver set-up, the stint starts at the car's current lap, here 0, unlike the
    // one UpdateStint() opens at lap 1.
    EXPECT_EQ(car.Stints[0].StartLap, 0);
    EXPECT_EQ(car.Stints[0].DriverName, QStringLiteral("Ana Prado"));

    car.Driver = QStringLiteral("Ben Ortiz");
    UpdateLoggedDriver(car);
    ASSERT_EQ(car.Stints.size(), 1);
    EXPECT_EQ(car.Stints[0].DriverName, QStringLiteral("Ben Ortiz"));
    QList<DbRow> written = rows();
    // The row is renamed in place, so there is still one for the stint.
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(written[0].value(u"DriverName").toString(), QStringLiteral("Ben Ortiz"));

    car.CrossingLap = 4; // a change after laps were run ends the stint
    // Gives the first stint an end later than its start; an end before the start would leave it
    // open.
    car.Telemetry.LastCrossingTime = 400000;
    car.Driver = QStringLiteral("Cy Lund");
    UpdateLoggedDriver(car);
    ASSERT_EQ(car.Stints.size(), 2);
    EXPECT_EQ(car.Stints[0].EndLap, 4);
    // The old stint ends and the new one starts at the same crossing lap, so both hold 4. Their
    // start laps, 0 and 4, still differ, which keeps their rows apart.
    EXPECT_EQ(car.Stints[1].StartLap, 4);
    EXPECT_EQ(car.Stints[1].DriverName, QStringLiteral("Cy Lund"));
    EXPECT_EQ(rows().size(), 2);
}

} // namespace
