/*
 * Checks the best lap analysis when it reads its laps from a session database. The tests log rows
 * into the SessionLog, SectionLog and Competitors tables and call compute() with a reader that
 * counts queries and passes them on to the database's own reader. The analysis keeps what it has
 * read from one compute() to the next, so the order of logging and computing matters. The counts
 * show what was read again and what was kept, and clear() makes it start over.
 */
#include "session/CompetitorRegistry.h"
#include "storage/DbTable.h"
#include "storage/SessionDatabase.h"
#include "support/SessionSettingsIn.h"
#include "windows/laps/BestLapFixture.h"

#include <QTemporaryDir>

namespace {

// The database's reader, counting the queries it runs.
class CountingReader : public BestLapLogReader
{
public:
    explicit CountingReader(DbConnection &database)
        : m_database(database)
    {
    }
    // Counts calls and not rows, so a query that finds nothing counts too. The analysis chooses
    // where to go on and how much to take, through `afterIdx` and `limit`.
    bool readLaps(qint64 afterIdx, qint64 limit, const std::function<void(const LapRow &)> &take,
                  QString *error) override
    {
        ++lapQueries;
        return m_database.readLaps(afterIdx, limit, take, error);
    }
    bool readSections(const QString &sessionCode, const QString &number, qint32 lap,
                      QHash<QString, qint32> &times, QString *error) override
    {
        ++sectionQueries;
        return m_database.readSections(sessionCode, number, lap, times, error);
    }
    // Passed on without counting; the tests make no claim about how often the cars are read.
    bool readCars(std::vector<CarRow> &cars, QString *error) override
    {
        return m_database.readCars(cars, error);
    }

    int lapQueries = 0;
    int sectionQueries = 0;

private:
    DbBestLapLogReader m_database;
};

// The best lap analysis over a session database holding a practice ("P.1") and a race ("R.1").
class BestLapDatabaseTest : public BestLapFixture
{
protected:
    void SetUp() override
    {
        // Must come first: it resets the model and builds the track whose sections become the
        // table's columns.
        BestLapFixture::SetUp();
        ASSERT_TRUE(database.OpenSessionDatabase(QStringLiteral("bestlaps.abs"), true))
            << database.lastError().toStdString();
        reader = std::make_unique<CountingReader>(database.connection());
        options.useDatabase = true;
        // On from the start, so compute() does not have to switch it on itself.
        options.showAll = true;
    }

    // `fastTime` is the car's fast time as logged with this lap, which may differ from the lap's
    // own time. A null `towLap` means not known, which is not the same as false.
    void logLap(const char *session, const char *number, int lap, qint64 time, qint64 fastTime,
                const QVariant &towLap = {}, int minGap = 0)
    {
        DbRow row = database.table(u"SessionLog")
                        .row({{"SessionCode", session},
                              {"Number", number},
                              {"Driver", QString(QStringLiteral("Driver ") + QString::fromLatin1(session))},
                              {"Laps", lap},
                              {"LapTime", time},
                              {"FastTime", fastTime},
                              {"ElapsedTime", 100000 * lap},
                              {"MinGapOnStraights", minGap},
                              {"TrackTemp", 95.0}});
        // Left out when null, so that the column stays empty in the row.
        if (!towLap.isNull())
            row.set("TowLap", towLap);
        database.table(u"SessionLog").insert(row);
    }
    // The section times belong to a lap through session code, car number and lap number together,
    // so these must match a logLap() call for the analysis to find them.
    void logSection(const char *session, const char *number, int lap, const char *section, int time)
    {
        database.table(u"SectionLog")
            .insert({{"SessionCode", session},
                     {"Number", number},
                     {"Lap", lap},
                     {"Section", section},
                     {"SectionTime", time},
                     {"TrackStatus", "G"}});
    }
    void logCompetitor(const char *session, const char *number, const char *carClass)
    {
        database.table(u"Competitors")
            .insert({{"SessionCode", session}, {"Number", number}, {"Class", carClass}});
    }

    // Destroyed in reverse order: the reader, then the database it reads, then the directory.
    QTemporaryDir dir;
    SessionDatabase database{SessionSettingsIn(dir.path())};
    std::unique_ptr<CountingReader> reader;
};

TEST_F(BestLapDatabaseTest, EachCarsBestLapOverBothSessionsRankedByTime)
{
    logCompetitor("P.1", "1", "GT");
    logCompetitor("R.1", "1", "GT");
    logCompetitor("R.1", "2", "GT");
    logCompetitor("R.1", "2", "LMP"); // a number with two classes: two rows
    logCompetitor("R.1", "P3", "GT"); // never listed
    logLap("P.1", "1", 1, 71000, 71000);
    logLap("P.1", "1", 2, 69000, 69000);
    logLap("R.1", "1", 4, 70000, 70000);
    logLap("R.1", "1", 5, 69000, 69000); // equal: the earlier row stays
    logLap("R.1", "1", 6, 68000, 69000); // faster than the fast time logged with it: not a best lap
    logLap("R.1", "2", 3, 72000, 72000);
    logSection("P.1", "1", 2, "S1", 30000);
    logSection("P.1", "1", 2, "T1", 2000);
    ASSERT_TRUE(compute(BestLapAnalysis::Refill, reader.get()).computed);

    const ResultTable &t = analysis.table();
    // One row for car 1 over both sessions, two for car 2 with its two classes, none for P3.
    ASSERT_EQ(t.rowCount(), 3);
    EXPECT_EQ(value(QStringLiteral("1"), "BestTime"), 69000);
    // 69000 was driven in lap 2 of P.1 and again in lap 5 of R.1. The row logged first is kept.
    EXPECT_EQ(value(QStringLiteral("1"), "SessionCode"), "P.1");
    EXPECT_EQ(value(QStringLiteral("1"), "FL"), 2);
    EXPECT_EQ(value(QStringLiteral("1"), "Rank"), 1);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("1"), "Track").toDouble(), 95.0);
    EXPECT_EQ(value(QStringLiteral("1"), "S1"), 30000);
    EXPECT_EQ(value(QStringLiteral("1"), "S2"), 0) << "a section without a log row";
    EXPECT_EQ(value(QStringLiteral("1"), "Delta1"), 0);
    // A section without a log row gets neither delta nor rank here, whereas a zero time in the
    // live model becomes MissingSection.
    EXPECT_EQ(value(QStringLiteral("1"), "SR1"), 0);
    // value() would find only the first row of car 2, so both are visited: 72000 - 69000 = 3000 in
    // each.
    for (int row = 0; row < t.rowCount(); ++row) {
        if (t.text(row, t.fieldIndex(u"No")) == u"2") {
            EXPECT_EQ(t.integer(row, t.fieldIndex(u"Delta")), 3000);
        }
    }
    EXPECT_EQ(FindCompetitor(QStringLiteral("2")), -1) << "cars of the database are not added to the model";
}

TEST_F(BestLapDatabaseTest, ARefreshReadsOnlyNewRowsAndSectionsOfCarsWhoseBestChanged)
{
    logCompetitor("R.1", "1", "GT");
    logCompetitor("R.1", "2", "GT");
    logLap("R.1", "1", 1, 70000, 70000);
    logLap("R.1", "2", 1, 71000, 71000);
    ASSERT_TRUE(compute(BestLapAnalysis::Refill, reader.get()).computed);
    // One section query for the best lap of each car.
    EXPECT_EQ(reader->sectionQueries, 2);

    logLap("R.1", "1", 2, 69500, 69500);
    // Slower than car 2's 71000, so its best lap and the sections already read for it stand.
    logLap("R.1", "2", 2, 72000, 71000);
    logSection("R.1", "1", 2, "S1", 29000);
    ASSERT_TRUE(compute(BestLapAnalysis::Refill, reader.get()).computed);
    EXPECT_EQ(reader->sectionQueries, 3) << "only car 1's best changed";
    // One lap query per computation, the second one going on after the rows of the first.
    EXPECT_EQ(reader->lapQueries, 2);
    EXPECT_EQ(value(QStringLiteral("1"), "BestTime"), 69500);
    EXPECT_EQ(value(QStringLiteral("1"), "S1"), 29000);
    EXPECT_EQ(value(QStringLiteral("1"), "SR0"), 1);

    // A rebuild, and edited laps scanned again in the model, keep the log rows read: an edit marks only a
    // status.
    ASSERT_TRUE(compute(BestLapAnalysis::Rebuild, reader.get()).computed);
    // Drops the laps scanned in the model but not the rows read from the log, so the section count
    // stays at 3.
    analysis.forgetLaps();
    ASSERT_TRUE(compute(BestLapAnalysis::Refill, reader.get()).computed);
    EXPECT_EQ(reader->sectionQueries, 3);
    EXPECT_EQ(value(QStringLiteral("1"), "BestTime"), 69500);
    analysis.clear();
    ASSERT_TRUE(compute(BestLapAnalysis::Refill, reader.get()).computed);
    // Both cars' sections are read again: 3 + 2.
    EXPECT_EQ(reader->sectionQueries, 5) << "a cleared session reads the log again";
}

// A lap log longer than a step is read a step per computation on the display's own connection (tables kept
// in memory cannot be read beside the session): each says it is still reading and leaves the table as it
// was, and the one that reads the rest reads the sections of each car's best lap once and ranks them.
TEST_F(BestLapDatabaseTest, ALongLogIsReadAStepPerComputation_Issue143)
{
    logCompetitor("R.1", "1", "GT");
    logCompetitor("R.1", "2", "GT");
    logLap("R.1", "1", 1, 70000, 70000);
    // Reads the single row before the step size is lowered, so the counts start at one lap query
    // and one section query.
    ASSERT_TRUE(compute(BestLapAnalysis::Refill, reader.get()).computed);

    // At two rows a step the four new rows take two computations. Both report that they are still
    // reading, and only the third ranks the cars.
    analysis.setRowsPerStep(2);
    logLap("R.1", "1", 2, 69000, 69000);
    logLap("R.1", "2", 1, 71000, 71000);
    logLap("R.1", "2", 2, 70500, 70500);
    logLap("R.1", "1", 3, 68000, 68000);
    for (int step = 1; step <= 2; ++step) {
        SCOPED_TRACE(step);
        const LapAnalysisOutcome outcome = compute(BestLapAnalysis::Refill, reader.get());
        EXPECT_TRUE(outcome.reading);
        EXPECT_FALSE(outcome.computed);
        EXPECT_EQ(reader->lapQueries, 1 + step);
        EXPECT_EQ(reader->sectionQueries, 1);
        // Car 2 has been read by the second step, but the table still shows just car 1 with its
        // old time.
        EXPECT_EQ(analysis.table().rowCount(), 1);
        EXPECT_EQ(value(QStringLiteral("1"), "BestTime"), 70000);
    }
    const LapAnalysisOutcome last = compute(BestLapAnalysis::Refill, reader.get());
    EXPECT_FALSE(last.reading);
    ASSERT_TRUE(last.computed);
    // The bests passed on the way, 69000 for car 1 and 71000 for car 2, cost no section query: 1 +
    // 2 = 3.
    EXPECT_EQ(reader->sectionQueries, 3) << "the sections of each car's last best lap, once";
    EXPECT_EQ(value(QStringLiteral("1"), "BestTime"), 68000);
    EXPECT_EQ(value(QStringLiteral("2"), "BestTime"), 70500);
}

// Read in steps, the sections of many new best laps are read a few laps a step too.
TEST_F(BestLapDatabaseTest, TheSectionsOfManyBestLapsAreReadAFewAStep_Issue143)
{
    constexpr int Cars = 12;
    for (int car = 1; car <= Cars; ++car) {
        const QByteArray number = QByteArray::number(car);
        logCompetitor("R.1", number.constData(), "GT");
        logLap("R.1", number.constData(), 1, 70000 + car, 70000 + car);
    }
    // More than the 12 laps logged, so the lap rows fit in one step and the further steps come
    // from the sections.
    analysis.setRowsPerStep(100);
    int steps = 0;
    LapAnalysisOutcome outcome;
    do {
        outcome = compute(BestLapAnalysis::Refill, reader.get());
        ++steps;
    } while (outcome.reading && steps < Cars);
    ASSERT_TRUE(outcome.computed);
    EXPECT_GT(steps, 1);
    // Spread over several steps, each car's sections are still read just once.
    EXPECT_EQ(reader->sectionQueries, Cars);
    EXPECT_EQ(analysis.table().rowCount(), Cars);
}

TEST_F(BestLapDatabaseTest, WithTheTowFilterOnlyLapsFreeOfTowCount)
{
    logCompetitor("R.1", "1", "GT");
    logLap("R.1", "1", 1, 68000, 68000, true, 500);  // a tow lap
    logLap("R.1", "1", 2, 68500, 68000, true, 2000); // marked, but the gap is above the threshold
    logLap("R.1", "1", 3, 69000, 68000, false, 0);
    logLap("R.1", "1", 4, 67000, 67000, {}, 500); // not known: the gap decides
    options.towFilter = true;
    options.towThreshold = 1000;
    ASSERT_TRUE(compute(BestLapAnalysis::Refill, reader.get()).computed);
    // Laps 1 and 4 have gaps of 500, below the threshold of 1000, and drop out although lap 4 is
    // the fastest. Of the rest, 68500 in lap 2 beats 69000 in lap 3, even though it is slower than
    // the fast time logged with it.
    EXPECT_EQ(value(QStringLiteral("1"), "FL"), 2);
    // No row is logged in between, so the move to lap 4 at 67000 comes from the option alone.
    options.towFilter = false;
    ASSERT_TRUE(compute(BestLapAnalysis::Refill, reader.get()).computed);
    EXPECT_EQ(value(QStringLiteral("1"), "FL"), 4);
}

} // namespace
