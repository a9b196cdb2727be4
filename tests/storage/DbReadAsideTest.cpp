#include "storage/DbReadAside.h"

#include "StorageTestSupport.h"
#include "storage/DbReader.h"
#include "storage/DbTable.h"
#include "support/WaitUntil.h"

#include <QThread>

namespace {

// Counts a table's rows over the connection it is given, as a read aside does its work.
DbReadAside::Read counting(std::shared_ptr<qint64> rows, const QString &table)
{
    return [rows, table](DbConnection &connection, QString *error) {
        DbReader reader(connection, QStringLiteral("SELECT COUNT(*) FROM ") + table);
        if (reader.next())
            *rows = reader.integer(0);
        return reader.succeeded(error);
    };
}

} // namespace

// A read aside runs on a thread and a connection of its own, sees what the session committed, reports its
// end once for the read under way, and says why when it failed.
TEST_F(StorageTest, AReadAsideReadsTheSessionsFilesOnAThreadOfItsOwn)
{
    SessionDatabase db(settings());
    ASSERT_TRUE(db.OpenSessionDatabase(QStringLiteral("aside.abs"), true));
    ASSERT_TRUE(DbReadAside::readsBeside(db.connection().files()));
    for (const char *number : {"7", "8", "9"})
        ASSERT_GT(db.table(u"SessionLog").insert({{"Number", number}}), 0);

    DbReadAside aside;
    int finishes = 0;
    QObject::connect(&aside, &DbReadAside::finished, [&] { ++finishes; });
    QString error;
    EXPECT_FALSE(aside.take(&error)) << "nothing started";

    // A read started over another drops it: only the second reports its end.
    auto dropped = std::make_shared<qint64>(-1);
    aside.start(db.connection().files(), [dropped](DbConnection &, QString *) {
        QThread::msleep(50);
        *dropped = 1;
        return true;
    });
    auto rows = std::make_shared<qint64>(-1);
    aside.start(db.connection().files(), counting(rows, QStringLiteral("SessionLog")));
    ASSERT_TRUE(waitUntil([&] { return finishes > 0; }));
    EXPECT_EQ(*dropped, 1) << "the dropped read was waited for";
    ASSERT_TRUE(aside.take(&error)) << error.toStdString();
    EXPECT_EQ(*rows, 3);
    EXPECT_FALSE(aside.isRunning());
    QCoreApplication::processEvents();
    EXPECT_EQ(finishes, 1);

    // The read's own failure, and files that cannot be opened.
    aside.start(db.connection().files(), counting(rows, QStringLiteral("NoSuchTable")));
    ASSERT_TRUE(waitUntil([&] { return finishes == 2; }));
    EXPECT_FALSE(aside.take(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("NoSuchTable"))) << error.toStdString();
    aside.start({path(QStringLiteral("gone/none.abs")), {}, {}, false, false}, counting(rows, {}));
    ASSERT_TRUE(waitUntil([&] { return finishes == 3; }));
    EXPECT_FALSE(aside.take(&error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot open"))) << error.toStdString();

    SessionDatabase inMemory(settings(true));
    ASSERT_TRUE(inMemory.OpenSessionDatabase(QStringLiteral("memory.abs"), true));
    EXPECT_FALSE(DbReadAside::readsBeside(inMemory.connection().files()))
        << "tables in memory are read on the session's own connection";
}
