#include "LivePathRig.h"
#include "feed/FeedOptions.h"
#include "storage/DbConnection.h"
#include "storage/SessionSnapshot.h"
#include "support/RecordedFeed.h"

#include <QBuffer>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

struct QuietServices : PassServices
{
};

class OwnSnapshotTest : public testing::Test, protected LivePathRig<QuietServices>
{
protected:
    // The rows of the session's lap, section and crossing logs in the open database.
    QList<int> loggedRows()
    {
        QList<int> counts;
        QSqlQuery query(database->connection().database());
        for (const char *table : {"SessionLog", "SectionLog", "LineCrossingLog"}) {
            EXPECT_TRUE(query.exec(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table)));
            counts << (query.next() ? query.value(0).toInt() : -1);
        }
        return counts;
    }
};

// The running session saved and loaded again on the machine that logged it keeps the database it logged
// into, with every lap, section and crossing the windows read from it (issue 183).
TEST_F(OwnSnapshotTest, TheSessionsOwnSnapshotKeepsItsDatabaseIssue183)
{
    gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
    for (const QByteArray &line : RecordedFeedLines(SimulatorLog(QStringLiteral("restored-race.log"))))
        buffer.append(QByteArray(line + "\r\n"));
    pass->tickBudgetMs = 60000;
    for (int passes = 0; buffer.size() > 4 && passes < 10000; ++passes)
        pass->run();
    ASSERT_LE(buffer.size(), 4);
    const QString logged = database->fileName();
    const QList<int> rows = loggedRows();
    ASSERT_GT(*std::min_element(rows.begin(), rows.end()), 0);

    QBuffer snapshot;
    snapshot.open(QIODevice::ReadWrite);
    ASSERT_TRUE(SaveSessionSnapshot(snapshot));
    snapshot.seek(0);
    QString error;
    ASSERT_TRUE(LoadSessionSnapshot(snapshot, *database, &error)) << error.toStdString();

    EXPECT_EQ(database->fileName().toStdString(), logged.toStdString());
    EXPECT_EQ(loggedRows(), rows);
}

} // namespace
