/*
 * Runs typed SQL through ReadOnlyQuery against a small session database and checks both the rows
 * it shows and what it leaves behind. A call to run takes the connection, the statement and
 * optionally a window's own rows, which the statement reads as a table; on failure it returns
 * false, sets an error text and keeps the earlier rows. Counts over SQLite's schema tables show
 * whether tables were left over. The later tests compare a query object that keeps its copy or
 * grouping between runs with one that starts afresh, and such a kept copy stays until
 * releaseOwnRows.
 */
#include "storage/ReadOnlyQuery.h"

#include "StorageTestSupport.h"

#include <QSqlQuery>

namespace {

// A session database with three laps of two cars in its log, on disk or in memory.
class ReadOnlyQueryTest : public StorageTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, so no test runs on a database that did not
        // open.
        ASSERT_TRUE(m_db.OpenSessionDatabase(QStringLiteral("q.abs"), true));
        DbTable log = m_db.table(u"SessionLog");
        for (const auto &[number, laps] : {std::pair{"12", 1}, {"12", 2}, {"5", 1}})
            ASSERT_GT(log.insert({{"Number", QLatin1String(number)}, {"Laps", laps}}), 0);
    }

    // Gives -1 when the statement fails or has no row, which no COUNT(*) can return, so a failure
    // is not mistaken for an empty table. It uses the program's own connection because SQLite's
    // temporary tables are visible only to the connection that made them.
    qint64 scalar(const QString &sql)
    {
        QSqlQuery query(m_db.connection().database());
        return query.exec(sql) && query.next() ? query.value(0).toLongLong() : -1;
    }
    qint64 logRows() { return scalar(QStringLiteral("SELECT COUNT(*) FROM SessionLog")); }
    qint64 schemaRows() { return scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")); }

    // A window's rows: car and lap time.
    static ReadOnlyQuery::OwnRows card(const QList<std::pair<QString, double>> &laps)
    {
        ReadOnlyQuery::OwnRows rows;
        rows.tableName = QStringLiteral("TimeCard_77_1");
        rows.fields = {QStringLiteral("Car"), QStringLiteral("LapTime")};
        rows.rowCount = int(laps.size());
        // The laps are captured by value, so the function stays usable after the caller's list has
        // changed or gone.
        rows.value = [laps](int row, int field) -> QVariant {
            return field == 0 ? QVariant(laps[row].first) : QVariant(laps[row].second);
        };
        return rows;
    }

    // Declared before m_query and therefore destroyed after it, so the query object goes while its
    // database still exists.
    SessionDatabase m_db{settings(GetParam())};
    ReadOnlyQuery m_query;
};

TEST_P(ReadOnlyQueryTest, AnythingButOneReadingStatementIsRefusedAndChangesNothing)
{
    const qint64 schema = schemaRows();
    for (const char *sql :
         {"DELETE FROM SessionLog", "DROP TABLE SessionLog", "SELECT 1; DELETE FROM SessionLog",
          "UPDATE SessionLog SET Laps = 0", "ATTACH DATABASE ':memory:' AS other", "PRAGMA query_only=0",
          "CREATE TABLE Mine (A)", "INSERT INTO SessionLog (Number) VALUES ('9')"}) {
        EXPECT_FALSE(m_query.run(m_db.connection(), QLatin1String(sql))) << sql;
        EXPECT_FALSE(m_query.error().isEmpty()) << sql;
        EXPECT_EQ(logRows(), 3) << sql;
        EXPECT_EQ(schemaRows(), schema) << sql;
    }
    // The guard ends with the statement: the program's own writes still land.
    EXPECT_GT(m_db.table(u"SessionLog").insert({{"Number", QStringLiteral("7")}, {"Laps", 1}}), 0);
    EXPECT_EQ(logRows(), 4);
}

TEST_P(ReadOnlyQueryTest, ASelectReadsTheSessionAndAFailingOneKeepsTheRows)
{
    ASSERT_TRUE(
        m_query.run(m_db.connection(), QStringLiteral("SELECT Number, COUNT(*) AS Laps FROM SessionLog "
                                                      "GROUP BY Number ORDER BY Number")))
        << m_query.error().toStdString();
    ASSERT_EQ(m_query.rowCount(), 2);
    EXPECT_EQ(m_query.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Laps"));
    // Numbers sort as text, so "12" comes before "5" and row 0 is the car with two laps.
    EXPECT_EQ(m_query.index(0, 0).data().toString(), QStringLiteral("12"));
    EXPECT_EQ(m_query.index(0, 1).data().toLongLong(), 2);

    EXPECT_FALSE(m_query.run(m_db.connection(), QStringLiteral("SELECT Nope FROM SessionLog")));
    EXPECT_TRUE(m_query.error().contains(QLatin1String("Nope")));
    EXPECT_EQ(m_query.rowCount(), 2) << "the rows shown before stay";
}

TEST_P(ReadOnlyQueryTest, TheWindowsOwnRowsAreReadUnderTheirTableNameOnlyWhileTheQueryRuns)
{
    // Taken before the first run, to be compared at the end: an equal count means no temporary
    // table stayed.
    const qint64 schema = scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_temp_master"));
    const QString sql =
        QStringLiteral("SELECT Car, MIN(LapTime) FROM TimeCard_77_1 GROUP BY Car ORDER BY Car");
    ASSERT_TRUE(m_query.run(m_db.connection(), sql, card({{"12", 91.5}, {"12", 90.25}, {"5", 92.0}})))
        << m_query.error().toStdString();
    ASSERT_EQ(m_query.rowCount(), 2);
    EXPECT_EQ(m_query.index(0, 1).data().toDouble(), 90.25);

    // Each run copies the rows as they are then.
    ASSERT_TRUE(
        m_query.run(m_db.connection(), sql, card({{"12", 91.5}, {"12", 90.25}, {"5", 92.0}, {"7", 95.0}})));
    // Car 7 adds a third group, which a copy left from the first run would not have.
    EXPECT_EQ(m_query.rowCount(), 3);
    EXPECT_FALSE(m_query.run(m_db.connection(), sql)) << "the copy is dropped after the query";
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_temp_master")), schema);
}

// A kept copy brought up to date by stamps reads as a full copy would, whatever changed in between.
TEST_P(ReadOnlyQueryTest, AStampedCopyIsKeptBetweenRunsAndReadsAsAFullCopy)
{
    QList<std::pair<QString, double>> laps{{"12", 91.5}, {"12", 90.25}, {"5", 92.0}};
    // Stamps run parallel to the laps and tell the query which rows differ from its copy. An
    // edited lap must get a new, unused stamp, while a lap that only moves takes its stamp along.
    QList<quint64> stamps{1, 2, 3};
    quint64 nextStamp = 4;
    int written = 0;
    const auto stamped = [&] {
        ReadOnlyQuery::OwnRows rows = card(laps);
        const auto value = rows.value;
        rows.value = [&written, value](int row, int field) {
            // Field 0 is counted alone, so the total is the number of rows written and not of
            // values read.
            written += field == 0;
            return value(row, field);
        };
        // A copy of the stamps goes with the copy of the laps, so both describe the same moment.
        rows.stamp = [stamps](int row) { return stamps[row]; };
        return rows;
    };
    const qint64 schema = scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_temp_master"));
    // Selecting rowid makes the comparison cover each row's position as well as its content.
    const QString sql = QStringLiteral("SELECT rowid, Car, LapTime FROM TimeCard_77_1");
    ReadOnlyQuery full;
    const auto expectFullCopy = [&](const char *step) {
        ASSERT_TRUE(m_query.run(m_db.connection(), sql, stamped())) << step << m_query.error().toStdString();
        // These rows carry no stamps, so they serve as the full copy to compare with. They use the
        // same table name on the same connection, which works only if the kept copy does not hold
        // that name between runs.
        ASSERT_TRUE(full.run(m_db.connection(), sql, card(laps))) << step;
        ASSERT_EQ(m_query.rowCount(), full.rowCount()) << step;
        for (int row = 0; row < full.rowCount(); ++row)
            for (int column = 0; column < 3; ++column)
                EXPECT_EQ(m_query.index(row, column).data(), full.index(row, column).data()) << step;
    };

    expectFullCopy("first run");
    EXPECT_EQ(written, 3);
    EXPECT_FALSE(m_query.run(m_db.connection(), sql)) << "out of sight under the window's name between runs";

    written = 0;
    laps.append({"7", 95.0});
    stamps.append(nextStamp++);
    expectFullCopy("a row appended");
    EXPECT_EQ(written, 1) << "only the new row is written";

    written = 0;
    laps[1].second = 89.75;
    stamps[1] = nextStamp++;
    laps.swapItemsAt(2, 3);
    stamps.swapItemsAt(2, 3);
    expectFullCopy("a row changed, two moved");
    // Position 1 has a new stamp, and positions 2 and 3 hold each other's, so three positions
    // differ from the copy and are written; position 0 is left alone.
    EXPECT_EQ(written, 3);

    // Removing the first lap moves the rest up by one, so the rowids must follow. Only the content
    // is checked here, not how many rows were written.
    laps.removeFirst();
    stamps.removeFirst();
    expectFullCopy("a row gone");

    m_query.releaseOwnRows(m_db.connection());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_temp_master")), schema);
    written = 0;
    expectFullCopy("copied again after the release");
    // Four laps less the removed one leaves three, and after the release none of them can be
    // reused.
    EXPECT_EQ(written, 3);
    m_query.releaseOwnRows(m_db.connection());
}

// A grouping over the window's rows kept between runs folds in what came or changed and reads as the
// database's grouping of every row, after new laps, an edited lap and laps gone; a query it cannot keep
// runs as typed.
TEST_P(ReadOnlyQueryTest, AKeptGroupingReadsAsAWholeGroupingAfterNewAndEditedLaps)
{
    struct Lap
    {
        QString car;
        int lap;
        QVariant time;
        quint64 stamp;
    };
    quint64 nextStamp = 1;
    QList<Lap> laps;
    const auto addLap = [&](const char *car, int lap, QVariant time) {
        laps.append({QLatin1String(car), lap, std::move(time), nextStamp++});
    };
    // None of the queries names Driver, so a read of that field means a row was copied whole for
    // the database. Folding a row into a kept grouping needs only the columns the query names.
    int driverReads = 0;
    const auto rows = [&](bool stamped) {
        ReadOnlyQuery::OwnRows own;
        own.tableName = QStringLiteral("TimeCard_77_1");
        own.fields = {QStringLiteral("Car"), QStringLiteral("Lap"), QStringLiteral("LapTime"),
                      QStringLiteral("Driver")};
        own.rowCount = int(laps.size());
        own.value = [laps, &driverReads](int row, int field) -> QVariant {
            switch (field) {
            case 0:
                return laps[row].car;
            case 1:
                return laps[row].lap;
            case 2:
                return laps[row].time;
            default:
                ++driverReads;
                return QStringLiteral("A");
            }
        };
        if (stamped)
            own.stamp = [laps](int row) { return laps[row].stamp; };
        return own;
    };
    // The first three can be kept as groupings, the second despite its mixed case, aliases, quoted
    // table name and closing semicolon. SUM or AVG of LapTime, and the WHERE clause with it, are
    // left to the database.
    const QStringList queries{
        QStringLiteral("SELECT Car, COUNT(*) FROM TimeCard_77_1 GROUP BY Car"),
        QStringLiteral("select car, count(LapTime) n, min(LapTime) AS best, max(Lap), sum(Lap) "
                       "from \"TimeCard_77_1\" group by Car;"),
        QStringLiteral("SELECT Lap, Car, COUNT(*) FROM TimeCard_77_1 GROUP BY Car, Lap"),
        QStringLiteral("SELECT Car, SUM(LapTime) FROM TimeCard_77_1 GROUP BY Car"),
        QStringLiteral("SELECT Car, AVG(LapTime) FROM TimeCard_77_1 WHERE Lap > 1 GROUP BY Car"),
    };
    for (const QString &sql : queries) {
        SCOPED_TRACE(sql.toStdString());
        // The laps start again for each query but the stamps count on, so no stamp is ever used
        // for two different contents.
        laps.clear();
        for (int lap = 1; lap <= 3; ++lap) {
            addLap("12", lap, 90.0 + lap);
            // Car 5 has no time on lap 2. COUNT(*) counts that lap, while count(LapTime) and min
            // skip the null: 3 against 2 after the first run.
            addLap("5", lap, lap == 2 ? QVariant() : QVariant(95.0 - lap));
        }
        ReadOnlyQuery kept;
        int keptDriverReads = 0;
        const auto expectWholeGrouping = [&](const char *step) {
            driverReads = 0;
            ASSERT_TRUE(kept.run(m_db.connection(), sql, rows(true))) << step << kept.error().toStdString();
            // Saved before the unstamped run below, which adds its own reads to the same counter.
            keptDriverReads = driverReads;
            ReadOnlyQuery whole;
            ASSERT_TRUE(whole.run(m_db.connection(), sql, rows(false))) << step;
            ASSERT_EQ(kept.rowCount(), whole.rowCount()) << step;
            ASSERT_EQ(kept.columnCount(), whole.columnCount()) << step;
            // Cells are compared by position although the queries have no ORDER BY, so a kept
            // grouping must also give its groups in the database's order.
            for (int row = 0; row < whole.rowCount(); ++row)
                for (int column = 0; column < whole.columnCount(); ++column)
                    EXPECT_EQ(kept.index(row, column).data(), whole.index(row, column).data())
                        << step << " row " << row << " column " << column;
        };
        expectWholeGrouping("first run");

        addLap("12", 4, 89.5);
        addLap("5", 4, 93.0);
        addLap("7", 1, 99.0);
        expectWholeGrouping("new laps");
        if (!sql.contains(u"AVG") && !sql.contains(u"SUM(LapTime)"))
            EXPECT_EQ(keptDriverReads, 0) << "folded in, not copied for the database";
        else
            EXPECT_EQ(keptDriverReads, 3) << "the new laps copied for the database";

        // Index 2 is car 12's lap 2. At 80.0 it becomes that car's best, ahead of the 89.5 just
        // added.
        laps[2].time = 80.0;
        laps[2].stamp = nextStamp++;
        expectWholeGrouping("an edited lap");
        // With 80.0 gone, the best must go back to 89.5. A running minimum cannot give that, so
        // the car's other laps have to be looked at again.
        laps[2].time = 99.5;
        laps[2].stamp = nextStamp++;
        expectWholeGrouping("the best lap of a car edited away");
        // Index 1 is car 5's lap 1 of 94.0. It has to leave one group and enter another, where it
        // replaces 99.0 as car 7's best.
        laps[1].car = QStringLiteral("7");
        laps[1].stamp = nextStamp++;
        expectWholeGrouping("a lap moved to another car");
        // Removes the three laps added after the first run. Car 7 keeps a group only through the
        // lap moved to it.
        laps.remove(6, 3);
        expectWholeGrouping("the last laps gone");
        kept.releaseOwnRows(m_db.connection());
    }
}

TEST_P(ReadOnlyQueryTest, ARunawayQueryStopsAtTheRowCapOrTheTimeLimit)
{
    m_query.setLimits(10, 200);
    // Three rows joined three ways give 27 combinations. The run stops at 10 and still succeeds,
    // with capped() telling that rows were left out.
    ASSERT_TRUE(m_query.run(m_db.connection(),
                            QStringLiteral("SELECT * FROM SessionLog A, SessionLog B, SessionLog C")));
    EXPECT_EQ(m_query.rowCount(), 10);
    EXPECT_TRUE(m_query.capped());

    // The recursion never ends and COUNT(*) never yields a row, so the row cap cannot stop it and
    // only the time limit can. Being stopped is a failure, so the ten earlier rows stay.
    EXPECT_FALSE(m_query.run(m_db.connection(),
                             QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                                            "SELECT COUNT(*) FROM n")));
    EXPECT_TRUE(m_query.error().contains(QLatin1String("stopped"))) << m_query.error().toStdString();
    EXPECT_EQ(m_query.rowCount(), 10);
}

// Bool() runs each test twice, with false and then true handed to settings().
INSTANTIATE_TEST_SUITE_P(OnDiskAndInMemory, ReadOnlyQueryTest, ::testing::Bool());

} // namespace
