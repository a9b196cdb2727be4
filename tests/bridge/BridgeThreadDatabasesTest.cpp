/*
 * Tests the connections a message thread keeps of its own to the day's bridge database and the
 * session database. Such an object opens or follows the shared databases on refresh or beginBatch,
 * hands out tables for writing, and gives its connections up on close. The tests write through it
 * and count the rows through the shared objects' own connections, which shows that the rows
 * reached the right file. Between writes they recreate, close, switch or damage the databases, so
 * what matters is which writers still work after the next refresh or batch.
 */
#include "bridge/BridgeThreadDatabases.h"

#include "BridgeTestSupport.h"
#include "bridge/BridgeClient.h"
#include "bridge/BridgeDatabase.h"
#include "bridge/BridgeFieldLists.h"
#include "bridge/BridgeSchema.h"
#include "storage/SessionDatabase.h"
#include "support/SessionSettingsIn.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

namespace {

// A day's bridge database and a session database in one temporary folder, their log lines collected.
struct Databases
{
    Databases()
    {
        EXPECT_TRUE(bridge.CreateBridgeTables());
        EXPECT_TRUE(session.OpenSessionDatabase(QStringLiteral("race.abs"), true))
            << qPrintable(session.lastError());
    }

    // The log callback holds a pointer to this object, so the result must not outlive it.
    BridgeThreadDatabases threadDatabases(int thread)
    {
        return BridgeThreadDatabases(thread, bridge, &session,
                                     [this](const QString &line) { log.append(line); });
    }

    bool exec(DbConnection &connection, const QString &sql)
    {
        QSqlQuery query(connection.database());
        return query.exec(sql);
    }

    // The order of declaration counts: the databases are placed in the folder, and the bridge
    // database's callback appends to log, so both have to exist before the databases and go after
    // them.
    QTemporaryDir dir;
    QStringList log;
    BridgeDatabase bridge{dir.filePath(QStringLiteral("Databases")), QDate(2026, 5, 4),
                          [this](const QString &line) { log.append(line); }};
    SessionDatabase session{SessionSettingsIn(dir.path())};
};

// Gives false when there is no bridge connection, so a caller can tell a closed bridge from a
// written row.
bool writeTeam(BridgeThreadDatabases &own, int id)
{
    DbConnection *bridge = own.odranDB();
    return bridge && bridge->table(u"Team").insert({{"Id", id}, {"Name", "Blue"}}) > 0;
}

// An invalid table means that this writer is turned off; nothing is inserted then.
bool writeFlag(BridgeThreadDatabases &own, const char *status)
{
    DbTable flags = own.clientTable(OdranClientTable::FlagTimes);
    return flags.isValid() && flags.insert({{"SessionCode", "R1"}, {"TrackStatus", status}}) > 0;
}

} // namespace

TEST(BridgeThreadDatabases, TwoThreadsStartingTogetherEachOpenTheirOwnAndFollowARecreation)
{
    Databases d;
    // The connections are opened, used and closed within the thread that runs this, as a Qt SQL
    // connection may be used only by the thread that created it. The batch opens them, since no
    // refresh comes before it.
    const auto run = [&d](int thread, bool &wrote) {
        BridgeThreadDatabases own = d.threadDatabases(thread);
        own.beginBatch();
        wrote = writeTeam(own, thread) && writeFlag(own, "G");
        own.endBatch();
        own.close();
    };
    bool wrote1 = false;
    bool wrote2 = false;
    // std::thread copies its arguments, so std::ref is needed for the results to arrive in wrote1
    // and wrote2.
    std::thread first(run, 1, std::ref(wrote1));
    std::thread second(run, 2, std::ref(wrote2));
    first.join();
    second.join();
    // The flags may be read here because both threads have been joined.
    EXPECT_TRUE(wrote1 && wrote2);
    EXPECT_EQ(d.bridge.displayOdranDB().table(u"Team").count(), 2);
    EXPECT_EQ(d.session.table(u"FlagTimes").count(), 2);

    BridgeThreadDatabases own = d.threadDatabases(1);
    own.refresh();
    ASSERT_TRUE(writeTeam(own, 3));
    // Creates the tables anew while own is still connected to the earlier file. Team 3 stays
    // behind there and the refresh moves own to the new file, so the count below is 1, for team 4.
    ASSERT_TRUE(d.bridge.CreateBridgeTables());
    own.refresh();
    ASSERT_TRUE(writeTeam(own, 4));
    EXPECT_EQ(d.bridge.displayOdranDB().table(u"Team").count(), 1) << "the row lands in the new file";
    own.close();
    // A connection opened afresh reads what is in the file itself, independent of the connections
    // used so far.
    DbConnection later;
    ASSERT_TRUE(later.open(d.bridge.files().files, bridgeSchema()));
    EXPECT_EQ(later.table(u"Team").count(), 1) << "the file keeps its tables after the old connection closed";
    later.close();
    // Reconnects first, so that the refresh after closing the bridge has an open connection to
    // give up.
    own.refresh();
    d.bridge.close();
    own.refresh();
    EXPECT_EQ(own.odranDB(), nullptr);
    EXPECT_TRUE(writeFlag(own, "Y")) << "the session connection goes on without the bridge";
}

TEST(BridgeThreadDatabases, ASessionTableTheFileLacksTurnsOffOnlyItsWriter)
{
    Databases d;
    ASSERT_TRUE(d.exec(d.session.connection(), QStringLiteral("DROP TABLE FlagTimes")));
    BridgeThreadDatabases own = d.threadDatabases(1);
    own.refresh();
    // Goes through the session tables by number; FlagTimes is the one expected to be invalid.
    for (int table = 0; table < int(OdranClientTable::Count); ++table)
        EXPECT_EQ(own.clientTable(OdranClientTable(table)).isValid(),
                  OdranClientTable(table) != OdranClientTable::FlagTimes)
            << table;
    EXPECT_FALSE(writeFlag(own, "G"));
    // The bridge connection is separate from the session's, so its writer goes on.
    EXPECT_TRUE(writeTeam(own, 1));
}

TEST(BridgeThreadDatabases, ABridgeTableLackingAWriterColumnTurnsOffThatWriterWithALogLine)
{
    Databases d;
    DbConnection &display = d.bridge.displayOdranDB();
    // One table loses a column and another is dropped altogether; each turns off its own writer
    // and leaves the rest on.
    ASSERT_TRUE(d.exec(display, QStringLiteral("ALTER TABLE Telemetry DROP COLUMN Gear")));
    ASSERT_TRUE(d.exec(display, QStringLiteral("DROP TABLE Lap")));
    BridgeThreadDatabases own = d.threadDatabases(2);
    own.refresh();
    for (int writer = 0; writer < int(BridgeWriter::Count); ++writer) {
        const auto w = BridgeWriter(writer);
        EXPECT_EQ(own.writerOn(w), w != BridgeWriter::Telemetry && w != BridgeWriter::Lap) << writer;
    }
    // Exactly one line each, so a missing column or table is reported once for this refresh.
    EXPECT_EQ(linesContaining(d.log, QStringLiteral("Telemetry lacks Gear")).size(), 1)
        << qPrintable(d.log.join(u'|'));
    EXPECT_EQ(linesContaining(d.log, QStringLiteral("Lap lacks the table")).size(), 1);
}

TEST(BridgeThreadDatabases, AfterTheSessionDatabaseReopensOnAnotherFileTheNextRowsLandThere)
{
    Databases d;
    BridgeThreadDatabases own = d.threadDatabases(1);
    own.beginBatch();
    ASSERT_TRUE(writeFlag(own, "G"));
    own.endBatch();
    // The switch falls between two batches. The next beginBatch has to notice it, because own is
    // not refreshed or rebuilt here.
    ASSERT_TRUE(d.session.OpenSessionDatabase(QStringLiteral("other.abs"), true));
    own.beginBatch();
    ASSERT_TRUE(writeFlag(own, "Y"));
    ASSERT_TRUE(writeFlag(own, "R"));
    own.endBatch();
    EXPECT_EQ(d.session.table(u"FlagTimes").count(), 2);
    // Opened with false, race.abs keeps its contents: the one row from before the switch, with Y
    // and R in other.abs.
    ASSERT_TRUE(d.session.OpenSessionDatabase(QStringLiteral("race.abs"), false));
    EXPECT_EQ(d.session.table(u"FlagTimes").count(), 1);
}

TEST(SessionLogBinding, IsBoundAgainAfterEveryReopening)
{
    Databases d;
    // Prepares two files to switch between: old.abs without the tire column, and race.abs, created
    // whole by Databases.
    ASSERT_TRUE(d.session.OpenSessionDatabase(QStringLiteral("old.abs"), true));
    ASSERT_TRUE(d.exec(d.session.connection(), QStringLiteral("ALTER TABLE SessionLog DROP COLUMN tire")));
    ASSERT_TRUE(d.session.OpenSessionDatabase(QStringLiteral("race.abs"), false));
    SessionLogBinding binding;
    const auto bind = [&] {
        return binding.BindSessionLogFields(d.session, [&](const QString &line) { d.log.append(line); });
    };
    EXPECT_TRUE(bind());
    ASSERT_TRUE(d.session.OpenSessionDatabase(QStringLiteral("old.abs"), false));
    // Binding fails both times on this opening, but the line about the missing column is written
    // on one of them only.
    EXPECT_FALSE(bind());
    EXPECT_FALSE(bind());
    EXPECT_EQ(linesContaining(d.log, QStringLiteral("SessionLog lacks tire")).size(), 1)
        << "logged once per opening";
    // The failure belongs to the opening, not to the binding object, which works again on a
    // complete file.
    ASSERT_TRUE(d.session.OpenSessionDatabase(QStringLiteral("race.abs"), false));
    EXPECT_TRUE(bind());
}

TEST(BridgeThreadDatabases, AMessageThreadWritesItsBatchesThroughItsOwnConnections)
{
    Databases d;
    BridgeClient client;
    client.openDayLog(d.dir.path());
    client.setModelSource({});
    BridgeThreadDatabases thread1 = d.threadDatabases(1);
    BridgeThreadDatabases thread2 = d.threadDatabases(2);
    client.setThreadDatabases(&thread1, &thread2);
    // Raised on the message thread and read by the waiting test, hence atomic.
    std::atomic<int> wrote = 0;
    // Stands in for the Team decoder and writes only if the context offers the connections of the
    // very thread it runs on.
    client.dispatcher().registerDecoder(u"Team", [&](RecordContext &context, QStringView json) {
        BridgeThreadDatabases *own = context.databases();
        // In {"Id":1} the digit is the character at index 6, so this reads ids of one digit, which
        // 1 to 3 are.
        if (own && own->thread() == context.thread() && writeTeam(*own, json.mid(6, 1).toInt()))
            ++wrote;
    });
    client.messageThread(1).startThread();
    for (int id = 1; id <= 3; ++id)
        client.receiveLine(BridgeId::Timing,
                           recordLine(QStringLiteral("Team"), QStringLiteral("{\"Id\":%1}").arg(id)));
    // Waits for the rows as well as the counter, since the counter rises inside the decoder,
    // before the batch around it has ended.
    ASSERT_TRUE(
        waitUntil([&] { return wrote == 3 && d.bridge.displayOdranDB().table(u"Team").count() == 3; }));
    client.messageThread(1).stopThread();
    ASSERT_TRUE(client.messageThread(1).waitServing(500));
    // Read after the thread has left its loop, so that its closing of the connections is complete.
    EXPECT_EQ(thread1.odranDB(), nullptr) << "closed on the thread when it stopped";
}
