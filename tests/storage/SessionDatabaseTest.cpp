/*
 * Opens session databases in a scratch folder and checks which file is chosen, which tables it
 * holds and which rows survive. The second argument of OpenSessionDatabase asks for a clear: true
 * empties the session's tables, false keeps what the file has. Several tests open the same object
 * more than once, since an opening replaces the one before it. Others prepare a file, a lock or a
 * blocked folder first, and then check the name the database settled on. Rows are put in through
 * the schema list, so a table added to the schema is covered without changing the tests.
 */
#include "StorageTestSupport.h"
#include "platform/ScriptedDialogs.h"
#include "session/ModelGlobals.h"

#include <QCoreApplication>
#include <QFile>
#include <QLockFile>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

// The tables that a clear empties and that live in memory when the in-memory setting is on.
// PitStops is not among them although a clear empties it too, so the clear test adds it by hand.
const QStringList SessionGroup{"Competitors", "Session",         "SessionLog", "SessionInfo", "SectionInfo",
                               "SectionLog",  "LineCrossingLog", "Telemetry",  "Stints",      "FlagTimes"};
// What outlives a second opening without a clear in in-memory mode. This list does not describe a
// clear, which takes PitStops as well.
const QStringList KeptTables{"PitStops", "Leaders", "Announcements", "Weather"};

QString pid()
{
    // The suffix a database file gets when its plain name cannot be used. The tests run in the
    // same process as the database, so both sides see the same number.
    return QString::number(QCoreApplication::applicationPid());
}

// An assertion that fails here leaves just this helper; the calling test goes on and fails at its
// counts.
void addOneRowEverywhere(SessionDatabase &db)
{
    for (const DbTableDef &def : sessionSchema()) {
        // The column after the first one is filled, which leaves the row key to SQLite. The value
        // 1 suits any table because SQLite lets an ordinary column hold an integer whatever its
        // declared type.
        const QString column = def.columns.at(1).name;
        ASSERT_GT(db.table(def.name).insert({{column, QVariant(1)}}), 0) << def.name.toStdString();
    }
}

// Runs one statement on a file through a connection of its own, as an older program or another tool would.
void execOn(const QString &file, const QStringList &statements)
{
    {
        // The inner block ends the query and the connection object before removeDatabase; Qt warns
        // about a connection still in use if either is alive at that point.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        for (const QString &statement : statements)
            ASSERT_TRUE(query.exec(statement)) << statement.toStdString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
}

} // namespace

TEST_F(StorageTest, BareFileNameGoesIntoTheDatabasesFolderAndMissingFoldersAreCreated)
{
    SessionDatabase db(settings());
    // A name without a folder is placed under the configured database path, which does not exist
    // yet in this test.
    ASSERT_TRUE(db.OpenSessionDatabase(QStringLiteral("lastdatabase.abs"), true))
        << db.lastError().toStdString();
    EXPECT_EQ(db.fileName(), path("Databases/lastdatabase.abs"));
    EXPECT_TRUE(QFile::exists(path("Databases/lastdatabase.abs")));
    EXPECT_EQ(db.weatherFileName(), path("Databases/Pellumo_Weather.abs"));
    for (const DbTableDef &def : sessionSchema())
        EXPECT_TRUE(db.connection().tableExists(def.name)) << def.name.toStdString();

    // A full path is taken as it stands, and its missing parent folders are made as well. The
    // object is still open from the call above.
    ASSERT_TRUE(db.OpenSessionDatabase(path("events/2026/race.abs"), false));
    EXPECT_EQ(db.fileName(), path("events/2026/race.abs"));
    EXPECT_TRUE(QFile::exists(path("events/2026/race.abs")));
}

TEST_F(StorageTest, AFolderThatCannotBeMadeFallsBackToTheDataFoldersDatabases)
{
    // A plain file under the name a folder would need makes the creation fail on any platform,
    // without touching permissions.
    QFile blocker(path("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SessionDatabaseSettings s = settings();
    s.databasePath = path("blocked/Databases"); // below a plain file: no folder can be made there
    ScriptedDialogs dialogs;
    DialogsScope scope(dialogs);
    SessionDatabase db(s);

    ASSERT_TRUE(db.OpenSessionDatabase(QStringLiteral("session.abs"), true));
    EXPECT_EQ(db.fileName(), path("Databases/session.abs"));
    // The fallback also replaces the configured path for later use, with a closing slash, and the
    // weather file follows it there.
    EXPECT_EQ(db.databasePath(), path("Databases/"));
    EXPECT_EQ(db.weatherFileName(), path("Databases/Pellumo_Weather.abs"));
    // Falling back is silent; a message appears when the fallback fails too.
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(StorageTest, NoWritableFolderAnywhereShowsBothMessagesAndOpensNothing)
{
    QFile blocker(path("Databases")); // the data folder's databases folder is a plain file
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SessionDatabaseSettings s = settings();
    // Both the configured folder and the fallback lie at or below the plain file, so neither can
    // be made.
    s.databasePath = path("Databases/sub");
    ScriptedDialogs dialogs;
    DialogsScope scope(dialogs);
    SessionDatabase db(s);

    EXPECT_FALSE(db.OpenSessionDatabase(QStringLiteral("session.abs"), true));
    EXPECT_FALSE(db.isOpen());
    // The order matters: first the message about the path, then the one that names the file.
    ASSERT_EQ(dialogs.texts().size(), 2);
    EXPECT_EQ(dialogs.texts().at(0), "Could not create database. Please check database path.");
    EXPECT_TRUE(dialogs.texts().at(1).startsWith("Could not create database "));
    EXPECT_TRUE(dialogs.texts().at(1).endsWith(". Please check database path and file for write permission"));
}

// The stop times in PitStops belong to the laps the clear empties: kept, a restore of the next run logged
// into the file with the same session code read them as its own (issue 176).
TEST_F(StorageTest, ClearEmptiesTheSessionGroupAndItsStopTimesOnlyIssue176)
{
    SessionDatabase db(settings());
    ASSERT_TRUE(db.OpenSessionDatabase(QStringLiteral("s.abs"), true));
    addOneRowEverywhere(db);

    // Opening without a clear first proves that every table really holds its row, so the zero
    // counts further down can come from nothing but the clear.
    ASSERT_TRUE(db.OpenSessionDatabase(QStringLiteral("s.abs"), false));
    for (const DbTableDef &def : sessionSchema())
        EXPECT_EQ(db.table(def.name).count(), 1) << def.name.toStdString();

    ASSERT_TRUE(db.OpenSessionDatabase(QStringLiteral("s.abs"), true));
    for (const QString &name : SessionGroup + QStringList{"PitStops"})
        EXPECT_EQ(db.table(name).count(), 0) << name.toStdString();
    for (const QString &name : {"Leaders", "Announcements", "Weather"})
        EXPECT_EQ(db.table(name).count(), 1) << name.toStdString();
}

TEST_F(StorageTest, AnOlderFileGetsItsMissingTablesAndKeepsItsOwn)
{
    QDir().mkpath(path("Databases"));
    const QString file = path("Databases/old.abs");
    // A Session table with four columns stands for a file written with a smaller schema. QLaps is
    // the column left out, and the rest of the test leans on that.
    execOn(file, {"CREATE TABLE Session (IDX INTEGER PRIMARY KEY AUTOINCREMENT, SessionCode VARCHAR(5), "
                  "Number VARCHAR(4), Laps INTEGER)",
                  "INSERT INTO Session (SessionCode, Number, Laps) VALUES ('R1', '7', 12)"});

    SessionDatabase db(settings());
    ASSERT_TRUE(db.OpenSessionDatabase(QStringLiteral("old.abs"), false));
    for (const DbTableDef &def : sessionSchema())
        EXPECT_TRUE(db.connection().tableExists(def.name)) << def.name.toStdString();

    DbTable session = db.table(u"Session");
    EXPECT_EQ(session.count(), 1);
    EXPECT_TRUE(session.hasField(u"Laps"));
    EXPECT_FALSE(session.hasField(u"QLaps")); // not added: existing tables are left as they are
    // Writing a column the older table lacks leaves that column out instead of failing the row.
    const qint64 idx = session.write(u"SessionCode;Number", {"R1", "7"}, {{"Laps", 13}, {"QLaps", 2}});
    ASSERT_GT(idx, 0);
    EXPECT_EQ(session.read(idx).value(u"Laps").toInt(), 13);
    EXPECT_EQ(session.count(), 1);
    // Filters and orders on the missing column read it as NULL.
    DbCursor unset = session.cursor().where(u"QLaps", QVariant()).setIndexFieldNames(u"QLaps;Laps");
    ASSERT_TRUE(unset.open()) << unset.lastError().toStdString();
    EXPECT_EQ(unset.recordCount(), 1);
}

// Indexes added to the program after a file was written are made when it is opened again, each where the
// file's table has its columns; the rows stay as they were.
TEST_F(StorageTest, AnOlderFileGetsTheIndexesItLacksWhereItHasTheirColumns_Issue143)
{
    QDir().mkpath(path("Databases"));
    const QString file = path("Databases/old.abs");
    // Both tables have Number, but only the second has ElapsedTime and neither has TimeLine, so
    // some of the indexes can be made and others cannot.
    execOn(file,
           {"CREATE TABLE SessionLog (IDX INTEGER PRIMARY KEY AUTOINCREMENT, SessionCode VARCHAR(5), "
            "Number VARCHAR(4), Laps INTEGER)",
            "INSERT INTO SessionLog (SessionCode, Number, Laps) VALUES ('R1', '7', 12)",
            "CREATE TABLE LineCrossingLog (IDX INTEGER PRIMARY KEY AUTOINCREMENT, SessionCode VARCHAR(5), "
            "Number VARCHAR(4), ElapsedTime BIGINT)"});

    SessionDatabase db(settings());
    ASSERT_TRUE(db.OpenSessionDatabase(QStringLiteral("old.abs"), false)) << db.lastError().toStdString();
    EXPECT_EQ(db.table(u"SessionLog").count(), 1);
    QSqlQuery indexes(db.connection().database());
    // An INTEGER PRIMARY KEY column has no index entry of its own in sqlite_master, so the list
    // shows nothing but the indexes added at opening. Sorting by name makes the joined text
    // stable.
    ASSERT_TRUE(indexes.exec("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name IN "
                             "('SessionLog', 'LineCrossingLog') ORDER BY name"));
    QStringList names;
    while (indexes.next())
        names.append(indexes.value(0).toString());
    // Rank, RRank, TimeLine and CrossingLookup need columns these tables lack.
    EXPECT_EQ(
        names.join(u' ').toStdString(),
        "LineCrossingLog_ElapsedTime LineCrossingLog_LastLine LineCrossingLog_Number SessionLog_Number");
}

TEST_F(StorageTest, AFileHeldByAnotherInstanceGivesWayToNameWithProcessId)
{
    QDir().mkpath(path("Databases"));
    QLockFile other(path("Databases/race.abs.lock")); // what a running instance holds
    // A wait time of 0 makes the attempt return at once. A second QLockFile on the same path is
    // refused even within one process, so the test can play the other instance itself.
    ASSERT_TRUE(other.tryLock(0));
    // The weather file has a lock of its own and can be displaced independently of the session
    // file.
    QLockFile otherWeather(path("Databases/Pellumo_Weather.abs.lock"));
    ASSERT_TRUE(otherWeather.tryLock(0));

    SessionDatabase db(settings());
    ASSERT_TRUE(db.OpenSessionDatabase(QStringLiteral("race.abs"), true));
    EXPECT_EQ(db.fileName(), path("Databases/race_" + pid() + ".abs"));
    EXPECT_EQ(db.weatherFileName(), path("Databases/Pellumo_Weather_" + pid() + ".abs"));

    other.unlock();
    otherWeather.unlock();
    // The name is worked out afresh at each opening: once the locks are gone, the plain names come
    // back.
    ASSERT_TRUE(db.OpenSessionDatabase(QStringLiteral("race.abs"), true));
    EXPECT_EQ(db.fileName(), path("Databases/race.abs"));
}

TEST_F(StorageTest, ASecondInstanceOnTheSameFileLogsIntoItsOwn)
{
    SessionDatabase first(settings());
    SessionDatabase second(settings());
    ASSERT_TRUE(first.OpenSessionDatabase(QStringLiteral("race.abs"), true));
    // The first object still holds its lock, and its own name carries no process number, so the
    // suffixed name is free for the second.
    ASSERT_TRUE(second.OpenSessionDatabase(QStringLiteral("race.abs"), true));
    EXPECT_EQ(second.fileName(), path("Databases/race_" + pid() + ".abs"));
}

TEST_F(StorageTest, AFileThatIsNoDatabaseIsLeftAloneAndTheSessionLogsBesideIt)
{
    QDir().mkpath(path("Databases"));
    QFile broken(path("Databases/broken.abs"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // These bytes do not start with the SQLite file header, so the file cannot be opened as a
    // database. The unchanged size shows that even an opening with a clear did not overwrite it.
    broken.write(QByteArray(4096, 'x'));
    broken.close();

    SessionDatabase db(settings());
    ASSERT_TRUE(db.OpenSessionDatabase(QStringLiteral("broken.abs"), true));
    EXPECT_EQ(db.fileName(), path("Databases/broken_" + pid() + ".abs"));
    EXPECT_EQ(QFileInfo(path("Databases/broken.abs")).size(), 4096);
}

TEST_F(StorageTest, InMemorySessionTablesAreSharedInProcessAndMadeAnewAtEachOpening)
{
    SessionDatabase db(settings(true));
    // No clear is asked for here or in the reopening below, so the empty session tables at the end
    // come from the memory being set up again.
    ASSERT_TRUE(db.OpenSessionDatabase(QStringLiteral("mem.abs"), false));
    addOneRowEverywhere(db);

    // Another connection of the process (a bridge thread, a window query) sees the same rows.
    {
        DbConnection other;
        // Passing files() hands over the whole arrangement of session file, weather file and
        // in-memory flag, which a connection needs to find the shared tables.
        ASSERT_TRUE(other.open(db.files()));
        EXPECT_EQ(other.table(u"SessionLog").count(), 1);
        EXPECT_EQ(other.table(u"Weather").count(), 1);
    }
    // Nothing of the session group reached the file; the persistent group did.
    {
        DbConnection disk;
        // Naming just the session file, with no weather file and no memory, shows what is really
        // stored on disk.
        ASSERT_TRUE(disk.open({db.fileName(), {}, {}}));
        EXPECT_FALSE(disk.tableExists(u"SessionLog"));
        EXPECT_EQ(disk.table(u"PitStops").count(), 1);
    }

    ASSERT_TRUE(db.OpenSessionDatabase(QStringLiteral("mem.abs"), false));
    for (const QString &name : SessionGroup)
        EXPECT_EQ(db.table(name).count(), 0) << name.toStdString();
    for (const QString &name : KeptTables)
        EXPECT_EQ(db.table(name).count(), 1) << name.toStdString();
}

TEST_F(StorageTest, InMemoryOffKeepsTheSessionTablesInTheFile)
{
    SessionDatabase db(settings(false));
    ASSERT_TRUE(db.OpenSessionDatabase(QStringLiteral("disk.abs"), false));
    addOneRowEverywhere(db);
    // Closed first, so that what the second connection finds has to come from the files.
    db.close();

    DbConnection disk;
    ASSERT_TRUE(disk.open({path("Databases/disk.abs"), path("Databases/Pellumo_Weather.abs"), {}}));
    EXPECT_EQ(disk.table(u"SessionLog").count(), 1);
    EXPECT_EQ(disk.table(u"Weather").count(), 1);
}

TEST_F(StorageTest, InMemoryIsReadFromTheSettingsFileAtEachOpening)
{
    SessionDatabaseSettings s = settings(false);
    // The settings object says false and the file says 1; the value in the file wins.
    s.settingsFile = path("Pellumo.ini");
    QFile ini(s.settingsFile);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Database]\nInMemory=1\n");
    ini.close();

    SessionDatabase db(s);
    ASSERT_TRUE(db.OpenSessionDatabase(QStringLiteral("x.abs"), false));
    EXPECT_TRUE(db.files().sessionTablesInMemory);
}
