/*
 * Merges one session file into an open database and checks the rows, the keys and the error texts.
 * The fixture makes both files with a single SessionDatabase object, so the source is closed by
 * the time a test merges it. MergeSessionFile reports through its result whether it merged, how
 * many rows it copied, which tables it skipped and why it refused. After each merge the tests
 * count the rows of the open database, because a refused or failed merge must leave them as they
 * were.
 */
#include "storage/SessionMerge.h"

#include "StorageTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// A session file "source.abs" with two cars and a flag row, and the open database "current.abs" with one
// car of its own.
class SessionMerge : public StorageTest
{
protected:
    void SetUp() override
    {
        m_db = std::make_unique<SessionDatabase>(settings());
        ASSERT_TRUE(m_db->OpenSessionDatabase(QStringLiteral("source.abs"), true));
        competitor(QStringLiteral("7"));
        competitor(QStringLiteral("12"));
        m_db->table(u"FlagTimes")
            .insert({{"SessionCode", QStringLiteral("R1")}, {"TrackStatus", QStringLiteral("G")}});
        // The path is kept before the object moves on to the other file, as the tests need it to
        // name the source.
        m_source = m_db->fileName();
        m_db->close();
        ASSERT_TRUE(m_db->OpenSessionDatabase(QStringLiteral("current.abs"), true));
        competitor(QStringLiteral("3"));
        // Committed so that car 3 is not part of what a failing merge rolls back.
        m_db->connection().commit();
    }

    void competitor(const QString &number)
    {
        m_db->table(u"Competitors").insert({{"SessionCode", QStringLiteral("R1")}, {"Number", number}});
    }

    // Keys and numbers in key order, which is the order in which the rows were added.
    QList<QPair<qint64, QString>> competitors()
    {
        QList<QPair<qint64, QString>> rows;
        QSqlQuery query(m_db->connection().database());
        query.exec(QStringLiteral("SELECT IDX, Number FROM Competitors ORDER BY IDX"));
        while (query.next())
            rows.append({query.value(0).toLongLong(), query.value(1).toString()});
        return rows;
    }

    qint64 count(QStringView table) { return m_db->table(table).count(); }

    std::unique_ptr<SessionDatabase> m_db;
    QString m_source;
};

TEST_F(SessionMerge, MergingTwiceAppendsTheRowsTwiceUnderRisingKeys)
{
    for (int merge = 1; merge <= 2; ++merge) {
        const MergeResult result = MergeSessionFile(m_db->connection(), m_source);
        ASSERT_TRUE(result.merged) << result.error.toStdString();
        // Two cars and one flag row are copied each time. Nothing is matched against rows already
        // there, so after two merges the cars number 1 + 2 + 2 = 5.
        EXPECT_EQ(result.rows, 3);
    }
    const QList<QPair<qint64, QString>> rows = competitors();
    ASSERT_EQ(rows.size(), 5);
    QStringList numbers;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        numbers.append(rows[i].second);
        if (i > 0) {
            // Copied rows get new keys from the open database; keeping the keys of the source
            // would collide with car 3 and with the first merge.
            EXPECT_GT(rows[i].first, rows[i - 1].first);
        }
    }
    EXPECT_EQ(numbers, (QStringList{"3", "7", "12", "7", "12"}));
    EXPECT_EQ(count(u"FlagTimes"), 2);
}

TEST_F(SessionMerge, RefusedFilesChangeNothing)
{
    const QString text = path(QStringLiteral("notes.abs"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a database at all");
    file.close();
    const QString current = m_db->fileName();
    // The second case spells the current path with an extra "/./", so comparing the two names as
    // plain text would not recognise the file.
    const struct
    {
        QString file;
        const char *why;
    } cases[] = {{current, "cannot be merged into itself"},
                 {QFileInfo(current).absolutePath() + QStringLiteral("/./") + QFileInfo(current).fileName(),
                  "cannot be merged into itself"},
                 {text, "is not a session database"},
                 {path(QStringLiteral("missing.abs")), "was not found"}};
    for (const auto &c : cases) {
        const MergeResult result = MergeSessionFile(m_db->connection(), c.file);
        EXPECT_FALSE(result.merged) << c.file.toStdString();
        EXPECT_TRUE(result.error.contains(QLatin1String(c.why))) << result.error.toStdString();
        // The one car is car 3 from the fixture, checked after each refusal.
        EXPECT_EQ(competitors().size(), 1);
    }
}

TEST_F(SessionMerge, AFailingTableRollsTheWholeMergeBack)
{
    // A table the open database refuses rows of, after Competitors has been copied.
    QSqlQuery trigger(m_db->connection().database());
    // A TEMP trigger belongs to this connection and is not written into the file; main. is needed
    // because it watches a table outside the temp schema. RAISE(ABORT) undoes just the failing
    // statement and leaves the transaction open, so the copied cars disappear only if the merge
    // itself rolls back.
    ASSERT_TRUE(trigger.exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON main.FlagTimes "
                                            "BEGIN SELECT RAISE(ABORT, 'refused'); END")))
        << trigger.lastError().text().toStdString();
    const MergeResult result = MergeSessionFile(m_db->connection(), m_source);
    EXPECT_FALSE(result.merged);
    EXPECT_TRUE(result.error.contains(QStringLiteral("refused"))) << result.error.toStdString();
    EXPECT_EQ(competitors().size(), 1);
    EXPECT_EQ(count(u"FlagTimes"), 0);
    // The connection writes on afterwards.
    competitor(QStringLiteral("44"));
    // Had the failed merge left its transaction in a broken state, this insert or its commit would
    // not hold.
    m_db->connection().commit();
    EXPECT_EQ(competitors().size(), 2);
}

TEST_F(SessionMerge, TablesOnlyTheFileHasAreNamedAndSkipped)
{
    {
        const QString name = QStringLiteral("extra-table");
        {
            // The connection object has to be gone before removeDatabase, hence the inner block.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(m_source);
            ASSERT_TRUE(db.open());
            QSqlQuery(db).exec(QStringLiteral("CREATE TABLE Notes (IDX INTEGER PRIMARY KEY, Text TEXT)"));
            QSqlQuery(db).exec(QStringLiteral("INSERT INTO Notes (Text) VALUES ('kept apart')"));
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    const MergeResult result = MergeSessionFile(m_db->connection(), m_source);
    ASSERT_TRUE(result.merged) << result.error.toStdString();
    // This check would also catch a CREATE TABLE that had failed above.
    EXPECT_EQ(result.missingTables, QStringList{QStringLiteral("Notes")});
    // A table without a counterpart does not stop the merge: the two cars still join car 3.
    EXPECT_EQ(competitors().size(), 3);
}

} // namespace
