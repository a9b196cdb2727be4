/*
 * Checks what applying an import does to the session model, the database tables and the name of
 * the database file. The fixture sets up a session with cars 5 and 6 and stores one lap of car 5
 * both in the model and in SessionLog. apply() then drives an ApplyImport job from begin() through
 * its slices to the end and keeps its memo lines and errors for the test to read. The cases run
 * from plain success through a rename with a backup and a refused rename to a failed table write,
 * after which model and tables must be as before.
 */
#include "interchange/csvimport/ApplyImport.h"

#include "ImportFixture.h"
#include "session/BestTimeOrders.h"
#include "session/CompetitorOrder.h"
#include "session/ModelSettings.h"
#include "session/RunningOrder.h"

#include <QBuffer>
#include <QDir>
#include <QSqlQuery>

namespace {

class ApplyImportTest : public ImportFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, because this override replaces its SetUp and the steps
        // below already use the open database.
        ImportFixture::SetUp();
        LiveSessionInfo.EventName = QStringLiteral("Cup: 6/12");
        LiveSessionInfo.RunName = QStringLiteral("Race");
        LiveSessionInfo.RunType = QStringLiteral("R");
        for (const char *number : {"5", "6"}) {
            TCompetitorInfo &c = LiveCompetitors[FindCompetitor(QString::fromLatin1(number), -1, true)];
            c.CarNumber = c.Number;
            c.LastName = QStringLiteral("Driver ") + c.Number;
        }
        TCompetitorInfo &five = car(QStringLiteral("5"));
        // Lap 1 sits at index 1, so a single lap needs two entries.
        five.LapList.setLength(2);
        five.LapList[1].LapTime = 80000;
        five.LapList[1].ElapsedTime = 80000;
        writeLapRow();
    }

    // Car 5's lap, as the Sections report wrote it.
    void writeLapRow()
    {
        DbTable log = m_db->table(u"SessionLog");
        ASSERT_GT(log.insert(log.row()
                                 .set(u"SessionCode", LiveSessionInfo.SessionCode)
                                 .set(u"Number", QStringLiteral("5"))
                                 .set(u"Laps", qint64(1))
                                 .set(u"TOD", qint64(1080000))
                                 .set(u"ElapsedTime", qint64(80000))
                                 .set(u"LapTime", qint64(80000))),
                  0);
    }

    QString databaseFile(const QString &name) const
    {
        return m_dir.filePath(QStringLiteral("Databases/") + name);
    }
    void openDefaultDatabase()
    {
        ASSERT_TRUE(m_db->OpenSessionDatabase(QStringLiteral("database.abs"), true));
        // The row SetUp wrote went into the database that was open before, so the newly opened one
        // needs its own.
        writeLapRow();
    }
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        // The marker keeps a missing file from passing for an empty one when contents are
        // compared.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    // Apply with the lap and race-rank passes; the memo's lines are kept.
    bool apply()
    {
        ImportAnalysis::Hooks hooks;
        hooks.checked = [](ImportAnalysis::Option option) {
            return option == ImportAnalysis::Option::Laps || option == ImportAnalysis::Option::RaceRank;
        };
        hooks.addMemoLine = [this](const QString &line) { m_memo.append(line); };
        ApplyImport job(m_db.get(), hooks, QStringLiteral("/opt/pellumo/Pellumo"), m_clock);
        // A job that does not begin leaves m_error and m_renameError as they were.
        if (!job.begin())
            return false;
        SlicedRun::runToEnd(job);
        m_error = job.error();
        m_renameError = job.renameError();
        return job.applied();
    }

    ManualClock m_clock;
    QStringList m_memo;
    QString m_error;
    // Kept apart from m_error because the rename can fail while the import itself still counts as
    // applied.
    QString m_renameError;
};

// Saves the whole session model to memory, so that two states can be compared byte by byte.
QByteArray modelDump()
{
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    EXPECT_TRUE(SaveSessionSnapshot(stream));
    return stream.data();
}

} // namespace

TEST_F(ApplyImportTest, DatabaseNamesAndTheirDefaults)
{
    const QString program = QStringLiteral("/opt/pellumo/Pellumo");
    EXPECT_TRUE(ApplyImport::isDefaultDatabaseName(QStringLiteral("/data/Databases/database.abs"), program));
    // Besides database.abs, the last part of the program path with .abs added counts as a default
    // name: /opt/pellumo/Pellumo gives Pellumo.abs.
    EXPECT_TRUE(ApplyImport::isDefaultDatabaseName(QStringLiteral("/data/Databases/Pellumo.abs"), program));
    EXPECT_FALSE(ApplyImport::isDefaultDatabaseName(QStringLiteral("/data/Databases/import.abs"), program));
    // The colon and the slash of "Cup: 6/12" each become an underscore while the space stays,
    // which gives "Cup_ 6_12".
    EXPECT_EQ(ApplyImport::sessionFileName(LiveSessionInfo), QStringLiteral("Cup_ 6_12_Race_R.abs"));
    EXPECT_EQ(ApplyImport::backupFileName(LiveSessionInfo), QStringLiteral("Cup_ 6_12_Race_R_bak.abs"));
}

TEST_F(ApplyImportTest, OwnNamedDatabaseKeepsItsName)
{
    // The blanks must not keep car 5 from being found; Apply makes the followed car the team car.
    FollowedCars = QStringLiteral(" 5 ");
    ASSERT_TRUE(apply()) << m_error.toStdString();
    // import.abs is not a default name, so no file named after the session may appear either.
    EXPECT_EQ(QFileInfo(m_db->fileName()).fileName(), QStringLiteral("import.abs"));
    EXPECT_FALSE(QFile::exists(databaseFile(QStringLiteral("Cup_ 6_12_Race_R.abs"))));
    EXPECT_EQ(TeamCarIndex, FindCompetitor(QStringLiteral("5")));
    EXPECT_EQ(TeamCar.Number, QStringLiteral("5"));
    EXPECT_EQ(m_memo.last(), QStringLiteral("Import applied. Close window to continue."));
    const QList<DbRow> info = rows(u"SessionInfo");
    ASSERT_EQ(info.size(), 1);
    EXPECT_EQ(info[0].value(u"EventShortName").toString(), QStringLiteral("Cup: 6/12"));
    EXPECT_EQ(rows(u"Session").size(), 2);
}

// The last lap's driver text ("first last", as the Sections report writes it) names the car's driver after
// Apply: split into the two names, not copied whole into the last name, which made the Competitors row's
// full name "Ann Ann Alpha" (issue 145).
TEST_F(ApplyImportTest, Issue145TheLastLapsDriverTextIsSplitIntoTheNames)
{
    // The text splits at its first space: "Bea van Bravo" gives "Bea" and "van Bravo", and the
    // leading space of " Cid" leaves the first name empty.
    const struct
    {
        const char *driver;
        const char *first;
        const char *last;
    } cases[] = {{"Ann Alpha", "Ann", "Alpha"},
                 {"Bea van Bravo", "Bea", "van Bravo"},
                 {" Cid", "", "Cid"},
                 {"", "Ann", "Alpha"}}; // a lap without a driver keeps the names
    for (const auto &c : cases) {
        TCompetitorInfo &five = car(QStringLiteral("5"));
        // Set again on each pass, since the Apply of the pass before rewrote both names.
        five.FirstName = QStringLiteral("Ann");
        five.LastName = QStringLiteral("Alpha");
        // Makes entry 1 the last lap, the one whose driver text counts.
        five.Laps = 1;
        five.LapList[1].Driver = QLatin1String(c.driver);
        ASSERT_TRUE(apply()) << m_error.toStdString();
        EXPECT_EQ(five.FirstName, QLatin1String(c.first)) << c.driver;
        EXPECT_EQ(five.LastName, QLatin1String(c.last)) << c.driver;
        // Looks at every row of car 5, so a row left over from an earlier pass with another name
        // would fail too.
        for (const DbRow &row : rows(u"Competitors")) {
            if (row.value(u"Number").toString() != u"5")
                continue;
            // Trimmed for the case without a first name, where joining would leave " Cid".
            const QString full = QString(QLatin1String(c.first) + u' ' + QLatin1String(c.last)).trimmed();
            EXPECT_EQ(row.value(u"FullName").toString(), full) << c.driver;
            EXPECT_EQ(row.value(u"ShortName").toString(), full) << c.driver;
        }
    }
}

TEST_F(ApplyImportTest, DefaultNamedDatabaseTakesTheSessionNameAndKeepsTheOlderFileAsBackup)
{
    openDefaultDatabase();
    const QString session = databaseFile(QStringLiteral("Cup_ 6_12_Race_R.abs"));
    const QString backup = databaseFile(QStringLiteral("Cup_ 6_12_Race_R_bak.abs"));
    writeFile(session, "earlier import");
    // With both names taken, the earlier session file has to replace the older backup before the
    // open database can take the session name.
    writeFile(backup, "older backup");
    ASSERT_TRUE(apply()) << m_error.toStdString();
    EXPECT_EQ(m_db->fileName(), session);
    EXPECT_TRUE(m_db->isOpen());
    EXPECT_EQ(readFile(backup), QByteArray("earlier import"));
    EXPECT_FALSE(QFile::exists(databaseFile(QStringLiteral("database.abs"))));
    EXPECT_EQ(rows(u"SessionLog").size(), 1); // the imported session, in its renamed file
    EXPECT_TRUE(m_renameError.isEmpty());
}

// The older file used to be moved aside without a check, so a move that failed let the rename replace it.
TEST_F(ApplyImportTest, RefusedMoveRenamesNothing_Issue116)
{
    openDefaultDatabase();
    const QString session = databaseFile(QStringLiteral("Cup_ 6_12_Race_R.abs"));
    writeFile(session, "earlier import");
    // A backup name taken by a folder with a file in it cannot be cleared.
    ASSERT_TRUE(QDir().mkpath(databaseFile(QStringLiteral("Cup_ 6_12_Race_R_bak.abs/kept"))));
    // A refused rename does not undo the import: Apply succeeds, the database stays open under its
    // old name, and the reason goes to renameError() and the memo.
    ASSERT_TRUE(apply()) << m_error.toStdString();
    EXPECT_EQ(QFileInfo(m_db->fileName()).fileName(), QStringLiteral("database.abs"));
    EXPECT_TRUE(m_db->isOpen());
    EXPECT_EQ(readFile(session), QByteArray("earlier import"));
    EXPECT_TRUE(m_renameError.contains(QStringLiteral("_bak.abs could not be deleted")))
        << m_renameError.toStdString();
    EXPECT_TRUE(m_memo.contains(m_renameError));
    EXPECT_EQ(rows(u"SessionLog").size(), 1);
}

TEST_F(ApplyImportTest, FailingTableWritePutsModelAndTablesBack)
{
    // The model as Apply finds it, its orders rebuilt as Apply's first step does.
    UpdateClassRank();
    BuildRunningOrder();
    SortByOverallBestTime();
    const QByteArray before = modelDump();
    const QString logBefore = rows(u"SessionLog").first().value(u"Rank").toString();
    QSqlQuery trigger(m_db->connection().database());
    // A TEMP trigger belongs to the connection that made it, so it is created on the database's
    // own connection. It aborts the first insert into Session with the message "disk full".
    ASSERT_TRUE(trigger.exec(QStringLiteral("CREATE TEMP TRIGGER full BEFORE INSERT ON main.Session "
                                            "BEGIN SELECT RAISE(ABORT, 'disk full'); END")));
    EXPECT_FALSE(apply());
    EXPECT_TRUE(m_error.contains(QStringLiteral("disk full"))) << m_error.toStdString();
    EXPECT_EQ(modelDump(), before);
    EXPECT_EQ(rows(u"SessionLog").first().value(u"Rank").toString(), logBefore);
    // The failed insert must take the writes to the other tables with it, so no row may remain
    // here or in SessionInfo.
    EXPECT_EQ(m_db->table(u"Competitors").count(), 0);
    EXPECT_EQ(m_db->table(u"SessionInfo").count(), 0);
}
