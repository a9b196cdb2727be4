/*
 * Tests the helpers around the session database: copying it to another file, making sort indexes
 * on demand, reading 64-bit fields, and scratch tables defined at run time. Each test starts with
 * a newly created database in m_db. Copies are read back through a connection of their own, so the
 * checks see what is in the target file and not the state of the source connection.
 */
#include "storage/DatabaseServices.h"

#include "StorageTestSupport.h"
#include "storage/DbCursor.h"

#include <QSqlQuery>

namespace {

class DatabaseServicesTest : public StorageTest
{
protected:
    void SetUp() override { ASSERT_TRUE(m_db.OpenSessionDatabase(QStringLiteral("live.abs"), true)); }

    // Counts the indexes of the whole database file, including those of the schema, so it is
    // useful only as a difference between two calls. It gives -1 if the query returns no row.
    int sqliteIndexCount()
    {
        QSqlQuery query(m_db.connection().database());
        query.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index'"));
        return query.next() ? query.value(0).toInt() : -1;
    }

    // The base class is constructed before this member, so its settings() can already be used in
    // the initializer.
    SessionDatabase m_db{settings()};
};

} // namespace

TEST_F(DatabaseServicesTest, CopyDatabaseMakesANewFileWithEveryTableAndItsRows)
{
    m_db.table(u"SessionLog").insert({{"Number", "12"}, {"Laps", 3}});
    m_db.table(u"PitStops").insert({{"Number", "12"}, {"Lap", 2}});
    m_db.connection().beginPass(); // a pending pass is committed before the copy
    // This row is written inside the open pass. The copy is expected to hold 2 rows, one from
    // before the pass and this one.
    m_db.table(u"SessionLog").insert({{"Number", "12"}, {"Laps", 4}});

    const QString target = path("saved/copy.abs");
    ASSERT_TRUE(CopyDatabase(target, m_db.connection())) << m_db.connection().lastError().toStdString();
    DbConnection copy;
    ASSERT_TRUE(copy.open({target, {}, {}}));
    for (const DbTableDef &def : sessionSchema()) {
        // Tables of the Weather group are left out of the check; the others in the schema must
        // exist in the copy, even when they are empty.
        if (def.group != DbTableGroup::Weather) {
            EXPECT_TRUE(copy.tableExists(def.name)) << def.name.toStdString();
        }
    }
    EXPECT_EQ(copy.table(u"SessionLog").count(), 2);
    EXPECT_EQ(copy.table(u"PitStops").count(), 1);
    // The copy must also be sortable by a named index, not just hold the rows.
    DbCursor byRank = copy.table(u"SessionLog").cursor().setIndexName(u"RRank");
    EXPECT_TRUE(byRank.open());
}

TEST_F(DatabaseServicesTest, CopyDatabaseIntoAnExistingFileAddsItsTablesAndReplacesThoseOfTheSameName)
{
    const QString target = path("Databases/other.abs");
    {
        SessionDatabase other(settings());
        ASSERT_TRUE(other.OpenSessionDatabase(target, true));
        other.table(u"Session").insert({{"Number", "1"}});
        QSqlQuery notes(other.connection().database());
        // This table exists in the target alone, so the copy has no reason to touch it; its row
        // must still be there afterwards.
        ASSERT_TRUE(notes.exec(QStringLiteral("CREATE TABLE Notes (Text TEXT)")));
        ASSERT_TRUE(notes.exec(QStringLiteral("INSERT INTO Notes VALUES ('kept')")));
    }
    m_db.table(u"Session").insert({{"Number", "2"}});
    ASSERT_TRUE(CopyDatabase(target, m_db.connection()));

    DbConnection copy;
    ASSERT_TRUE(copy.open({target, {}, {}}));
    DbCursor session = copy.table(u"Session").cursor();
    ASSERT_TRUE(session.open());
    // The target held car 1 and the source holds car 2. Finding car 2 with a count of 1 shows that
    // the table was replaced, not added to.
    EXPECT_EQ(session.value(u"Number").toString(), "2");
    EXPECT_EQ(copy.table(u"Session").count(), 1);
    QSqlQuery notes(copy.database());
    ASSERT_TRUE(notes.exec(QStringLiteral("SELECT Text FROM Notes")) && notes.next());
    EXPECT_EQ(notes.value(0).toString(), "kept");
}

TEST_F(DatabaseServicesTest, FindOrCreateSortIndexNamesOneCaseInsensitiveIndexPerFieldPair)
{
    DbTable competitors = m_db.table(u"Competitors");
    // The mixed case matters: by character code the descending order would be charlie, alpha,
    // Bravo, while ignoring case puts Bravo in the middle. The equal numbers keep the second sort
    // field from deciding anything.
    for (const char *name : {"alpha", "Bravo", "charlie"})
        competitors.insert({{"LastName", name}, {"Number", "1"}});

    const int before = sqliteIndexCount();
    const QString name =
        FindOrCreateSortIndex(QStringLiteral("LastName DESC"), QStringLiteral("Number"), competitors);
    ASSERT_FALSE(name.isEmpty());
    // Asking again for the same pair gives the same name, and the count below shows that one index
    // was made for the two calls.
    EXPECT_EQ(FindOrCreateSortIndex(QStringLiteral("LastName DESC"), QStringLiteral("Number"), competitors),
              name);
    EXPECT_EQ(sqliteIndexCount(), before + 1);

    DbCursor cursor = competitors.cursor().setIndexName(name);
    ASSERT_TRUE(cursor.open());
    QStringList order;
    for (; !cursor.eof(); cursor.next())
        order.append(cursor.value(u"LastName").toString());
    EXPECT_EQ(order, QStringList({"charlie", "Bravo", "alpha"}));

    // An unknown field gives an empty name, which callers have to check for, instead of an index.
    EXPECT_TRUE(FindOrCreateSortIndex(QStringLiteral("Nope"), {}, competitors).isEmpty());
}

TEST_F(DatabaseServicesTest, FieldAsInt64ReadsByNameAndGivesZeroForMissingOrNullFields)
{
    DbTable session = m_db.table(u"Session");
    // 9000000000 is larger than 2147483647, so the value would be damaged by a 32-bit step on its
    // way in or out.
    session.insert({{"Number", "5"}, {"ElapsedTime", Q_INT64_C(9000000000)}});
    DbCursor cursor = session.cursor();
    ASSERT_TRUE(cursor.open());
    EXPECT_EQ(FieldAsInt64(cursor, u"ElapsedTime"), Q_INT64_C(9000000000));
    // Field names match regardless of case.
    EXPECT_EQ(FieldAsInt64(cursor, u"elapsedtime"), Q_INT64_C(9000000000));
    // Laps was not given in the insert and is null, while the field on the next line does not
    // exist at all; both read as 0.
    EXPECT_EQ(FieldAsInt64(cursor, u"Laps"), 0);
    EXPECT_EQ(FieldAsInt64(cursor, u"NoSuchField"), 0);
    EXPECT_EQ(FieldAsInt64(cursor.row(), u"ElapsedTime"), Q_INT64_C(9000000000));
}

TEST_F(DatabaseServicesTest, AScratchTableOfAWindowSortsByItsOwnColumns)
{
    DbConnection &connection = m_db.connection();
    const DbTableDef trapSpeeds{QStringLiteral("TrapSpeeds"),
                                DbTableGroup::Scratch,
                                {{QStringLiteral("IDX"), DbColumnType::AutoInc},
                                 {QStringLiteral("Number"), DbColumnType::String, 4},
                                 {QStringLiteral("TopSpeed"), DbColumnType::Float}},
                                {},
                                {}};
    ASSERT_TRUE(connection.createScratchTable(trapSpeeds)) << connection.lastError().toStdString();
    // The second call is refused even though the definition is the same. The table made by the
    // first call stays usable, as the rest of the test shows.
    EXPECT_FALSE(connection.createScratchTable(trapSpeeds)); // one definition per name
    DbTable table = connection.table(u"TrapSpeeds");
    // The fastest car is neither the first nor the last row, so reading in insertion order,
    // forwards or backwards, would not find it.
    for (const auto &[number, speed] : {std::pair{"1", 180.5}, std::pair{"2", 190.25}, std::pair{"3", 185.0}})
        table.insert({{"Number", number}, {"TopSpeed", speed}});

    // An empty second field asks for an index on one column. It is made before the cursor opens,
    // so the first row is the highest speed, 190.25 of car 2.
    DbCursor fastest =
        table.cursor().setIndexName(FindOrCreateSortIndex(QStringLiteral("TopSpeed DESC"), {}, table));
    ASSERT_TRUE(fastest.open());
    EXPECT_EQ(fastest.value(u"Number").toString(), "2");
}
