/*
 * Drives DbTable, DbCursor, DbPass and applyColumn against a real session database opened anew for
 * each test. Values travel from a DbRow, which converts them to the column's type, through insert,
 * update or write into the file, and come back by IDX, by key or through a cursor. Where the
 * stored form itself matters, plain QSqlQuery on the same connection serves as the independent
 * witness. A DbPass groups writes into a transaction that ends with its scope, and handles are
 * expected to follow the session database when it is reopened.
 */
#include "StorageTestSupport.h"
#include "storage/DbCursor.h"
#include "storage/DbFieldReaders.h"

#include <QSqlQuery>

namespace {

class DbTableTest : public StorageTest
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
    // database that did not open.
    void SetUp() override { ASSERT_TRUE(m_db.OpenSessionDatabase(QStringLiteral("t.abs"), true)); }

    SessionDatabase m_db{settings()};
};

} // namespace

TEST_F(DbTableTest, ValuesAreStoredTheWayTheColumnHoldsThem)
{
    struct Case
    {
        const char *column;
        QVariant written;
        QVariant stored;
    };
    // A real exactly between two integers goes to the even one: 2.5 gives 2, 3.5 gives 4 and -2.5
    // gives -2. 12345678901.6 is no tie and rounds up to 12345678902, which needs more than 32
    // bits.
    const QList<Case> cases{
        {"RunType", "RA", "R"}, // String(1) keeps its first character
        {"EventName", "", ""},  // an empty text is not NULL
        {"RunNr", 2.5, 2},      // reals into integer columns round half to even
        {"QLaps", 3.5, 4},
        {"PitLaps", -2.5, -2},
        {"StartTime", 12345678901.6, Q_INT64_C(12345678902)},
        {"Sections", "17", 17},
        {"TrackLength", 2.5, 2.5},
        {"StartDateTime", 46321.73456712963, 46321.73456712963},
    };
    DbTable info = m_db.table(u"SessionInfo");
    DbRow row = info.row();
    for (const Case &c : cases)
        row.set(QString::fromLatin1(c.column), c.written);
    // Setting a value already converts it, so a refusal shows here, with its reason, before
    // anything reaches the database.
    ASSERT_TRUE(row.isValid()) << row.error().toStdString();
    const qint64 idx = info.insert(row);
    ASSERT_GT(idx, 0);
    const DbRow stored = info.read(idx);
    for (const Case &c : cases)
        EXPECT_EQ(stored.value(QString::fromLatin1(c.column)), c.stored) << c.column;
    EXPECT_TRUE(stored.value(u"Venue").isNull()); // never set: NULL, not an empty text
}

TEST_F(DbTableTest, TextsAreStoredByteForByteAsTheSqlModuleStoresThem)
{
    // Rows written through the SQL module are the reference: the stored type and bytes must not depend on
    // which of the two wrote a text, whether it is a row value or a key value.
    const QString texts[] = {
        QStringLiteral("Driver Name"),
        QStringLiteral(""),
        QStringLiteral("Žiga Šćukovič — Ærø"),
        QStringLiteral("東京 ドライバー"),
        QStringLiteral("car \U0001F3CE and more"),
        QString(QChar(0xD800)) + u"lone high",
        u"lone low " + QString(QChar(0xDC00)),
        QStringLiteral("nul\0inside"),
        QString(60, u'x') + u"é", // cut to the column's 50 characters
    };
    DbTable log = m_db.table(u"SessionLog");
    QSqlQuery reference(m_db.connection().database());
    ASSERT_TRUE(reference.prepare(QStringLiteral("INSERT INTO SessionLog (Number, Driver) VALUES (?, ?)")));
    // Compares the stored form inside SQL: typeof tells a text from a blob or NULL, and hex shows
    // every byte, including those after an embedded nul, which a comparison of decoded strings
    // could hide.
    const auto stored = [&](qint64 idx) {
        QSqlQuery query(m_db.connection().database());
        query.prepare(QStringLiteral("SELECT typeof(Driver), hex(Driver), typeof(Number), hex(Number) "
                                     "FROM SessionLog WHERE IDX = ?"));
        query.addBindValue(idx);
        if (!query.exec() || !query.next())
            return std::string("no row");
        return QStringList{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                           query.value(3).toString()}
            .join(u' ')
            .toStdString();
    };
    for (const QString &text : texts) {
        // The reference row is cut by hand, since plain SQL does not apply the column's length.
        // The insert below gets the full text and must cut it itself: 60 x and an é end as 50 x in
        // both rows.
        const QString key = text.left(4);
        reference.bindValue(0, key);
        reference.bindValue(1, text.left(50));
        ASSERT_TRUE(reference.exec());
        const qint64 expected = reference.lastInsertId().toLongLong();
        const qint64 inserted = log.insert({{"Number", key}, {"Driver", text}});
        ASSERT_GT(inserted, 0);
        EXPECT_EQ(stored(inserted), stored(expected)) << text.toStdString();
        EXPECT_EQ(log.read(inserted).value(u"Driver"), log.read(expected).value(u"Driver"))
            << text.toStdString();
        // As key values the texts find the reference row first, and the row written at its remembered IDX.
        EXPECT_EQ(log.locate(u"Number;Driver", {key, text}), expected) << text.toStdString();
        // Both rows hold this key, so a write by key alone would reach the reference row; getting
        // inserted back shows that the remembered IDX decided.
        EXPECT_EQ(log.write(u"Number;Driver", {key, text}, log.row({{"Laps", 1}}), inserted), inserted)
            << text.toStdString();
    }
}

TEST_F(DbTableTest, AValueTheColumnCannotHoldFailsTheRowAndWritesNothing)
{
    DbTable laps = m_db.table(u"SessionLog");
    ASSERT_GT(laps.insert({{"Number", "1"}, {"Laps", 1}}), 0);
    // Each row is refused for its own reason: 3e10 exceeds 2147483647, "fast" is no number, NoSuch
    // is no column, and IDX is numbered by the database and may not be set.
    for (const DbRow &bad : {laps.row({{"Laps", 3e10}}), laps.row({{"Laps", "fast"}}),
                             laps.row({{"NoSuch", 1}}), laps.row({{"IDX", 5}})}) {
        EXPECT_FALSE(bad.isValid());
        EXPECT_EQ(laps.insert(bad), DbTable::Failed);
    }
    // Only the first, valid row is there, so none of the refused ones was stored in part.
    EXPECT_EQ(laps.count(), 1);
}

TEST_F(DbTableTest, LocateMatchesNullAgainstEmptyColumnsAndFindsTruncatedKeys)
{
    DbTable stints = m_db.table(u"Stints");
    // EndLap is left unset here and therefore NULL, which is what the search with a null QVariant
    // below must find.
    const qint64 running = stints.insert({{"Number", "7"}, {"StartLap", 10}, {"Status", "RUNNING"}});
    const qint64 closed = stints.insert({{"Number", "7"}, {"StartLap", 1}, {"EndLap", 9}});

    EXPECT_EQ(stints.locate(u"number;EndLap", {"7", QVariant()}), running);
    EXPECT_EQ(stints.locate(u"Number;EndLap", {"7", 9}), closed);
    EXPECT_EQ(stints.locate(u"Number;StartLap", {"8", 10}), DbTable::NotFound);
    // One value for two key columns is a misuse of the call and gives Failed, while a well-formed
    // key without a row gives NotFound; callers can tell the two apart.
    EXPECT_EQ(stints.locate(u"Number;StartLap", {"7"}), DbTable::Failed);
    // "RUNNING..." is cut to String(10) when written and when looked for.
    EXPECT_EQ(stints.locate(u"Status", {"RUNNINGXXXX"}), DbTable::NotFound);
    // Eleven characters are cut to "COMPLETEDX", and the key "COMPLETEDXY" is cut to the same ten,
    // so they match. "RUNNINGXXXX" above becomes "RUNNINGXXX", which is still not "RUNNING".
    stints.update(running, {{"Status", "COMPLETEDXX"}});
    EXPECT_EQ(stints.locate(u"Status", {"COMPLETEDXY"}), running);
}

// A row written with an empty text holds '': a locate and a cursor find it by an empty text, null or not;
// only a null QVariant looks for NULL.
TEST_F(DbTableTest, Issue129AnEmptyTextKeyFindsTheRowsWrittenWithIt)
{
    DbTable flags = m_db.table(u"FlagTimes");
    const qint64 noCode = flags.insert({{"SessionCode", QString()}, {"TrackStatus", "G"}});
    const qint64 unset = flags.insert({{"TrackStatus", "Y"}});
    for (const QVariant &empty : {QVariant(QString()), QVariant(QStringLiteral(""))}) {
        EXPECT_EQ(flags.locate(u"SessionCode", {empty}), noCode);
        DbCursor cursor = flags.cursor().where(u"SessionCode", empty);
        ASSERT_TRUE(cursor.open());
        EXPECT_EQ(cursor.idx(), noCode);
        // Only noCode counts: the NULL in the other row does not equal an empty text.
        EXPECT_EQ(cursor.recordCount(), 1);
    }
    DbCursor null = flags.cursor().where(u"SessionCode", QVariant());
    ASSERT_TRUE(null.open());
    EXPECT_EQ(null.idx(), unset);
}

TEST_F(DbTableTest, WriteEditsTheLocatedRowOrInsertsOneWithTheKey)
{
    DbTable session = m_db.table(u"Session");
    // No row has the key yet, so this call inserts one and fills SessionCode and Number from the
    // key values; the row passed in holds only Laps. The second call finds that row and edits it.
    const qint64 first = session.write(u"SessionCode;Number", {"R1", "5"}, {{"Laps", 1}});
    const qint64 again = session.write(u"SessionCode;Number", {"R1", "5"}, {{"Laps", 2}});
    EXPECT_EQ(first, again);
    EXPECT_EQ(session.count(), 1);
    const DbRow row = session.read(first);
    EXPECT_EQ(row.value(u"Laps").toInt(), 2);
    EXPECT_EQ(row.value(u"Number").toString(), "5");
    EXPECT_EQ(row.value(u"SessionCode").toString(), "R1");
}

// A remembered IDX edits its row in place only while that row still holds the key; any other IDX (another
// car's row, a deleted row, none) falls back to the write by key and never touches a row of another key.
TEST_F(DbTableTest, WriteAtARememberedRowChecksTheKey)
{
    DbTable session = m_db.table(u"Session");
    const QVariantList car5{"R1", "5"};
    const qint64 five = session.write(u"SessionCode;Number", car5, {{"Laps", 1}});
    const qint64 six = session.write(u"SessionCode;Number", {"R1", "6"}, {{"Laps", 1}});
    // Inserted only to be removed, which leaves gone as an IDX that was once valid but has no row.
    const qint64 gone = session.insert({{"SessionCode", "R1"}, {"Number", "9"}});
    ASSERT_TRUE(session.remove(gone));
    struct Case
    {
        const char *what;
        qint64 known;
    };
    const Case cases[] = {{"its own row", five},
                          {"another car's row", six},
                          {"a deleted row", gone},
                          {"no row yet", DbTable::NotFound},
                          {"a failed write", DbTable::Failed}};
    int laps = 1;
    for (const Case &c : cases) {
        // Every round writes a new lap count, so a write that was silently skipped would show as
        // the old value in car 5's row.
        ++laps;
        EXPECT_EQ(session.write(u"SessionCode;Number", car5, session.row({{"Laps", laps}}), c.known), five)
            << c.what;
        EXPECT_EQ(session.read(five).value(u"Laps").toInt(), laps) << c.what;
        EXPECT_EQ(session.read(six).value(u"Laps").toInt(), 1) << c.what;
        EXPECT_EQ(session.count(), 2) << c.what;
    }
    // A key without a row yet is inserted whatever IDX is given.
    const qint64 seven = session.write(u"SessionCode;Number", {"R1", "7"}, session.row({{"Laps", 1}}), six);
    // A higher IDX means a row was added; reusing car 6's row would have returned six and renamed
    // that car.
    EXPECT_GT(seven, six);
    EXPECT_EQ(session.read(seven).value(u"Number").toString(), "7");
    EXPECT_EQ(session.read(six).value(u"Number").toString(), "6");
    // Key columns set to the key's own values are kept; a key column given a new value moves the row to it.
    EXPECT_EQ(session.write(u"SessionCode;Number", car5,
                            session.row({{"SessionCode", "R1"}, {"Number", "5"}, {"Laps", 20}}), five),
              five);
    EXPECT_EQ(session.read(five).value(u"Laps").toInt(), 20);
    // The key is checked against the row as it stands, still Number 5, and only then does the
    // update turn it into 55. Afterwards no row holds the key R1, 5.
    EXPECT_EQ(session.write(u"SessionCode;Number", car5, session.row({{"Number", "55"}, {"Laps", 21}}), five),
              five);
    EXPECT_EQ(session.read(five).value(u"Number").toString(), "55");
    EXPECT_EQ(session.read(five).value(u"Laps").toInt(), 21);
}

// An update at a remembered row leaves an indexed column out only when the row holds that very value
// already: whatever type the stored value has and whether it changes, the row ends holding what was written.
TEST_F(DbTableTest, AnUpdateAtARememberedRowEndsHoldingEveryValueWritten)
{
    DbTable session = m_db.table(u"Session");
    const QVariantList car{"R1", "5"};
    const qint64 idx = session.write(u"SessionCode;Number", car, {{"Rank", 3}, {"Laps", 1}});
    struct Case
    {
        const char *stored; // SQL literal put in the row first
        QVariant written;
        const char *type; // the type of what the row holds afterwards
        int value;        // what it holds when that is an integer
    };
    // The text '3x' and the real 3.5 both give 3 when SQLite casts them to an integer. A check for
    // unchanged values must therefore look at the stored type too, or it would leave them in
    // place. NULL likewise must not pass for 0.
    const Case cases[] = {
        {"3", 3, "integer", 3},       {"3", 4, "integer", 4},          {"NULL", 3, "integer", 3},
        {"3", QVariant(), "null", 0}, {"NULL", QVariant(), "null", 0}, {"'3x'", 3, "integer", 3},
        {"3.5", 3, "integer", 3},     {"3", 3.0, "integer", 3},
    };
    int laps = 1;
    for (const Case &c : cases) {
        // Plain SQL puts the starting value in, because a DbRow would convert or refuse '3x' and
        // 3.5 before they got into the column.
        QSqlQuery put(m_db.connection().database());
        ASSERT_TRUE(
            put.exec(QStringLiteral("UPDATE Session SET Rank = %1 WHERE IDX = %2").arg(c.stored).arg(idx)));
        // Laps changes each round, so there is something to update even when Rank is left out, and
        // the last check proves that the update ran.
        ++laps;
        const DbRow row = session.row({{"Rank", c.written}, {"Laps", laps}});
        ASSERT_EQ(session.write(u"SessionCode;Number", car, row, idx), idx) << c.stored;
        QSqlQuery read(m_db.connection().database());
        ASSERT_TRUE(read.exec(
            QStringLiteral("SELECT typeof(Rank), Rank, Laps FROM Session WHERE IDX = %1").arg(idx)));
        ASSERT_TRUE(read.next());
        const QString what = QStringLiteral("%1 then %2").arg(c.stored, c.written.toString());
        EXPECT_EQ(read.value(0).toString(), c.type) << qPrintable(what);
        // The number is compared only for integers, since toInt() on a NULL would give 0 and prove
        // nothing.
        if (read.value(0).toString() == u"integer")
            EXPECT_EQ(read.value(1).toInt(), c.value) << qPrintable(what);
        EXPECT_EQ(read.value(2).toInt(), laps) << qPrintable(what);
    }
}

TEST_F(DbTableTest, ExactSearchOnADateTimeRoundTrips)
{
    DbTable info = m_db.table(u"SessionInfo");
    // One third has no exact binary form, so the equality search finds the row only if the double
    // is stored and bound without losing a bit.
    const double start = 46321.0 + 1.0 / 3.0;
    const qint64 idx = info.insert({{"SessionCode", "Q2"}, {"StartDateTime", start}});
    EXPECT_EQ(info.locate(u"StartDateTime", {start}), idx);
    DbCursor cursor = info.cursor().where(u"StartDateTime", start);
    ASSERT_TRUE(cursor.open());
    EXPECT_EQ(cursor.value(u"SessionCode").toString(), "Q2");
}

TEST_F(DbTableTest, CursorWalksInTheCurrentIndexOrderWithinItsFilter)
{
    DbTable session = m_db.table(u"Session");
    struct Car
    {
        const char *number;
        int rank;
        int laps;
        qint64 elapsed;
    };
    // The insertion order 3, 9, 4, 1 differs from each order expected below, so a cursor that
    // ignored its index would be caught.
    for (const Car &car :
         {Car{"3", 2, 10, 500}, Car{"9", 1, 10, 900}, Car{"4", 3, 9, 100}, Car{"1", 0, 10, 700}})
        session.insert({{"SessionCode", "R"},
                        {"Number", car.number},
                        {"Rank", car.rank},
                        {"Laps", car.laps},
                        {"ElapsedTime", car.elapsed}});
    // A second car 3 in another session, which would turn up in the lists below if the SessionCode
    // filter were dropped.
    session.insert({{"SessionCode", "P"}, {"Number", "3"}, {"Rank", 1}});

    // Walks from the cursor's present row and leaves it at the end, which is why each order gets a
    // cursor of its own and recNo() is checked before the walk.
    auto numbers = [](DbCursor &cursor) {
        QStringList seen;
        for (; !cursor.eof(); cursor.next())
            seen.append(cursor.value(u"Number").toString());
        return seen;
    };
    // Without an index named, the rows come by Rank: 0, 1, 2, 3 are cars 1, 9, 3, 4.
    DbCursor byRank = session.cursor().where(u"SessionCode", "R");
    ASSERT_TRUE(byRank.open());
    EXPECT_EQ(byRank.recordCount(), 4);
    EXPECT_EQ(numbers(byRank), QStringList({"1", "9", "3", "4"}));

    // Car 4 leads with 9 laps; the others all have 10 and follow by elapsed time 900, 700, 500.
    DbCursor rrank = session.cursor().where(u"SessionCode", "R").setIndexName(u"RRank");
    ASSERT_TRUE(rrank.open());
    EXPECT_EQ(numbers(rrank), QStringList({"4", "9", "1", "3"})); // laps ascending, elapsed descending

    // Rank above 0 drops car 1, and the descending field list puts ranks 3, 2, 1 as cars 4, 3, 9.
    DbCursor ranked = session.cursor()
                          .where(u"Rank", 0, DbCompare::Greater)
                          .where(u"SessionCode", "R")
                          .setIndexFieldNames(u"Rank DESC");
    ASSERT_TRUE(ranked.open());
    EXPECT_EQ(ranked.recNo(), 1);
    EXPECT_EQ(numbers(ranked), QStringList({"4", "3", "9"}));

    // The chained calls return a cursor even for an unknown index or column; the mistake comes out
    // as a failed open(), so its result has to be checked.
    EXPECT_FALSE(session.cursor().setIndexName(u"NoSuchIndex").open());
    EXPECT_FALSE(session.cursor().where(u"Nope", 1).open());
}

TEST_F(DbTableTest, RowsEditedWhileWalkingAreEachVisitedOnce)
{
    DbTable crossings = m_db.table(u"LineCrossingLog");
    for (int i = 0; i < 50; ++i)
        crossings.insert({{"Number", "1"}, {"ElapsedTime", i * 1000}, {"TrackStatus", "G"}});
    DbPass pass(m_db.connection());
    DbCursor cursor = crossings.cursor();
    ASSERT_TRUE(cursor.open());
    int visited = 0;
    // Each edit changes the table under the open cursor; the count must still end at 50, neither
    // skipping rows nor meeting edited ones again.
    for (; !cursor.eof(); cursor.next(), ++visited)
        ASSERT_TRUE(cursor.edit(crossings.row({{"TrackStatus", "Y"}})));
    EXPECT_EQ(visited, 50);
    DbCursor yellow = crossings.cursor().where(u"TrackStatus", "Y");
    // The cursor is not opened first: recordCount() answers from the filter alone.
    EXPECT_EQ(yellow.recordCount(), 50);
}

TEST_F(DbTableTest, APassCommitsAtItsEndAndAFailedRowKeepsTheRowsBeforeIt)
{
    // A second connection to the same files sees only committed rows, which makes it the witness
    // for when the pass commits.
    DbConnection reader;
    ASSERT_TRUE(reader.open(m_db.files()));
    DbTable laps = m_db.table(u"SessionLog");
    {
        // The inner block sets the pass's lifetime: its end at the closing brace commits.
        DbPass pass(m_db.connection());
        ASSERT_GT(laps.insert({{"Number", "1"}, {"Laps", 1}}), 0);
        EXPECT_TRUE(m_db.connection().inTransaction());
        // The refused row neither ends nor rolls back the transaction, so the insert after it
        // joins the same pass and two rows are committed in the end.
        EXPECT_EQ(laps.insert({{"Laps", "not a number"}}), DbTable::Failed);
        ASSERT_GT(laps.insert({{"Number", "1"}, {"Laps", 2}}), 0);
        EXPECT_EQ(reader.table(u"SessionLog").count(), 0); // not committed yet
    }
    EXPECT_FALSE(m_db.connection().inTransaction());
    EXPECT_EQ(reader.table(u"SessionLog").count(), 2);
}

TEST_F(DbTableTest, ReopeningCommitsThePendingPassWhichGoesOnInTheNewFile)
{
    {
        DbPass pass(m_db.connection());
        ASSERT_GT(m_db.table(u"Leaders").insert({{"Car", "8"}, {"Lap", 20}}), 0);
        // Reopening happens while the pass is still open. Lap 20 must be committed before the old
        // connection goes, or the count of 1 below would be 0.
        ASSERT_TRUE(m_db.OpenSessionDatabase(QStringLiteral("t.abs"), true));
        EXPECT_EQ(m_db.table(u"Leaders").count(), 1);
        ASSERT_GT(m_db.table(u"Leaders").insert({{"Car", "8"}, {"Lap", 21}}), 0);
        // The pass carries over: lap 21 is written in a transaction on the reopened file, and the
        // end of the block commits it.
        EXPECT_TRUE(m_db.connection().inTransaction());
    }
    EXPECT_FALSE(m_db.connection().inTransaction());
    EXPECT_EQ(m_db.table(u"Leaders").count(), 2);
}

TEST_F(DbTableTest, HandlesOfSessionTablesOutliveAReopeningAndOthersTurnInvalid)
{
    DbTable laps = m_db.table(u"SessionLog");
    ASSERT_TRUE(m_db.connection().createScratchTable({QStringLiteral("Scratch"),
                                                      DbTableGroup::Scratch,
                                                      {{QStringLiteral("IDX"), DbColumnType::AutoInc}},
                                                      {},
                                                      {}}));
    // This table was created on the connection and is not part of the session schema, so after the
    // reopening there is nothing for its handle to refer to.
    DbTable scratch = m_db.connection().table(u"Scratch");
    ASSERT_TRUE(scratch.isValid());

    ASSERT_TRUE(m_db.OpenSessionDatabase(QStringLiteral("t.abs"), true));
    EXPECT_GT(laps.insert({{"Number", "1"}}), 0);
    EXPECT_FALSE(scratch.isValid());
    // An invalid handle can still be called: row() returns a row, and insert() and open() report
    // failure through their results.
    EXPECT_EQ(scratch.insert(scratch.row()), DbTable::Failed);
    EXPECT_FALSE(scratch.cursor().open());
    EXPECT_FALSE(m_db.table(u"NoSuchTable").isValid());
}

TEST_F(DbTableTest, ReadingIntoTheModelSkipsNullsRoundsRealsAndRejectsWhatDoesNotFit)
{
    DbTable flags = m_db.table(u"FlagTimes");
    flags.insert({{"ElapsedTime", 1234.5}, {"LeaderLap", 7}, {"Leader", "12"}});
    flags.insert({{"ElapsedTime", 3e9}});
    // The order decides which row is read first, and the checks up to next() rely on the row with
    // 1234.5.
    DbCursor cursor = flags.cursor().setIndexName(u"Primary");
    ASSERT_TRUE(cursor.open());

    // The starting values are ones the first row does not hold, so a field left alone can be told
    // from one overwritten with 0 or an empty text.
    int32_t elapsed = -1, leaderLap = -1, greenTime = -1;
    QString leader = QStringLiteral("kept"), comment = QStringLiteral("kept");
    EXPECT_TRUE(applyColumn(cursor, u"ElapsedTime", elapsed));
    EXPECT_TRUE(applyColumn(cursor, u"LeaderLap", leaderLap));
    EXPECT_TRUE(applyColumn(cursor, u"GreenTime", greenTime));
    EXPECT_TRUE(applyColumn(cursor, u"Leader", leader));
    EXPECT_TRUE(applyColumn(cursor, u"Comment", comment));
    EXPECT_EQ(elapsed, 1234); // Float column into a 32-bit field: rounded, half to even
    EXPECT_EQ(leaderLap, 7);
    EXPECT_EQ(greenTime, -1); // NULL: the field keeps its value
    EXPECT_EQ(leader, "12");
    EXPECT_EQ(comment, "kept");

    ASSERT_TRUE(cursor.next());
    // 3e9 exceeds the 2147483647 of a 32-bit field, so the call returns false and the field keeps
    // 1234 from the row before.
    EXPECT_FALSE(applyColumn(cursor, u"ElapsedTime", elapsed));
    EXPECT_EQ(elapsed, 1234);
    int64_t wide = 0;
    // The same column fits a 64-bit field, so the limit lies in the target and not in the column;
    // a DbRow is accepted here in place of the cursor.
    EXPECT_TRUE(applyColumn(cursor.row(), u"ElapsedTime", wide));
    EXPECT_EQ(wide, Q_INT64_C(3000000000));
}
