#include "StorageTestSupport.h"

#include <QThread>

namespace {

class ConcurrentWriteTest : public StorageTest, public ::testing::WithParamInterface<bool>
{
};

void writeLaps(DbConnection &connection, const QString &number, int passes)
{
    DbTable laps = connection.table(u"SessionLog");
    for (int pass = 0; pass < passes; ++pass) {
        DbPass scope(connection);
        for (int lap = 1; lap <= 10; ++lap)
            ASSERT_GT(laps.insert({{"Number", number}, {"Laps", pass * 10 + lap}}), 0)
                << connection.lastError().toStdString();
    }
}

} // namespace

// The bridge's message threads write the session tables through connections of their own while the input
// pass writes on the main thread: each waits for the other's pass instead of failing.
TEST_P(ConcurrentWriteTest, AWriterThreadAndTheInputPassBothLandEveryRow)
{
    SessionDatabase db(settings(GetParam()));
    ASSERT_TRUE(db.OpenSessionDatabase(QStringLiteral("shared.abs"), true));
    const DbFiles files = db.files();
    QThread *bridge = QThread::create([files] {
        DbConnection connection;
        ASSERT_TRUE(connection.open(files));
        writeLaps(connection, QStringLiteral("B"), 20);
    });
    bridge->start();
    writeLaps(db.connection(), QStringLiteral("M"), 20);
    bridge->wait();
    delete bridge;

    EXPECT_EQ(db.table(u"SessionLog").cursor().where(u"Number", "B").recordCount(), 200);
    EXPECT_EQ(db.table(u"SessionLog").cursor().where(u"Number", "M").recordCount(), 200);
}

INSTANTIATE_TEST_SUITE_P(OnDiskAndInMemory, ConcurrentWriteTest, ::testing::Bool());
