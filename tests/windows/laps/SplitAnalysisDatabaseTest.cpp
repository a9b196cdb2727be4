/*
 * Tests the split analysis when its times come from the logs of a session database instead of the
 * live model. The fixture opens a database in a temporary directory and puts a counting reader
 * between it and the section time source; the tests log rows, compute, and check both the table
 * and how many rows were read. Results of reading in parts are compared with a fresh analysis that
 * reads the whole log, so the two ways must agree.
 */
#include "storage/DbReadAside.h"
#include "storage/DbTable.h"
#include "storage/SessionDatabase.h"
#include "support/SessionSettingsIn.h"
#include "support/WaitUntil.h"
#include "windows/laps/SplitAnalysisFixture.h"

#include <QTemporaryDir>

namespace {

// The database's reader, counting the section rows it hands out; it can be made to fail after handing them
// out.
class CountingReader : public SectionLogReader
{
public:
    // The connection is used by reference and must outlive the reader.
    explicit CountingReader(DbConnection &database)
        : m_database(database)
    {
    }

    // Each row is counted and then passed on, so the count is of rows handed out, not of rows in
    // the log: those the database reader filters away do not show in it.
    bool readSections(qint64 afterIdx, qint64 limit, const std::function<void(const SectionRow &)> &take,
                      QString *error) override
    {
        const bool read = m_database.readSections(
            afterIdx, limit,
            [&](const SectionRow &row) {
                ++sectionRows;
                take(row);
            },
            error);
        // The failure comes after the rows have reached the caller, the harder case for it: it
        // must undo what it has already taken in.
        return read && !fail;
    }
    bool readLaps(qint64 afterIdx, qint64 limit, const std::function<void(const LapRow &)> &take,
                  QString *error) override
    {
        return m_database.readLaps(afterIdx, limit, take, error);
    }
    bool readCompetitors(std::vector<CompetitorRow> &rows, QString *error) override
    {
        return m_database.readCompetitors(rows, error);
    }

    // Runs on over the reader's whole life and is not reset between computations, so the tests
    // compare running totals. Laps and competitors are not counted.
    int sectionRows = 0;
    bool fail = false;

private:
    DbSectionLogReader m_database;
};

// The split analysis over a session database holding the section and lap logs of two sessions.
class SplitAnalysisDatabaseTest : public SplitAnalysisFixture
{
protected:
    // The model is reset before the database is opened. A failed ASSERT here keeps the test body
    // from running. The source gets a plain pointer; the fixture keeps the ownership of the
    // reader.
    void SetUp() override
    {
        SplitAnalysisFixture::SetUp();
        ASSERT_TRUE(database.OpenSessionDatabase(QStringLiteral("splits.abs"), true))
            << database.lastError().toStdString();
        reader = std::make_unique<CountingReader>(database.connection());
        source.setReader(reader.get());
    }

    // Logs one section row. ElapsedTime and TOD are different multiples of the time, so a value
    // taken from the wrong field shows: 30000 gives 30000000 and 60000000. The products are
    // computed as int, which holds for times up to about 1070000.
    void logSection(const char *number, const char *section, int time, const QVariant &lap = 1,
                    const char *flag = "G", const char *driver = "Ann", const char *session = "RA.1")
    {
        DbTable log = database.table(u"SectionLog");
        DbRow row = log.row({{"SessionCode", session},
                             {"Number", number},
                             {"Driver", driver},
                             {"Section", section},
                             {"SectionTime", time},
                             {"TrackStatus", flag},
                             {"ElapsedTime", 1000 * time},
                             {"TOD", 2000 * time}});
        // A null lap, passed as {}, leaves the field unset, which the analysis treats differently
        // from a row with a lap number.
        if (!lap.isNull())
            row.set("Lap", lap);
        log.insert(row);
    }
    void logLap(const char *number, const char *driver, const char *carClass)
    {
        database.table(u"SessionLog")
            .insert({{"SessionCode", "RA.1"}, {"Number", number}, {"Driver", driver}, {"Class", carClass}});
    }
    void logCompetitor(const char *number, const char *carClass, const char *engine)
    {
        database.table(u"Competitors")
            .insert({{"SessionCode", "RA.1"}, {"Number", number}, {"Class", carClass}, {"Engine", engine}});
    }

    // Every field of every row, by car number and driver, for comparing two computations.
    static QStringList dump(const ResultTable &table)
    {
        QStringList rows;
        for (int row = 0; row < table.rowCount(); ++row) {
            QStringList cells;
            // Field 0 is left out of the comparison.
            for (int field = 1; field < table.fieldCount(); ++field)
                cells.append(table.text(row, field));
            rows.append(cells.join(u','));
        }
        // Sorted, so that two tables with the same rows in another order compare equal.
        rows.sort();
        return rows;
    }

    // The table a source of its own computes with the same options from the whole log.
    QStringList wholeLogDump()
    {
        // A new source has read nothing yet, so it must take the log from its start. It uses a
        // plain database reader, which leaves the count of the fixture's reader untouched.
        SectionTimeSource fresh;
        DbSectionLogReader whole(database.connection());
        fresh.setReader(&whole);
        SplitAnalysis reloaded(fresh);
        SplitAnalysisOptions same = options;
        reloaded.compute(same, SplitAnalysis::Rebuild);
        return dump(reloaded.table());
    }

    // Destroyed in reverse order: the reader goes before the database whose connection it uses,
    // and the database before the directory that holds its files.
    QTemporaryDir dir;
    SessionDatabase database{SessionSettingsIn(dir.path())};
    std::unique_ptr<CountingReader> reader;
};

} // namespace

TEST_F(SplitAnalysisDatabaseTest, AverageTimesTakeTheGreenTimesOfEverySession)
{
    addCar(QStringLiteral("1"), 1, {31000, 40000, 2000});
    logSection("1", "S1", 30000);
    logSection("1", "S1", 33000, 2, "G", "Ann", "Q.1"); // another session
    logSection("1", "S1", 31000, {});                   // no lap number: the model's rows take it
    logSection("1", "S1", 20000, 3, "Y");               // not green
    logSection("2", "S1", 10000);                       // another car
    logSection("1", "S2", 40000);
    options.averageTimes = true;
    // As a fraction, 1 takes all the times: S1 gets (30000 + 31000 + 33000) / 3 = 31333. The row
    // that is not green would pull this down to 28500.
    options.averageCount = 1;
    ASSERT_TRUE(compute().computed);

    EXPECT_EQ(value("1", "S1").toInt(), 31333);
    // The S0_ fields belong to the first section, S1, and the S1_ fields to S2. T05 is 0 because
    // three times are fewer than five, and the lap is null because an average belongs to no single
    // lap.
    EXPECT_EQ(value("1", "S0_Median").toInt(), 31000);
    EXPECT_EQ(value("1", "S0_T05").toInt(), 0);
    EXPECT_TRUE(value("1", "S0_Lap").isNull());
    // Nothing is logged for T1, and the model's 2000 is not used in its place.
    EXPECT_EQ(value("1", "T1").toInt(), NoSectionTime);
    // The fast lap still comes from the model, 31000 + 40000 + 1000, while the lap time is the sum
    // of the averaged sections S1 and S2; the difference is 667.
    EXPECT_EQ(value("1", "FLapTime").toInt(), 72000);
    EXPECT_EQ(value("1", "LapTime").toInt(), 31333 + 40000);
    EXPECT_EQ(value("1", "DeltaFL2OL").toInt(), 72000 - 71333);
}

TEST_F(SplitAnalysisDatabaseTest, DatabaseModeListsTheLoggedCarsWithoutAddingThem)
{
    TCompetitorInfo &one = addCar(QStringLiteral("1"), 1, {});
    // The two names make the driver text "Ann/Bob" when the table goes by cars. Car 2 has no team
    // drivers and shows its Driver field.
    one.TeamDrivers.setLength(2);
    one.TeamDrivers[0].DisplayName = QStringLiteral("Ann");
    one.TeamDrivers[1].DisplayName = QStringLiteral("Bob");
    addCar(QStringLiteral("2"), 2, {});
    logLap("1", "Ann", "GT");
    logLap("1", "Bob", "GT");
    logLap("1", "Ann", "GT");
    logLap("2", "Cy", "P");
    logLap("PC", "Pace", "GT");
    // Car 99 is in the logs but not in the model, so it is listed when every car is shown and its
    // driver stays empty.
    logLap("99", "Dee", "GT");
    logCompetitor("1", "GT", "V8");
    logCompetitor("2", "P", "H4");
    logCompetitor("99", "GT", "I6");
    logSection("1", "S1", 30000, 4, "G", "Ann");
    logSection("1", "S1", 29000, 5, "G", "Bob");
    logSection("1", "S1", 28000, {}, "G", "Bob"); // no lap number: not the database's
    logSection("2", "S1", 31000, 6, "G", "Cy");
    logSection("99", "S1", 27000, 7, "G", "Dee");
    options.useDatabase = true;
    const qsizetype cars = LiveCompetitors.size();

    struct Case
    {
        const char *what;
        // With byDriversHidden the rows are split by logged driver but the times are not: Ann and
        // Bob both get the car's best, 29000. With byDrivers each gets their own, 30000 and 29000.
        bool showAll, byDrivers, byDriversHidden;
        QStringList rows; // number/driver, in listing order
        QStringList s1;
    };
    const std::vector<Case> cases{
        {"by cars", false, false, false, {"1/Ann/Bob", "2/Driver 2"}, {"29000", "31000"}},
        {"every car", true, false, false, {"1/Ann/Bob", "2/Driver 2", "99/"}, {"29000", "31000", "27000"}},
        {"by logged drivers, the item hidden",
         false,
         false,
         true,
         {"1/Ann", "1/Bob", "2/Cy"},
         {"29000", "29000", "31000"}},
        {"by logged drivers", false, true, false, {"1/Ann", "1/Bob", "2/Cy"}, {"30000", "29000", "31000"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        options.showAll = c.showAll;
        options.showByDrivers = c.byDrivers;
        options.showByDriversHidden = c.byDriversHidden;
        QStringList captions;
        ASSERT_TRUE(analysis
                        .compute(options, SplitAnalysis::Rebuild,
                                 [&](const QString &caption) { captions.append(caption); })
                        .computed);
        const ResultTable &table = analysis.table();
        QStringList rows, s1;
        for (int row = 0; row < table.rowCount(); ++row) {
            rows.append(table.text(row, table.fieldIndex(u"No")) + u'/' +
                        table.text(row, table.fieldIndex(u"Driver")));
            s1.append(table.text(row, table.fieldIndex(u"S1")));
        }
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(s1, c.s1);
        // The progress callback is called once for each row listed.
        EXPECT_EQ(captions.size(), c.rows.size());
        // Car 99 must get its row without being appended to the live model.
        EXPECT_EQ(LiveCompetitors.size(), cars);
    }
    // The table is now that of the last case, by drivers, and the lookup by number finds Ann's row
    // for car 1: lap 4, time 30000, elapsed 30000 * 1000. S2 has no logged time, so its lap is
    // null.
    EXPECT_EQ(value("1", "Engine").toString(), "V8");
    EXPECT_EQ(value("1", "Class").toString(), "GT");
    EXPECT_EQ(value("1", "S0_Lap").toInt(), 4);
    EXPECT_EQ(value("1", "S0_ElapsedTime").toLongLong(), 30000000);
    EXPECT_EQ(value("1", "S2").toInt(), NoSectionTime);
    EXPECT_TRUE(value("1", "S1_Lap").isNull());
}

TEST_F(SplitAnalysisDatabaseTest, ARefreshOrRebuildReadsOnlyTheNewRowsAndEqualsAFullReload_Issue143)
{
    addCar(QStringLiteral("1"), 1, {31000, 40000, 2000});
    addCar(QStringLiteral("2"), 2, {32000, 41000, 2000});
    for (int lap = 1; lap <= 5; ++lap) {
        logSection("1", "S1", 30000 + lap * 10, lap);
        logSection("2", "S2", 40000 - lap * 10, lap);
    }
    options.averageTimes = true;
    options.averageCount = 3;
    compute(SplitAnalysis::Rebuild);
    // Five laps with one row for each car.
    EXPECT_EQ(reader->sectionRows, 10);

    // Three rows are logged, but the one that is not green is not handed out: 10 + 2 = 12. A
    // refresh that began at the start of the log would bring the count to 22.
    logSection("1", "S1", 29000, 6);
    logSection("2", "S1", 30500, 6);
    logSection("2", "S2", 39000, 6, "Y");
    compute();
    EXPECT_EQ(reader->sectionRows, 12);

    const QStringList wholeLog = wholeLogDump();
    EXPECT_EQ(dump(analysis.table()), wholeLog);
    EXPECT_EQ(value("1", "S1").toInt(), 29677); // (29000 + 30010 + 30020) / 3, rounded

    // A rebuild (an option changed) keeps what was read; a cleared session reads it all again.
    compute(SplitAnalysis::Rebuild);
    EXPECT_EQ(reader->sectionRows, 12);
    EXPECT_EQ(dump(analysis.table()), wholeLog);
    // Clearing drops the rows kept and the place reached in the log, so all 12 are read a second
    // time.
    analysis.clear();
    compute(SplitAnalysis::Rebuild);
    EXPECT_EQ(reader->sectionRows, 12 + 12);
}

TEST_F(SplitAnalysisDatabaseTest, AFailingQueryKeepsTheTable)
{
    addCar(QStringLiteral("1"), 1, {31000, 40000, 2000});
    logSection("1", "S1", 30000);
    options.averageTimes = true;
    ASSERT_TRUE(compute().computed);
    // The rows the failing read handed out are dropped, and read again by the next refresh.
    logSection("1", "S1", 20000);
    // Set after a good computation, so that there is a table to keep and a row that has not been
    // read yet.
    reader->fail = true;
    const LapAnalysisOutcome outcome = compute(SplitAnalysis::Refill);
    EXPECT_FALSE(outcome.computed);
    EXPECT_EQ(analysis.table().rowCount(), 1);
    EXPECT_EQ(value("1", "S1").toInt(), 30000);
    reader->fail = false;
    // Had the failed read moved the place in the log forward, the row of 20000 would be skipped
    // now and the value would stay 30000.
    ASSERT_TRUE(compute(SplitAnalysis::Refill).computed);
    EXPECT_EQ(value("1", "S1").toInt(), 20000); // the best time of one
}

TEST_F(SplitAnalysisDatabaseTest,
       TheLogReadWholeOnAThreadOfItsOwnIsTakenAndTheNextRefreshReadsOnlyTheRowsSince)
{
    addCar(QStringLiteral("1"), 1, {31000, 40000, 2000});
    addCar(QStringLiteral("2"), 2, {32000, 41000, 2000});
    for (int lap = 1; lap <= 5; ++lap) {
        logSection("1", "S1", 30000 + lap * 10, lap);
        logSection("2", "S2", 40000 - lap * 10, lap);
    }
    logLap("1", "Ann", "GT");
    logLap("2", "Bob", "GT");
    options.averageTimes = true;
    options.averageCount = 3;
    // Nothing has been read so far, so the analysis asks for the whole log; this is the state in
    // which a separate read pays off.
    ASSERT_TRUE(analysis.readsTheLogAnew(options));

    DbReadAside firstRead;
    bool finished = false;
    QObject::connect(&firstRead, &DbReadAside::finished, [&] { finished = true; });
    // The job holds a share of the source, so the source lives as long as either side needs it.
    // The test looks into it only after the read has finished.
    auto read = std::make_shared<SectionTimeSource>();
    // The job is given a connection of its own, opened from the database's files, and does not use
    // the fixture's.
    firstRead.start(database.connection().files(), [read](DbConnection &connection, QString *error) {
        return read->readWhole(connection, true, error);
    });
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    QString error;
    // take hands over the outcome of the read together with its error text, and must succeed
    // before the source is adopted.
    ASSERT_TRUE(firstRead.take(&error)) << error.toStdString();
    EXPECT_FALSE(firstRead.isRunning());
    // The contents move into the analysis's own source, rows and place in the log together, so the
    // analysis no longer asks for a full read. The fixture's source then reports the 10 section
    // rows and the 2 laps.
    analysis.adoptLog(std::move(*read));
    EXPECT_FALSE(analysis.readsTheLogAnew(options));
    EXPECT_EQ(source.sectionRowsRead(), 10);
    EXPECT_EQ(source.lapListing().size(), 2u);

    logSection("1", "S1", 29000, 6);
    ASSERT_TRUE(compute().computed);
    // The first 10 rows went past the counting reader, so its count starts with this one.
    EXPECT_EQ(reader->sectionRows, 1) << "the display's own connection reads the row logged since";
    EXPECT_EQ(dump(analysis.table()), wholeLogDump());
    EXPECT_EQ(value("1", "S1").toInt(), 29677);
}

// A log longer than a step is read a step per computation on the display's own connection (tables kept in
// memory cannot be read beside the session): each says it is still reading and leaves the table as it was,
// and the one that reads the rest computes the table the whole log gives.
TEST_F(SplitAnalysisDatabaseTest, ALongLogIsReadAStepPerComputation_Issue143)
{
    addCar(QStringLiteral("1"), 1, {31000, 40000, 2000});
    options.averageTimes = true;
    options.averageCount = 1;
    logSection("1", "S1", 30000, 1);
    // Computed before the step is made small, so that a finished table exists for the steps to
    // leave alone.
    ASSERT_TRUE(compute().computed);
    EXPECT_EQ(value("1", "S1").toInt(), 30000);

    // Five rows follow in steps of two: the count goes from 1 to 3 and 5, and the last computation
    // reads the one row left.
    analysis.setRowsPerStep(2);
    for (int lap = 2; lap <= 6; ++lap)
        logSection("1", "S1", 30000 + 1000 * lap, lap);
    for (int step = 1; step <= 2; ++step) {
        SCOPED_TRACE(step);
        const LapAnalysisOutcome outcome = compute();
        EXPECT_TRUE(outcome.reading);
        EXPECT_FALSE(outcome.computed);
        EXPECT_EQ(reader->sectionRows, 1 + 2 * step);
        // An average over a part of the new rows must not show: the first step alone would give
        // (30000 + 32000 + 33000) / 3 = 31667.
        EXPECT_EQ(value("1", "S1").toInt(), 30000);
    }
    const LapAnalysisOutcome last = compute();
    EXPECT_FALSE(last.reading);
    ASSERT_TRUE(last.computed);
    EXPECT_EQ(reader->sectionRows, 6);
    EXPECT_EQ(dump(analysis.table()), wholeLogDump());
}
