/*
 * Reads back through DbReader what DbTable inserted, checking bound values, positional columns and
 * the end of the rows, then the errors of two readers that never yield a row.
 */
#include "storage/DbReader.h"

#include "StorageTestSupport.h"

// The reader binds the values it is given and reads numbers, texts and NULLs as stored, then ends; a
// statement that does not prepare leaves it without rows and says why.
TEST_F(StorageTest, TheReaderStepsThroughRowsAsStored)
{
    SessionDatabase db(settings());
    ASSERT_TRUE(db.OpenSessionDatabase(QStringLiteral("reader.abs"), true));
    ASSERT_GT(db.table(u"SessionLog")
                  .insert({{"Number", "7"}, {"Laps", 3}, {"Driver", "Zoë"}, {"TrackTemp", 31.5}}),
              0);
    ASSERT_GT(db.table(u"SessionLog").insert({{"Number", "8"}, {"Laps", 4}}), 0);

    // The placeholders take 3 and "9" in turn, so both cars pass (Laps 3 and 4), and ORDER BY IDX
    // puts car 7, inserted first, ahead of car 8.
    DbReader rows(
        db.connection(),
        QStringLiteral(
            "SELECT Number, Laps, Driver, TrackTemp FROM SessionLog WHERE Laps >= ? AND Number <> ? "
            "ORDER BY IDX"),
        {3, QStringLiteral("9")});
    ASSERT_TRUE(rows.next()) << rows.error().toStdString();
    EXPECT_EQ(rows.text(0), QStringLiteral("7"));
    EXPECT_EQ(rows.integer(1), 3);
    EXPECT_EQ(rows.text(2), QStringLiteral("Zoë"));
    EXPECT_EQ(rows.bytes(2), QByteArrayView("Zo\xc3\xab"));
    EXPECT_DOUBLE_EQ(rows.real(3), 31.5);
    ASSERT_TRUE(rows.next());
    EXPECT_TRUE(rows.isNull(2));
    EXPECT_FALSE(rows.next());
    // Stepping past the end stays false without raising an error, so an empty error() is what
    // tells the end of the rows from a failure.
    EXPECT_FALSE(rows.next());
    EXPECT_TRUE(rows.error().isEmpty());

    DbReader unknown(db.connection(), u"NoSuchTable", [](const QString &table) -> QString {
        return QStringLiteral("SELECT * FROM ") + table;
    });
    // The table's name is looked up before any SQL runs, hence a fixed message here instead of one
    // naming the table.
    EXPECT_FALSE(unknown.next());
    EXPECT_EQ(unknown.error(), QStringLiteral("The session database has no such table"));

    DbReader broken(db.connection(), QStringLiteral("SELECT NoSuchColumn FROM SessionLog"));
    EXPECT_FALSE(broken.next());
    EXPECT_TRUE(broken.error().contains(QStringLiteral("NoSuchColumn"))) << broken.error().toStdString();
}
