#include "app/ProgramRunSupport.h"
#include "feedsim/FeedServer.h"
#include "feedsim/FeedSimulator.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Whether a raw log below `folder` holds the feed's run line, which only the timing system sends (the
// program's own status lines are version lines).
bool holdsRunLine(const QString &folder)
{
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains("\n$R"))
            return true;
    }
    return false;
}

// The answer of one query on a database file, read as another process reads it.
QString queryFile(const QString &fileName, const QString &sql, bool readOnly = true)
{
    QString answer;
    if (!QFile::exists(fileName))
        return answer;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
        db.setDatabaseName(fileName);
        if (readOnly)
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(sql, db);
            if (query.next())
                answer = query.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("reader"));
    return answer;
}

int sessionLogRows(const QString &fileName)
{
    return queryFile(fileName, QStringLiteral("SELECT COUNT(*) FROM SessionLog")).toInt();
}

// The database the program names after the simulated session: "<event>_<code>.abs".
QString sessionDatabase(const QString &runFolder, const feedsim::SimulationConfig &config)
{
    const feedsim::FeedSimulator simulator(config);
    const feedsim::SessionDescription &session = simulator.description();
    return runFolder + QStringLiteral("/Databases/") + QString::fromLatin1(session.eventName) + u'_' +
           QString::fromLatin1(session.sessionCode) + QStringLiteral(".abs");
}

// The program copied into a run folder of its own (its data folder) with a home of its own, started
// headless with `arguments`.
struct ProgramProcess
{
    QTemporaryDir dir;
    QString runFolder = dir.filePath(QStringLiteral("run"));
    QProcess process;

    void start(quint16 port, const QStringList &arguments = {})
    {
        QDir().mkpath(runFolder);
        QFile::copy(QStringLiteral(TT_PROGRAM_FILE), runFolder + QStringLiteral("/tarvosk-analysis"));
        ASSERT_NO_FATAL_FAILURE(
            WriteFileBytes(runFolder + QStringLiteral("/tarvosk-analysis.ini"), FeedSettings(port)));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("home/.config")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(runFolder);
        process.start(runFolder + QStringLiteral("/tarvosk-analysis"), arguments);
        ASSERT_TRUE(process.waitForStarted());
    }

    ~ProgramProcess()
    {
        process.kill();
        process.waitForFinished();
    }
};

TEST(LiveRun, TheProgramConnectsByItselfDecodesIntoTheSessionsDatabaseAndItSurvivesAKill)
{
    feedsim::SimulationConfig config;
    feedsim::FeedServer simulator(config, 20);
    ASSERT_TRUE(simulator.listen(QHostAddress::LocalHost, 0));
    ProgramProcess run;
    run.start(simulator.port());

    EXPECT_TRUE(waitUntil([&] { return simulator.clientCount() > 0; }, 30000));
    EXPECT_TRUE(waitUntil([&] { return holdsRunLine(run.runFolder + QStringLiteral("/Logfiles")); }, 30000));
    // The program's own database holds the time between sessions; the session gets a database of its own.
    EXPECT_TRUE(QFile::exists(run.runFolder + QStringLiteral("/Databases/tarvosk-analysis.abs")));
    const QString database = sessionDatabase(run.runFolder, config);
    EXPECT_TRUE(waitUntil([&] { return sessionLogRows(database) > 0; }, 30000)) << database.toStdString();
    ASSERT_EQ(run.process.state(), QProcess::Running) << run.process.readAllStandardError().toStdString();

    run.process.kill();
    run.process.waitForFinished();
    EXPECT_EQ(queryFile(database, QStringLiteral("PRAGMA integrity_check"), false), QStringLiteral("ok"));
    EXPECT_GT(sessionLogRows(database), 0);
}

TEST(LiveRun, OfflineKeepsTheProgramFromConnecting)
{
    feedsim::SimulationConfig config;
    feedsim::FeedServer simulator(config, 20);
    ASSERT_TRUE(simulator.listen(QHostAddress::LocalHost, 0));
    ProgramProcess run;
    // The previous run's database is kept as lastdatabase.abs.
    QDir().mkpath(run.runFolder + QStringLiteral("/Databases"));
    QFile previous(run.runFolder + QStringLiteral("/Databases/tarvosk-analysis.abs"));
    ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
    previous.close();
    run.start(simulator.port(), {QStringLiteral("-offline")});

    EXPECT_FALSE(waitUntil([&] { return simulator.clientCount() > 0; }, 3000));
    EXPECT_EQ(run.process.state(), QProcess::Running) << run.process.readAllStandardError().toStdString();
    // The program keeps it as it starts, which a loaded machine or a sanitized build takes a while for.
    EXPECT_TRUE(waitUntil(
        [&] { return QFile::exists(run.runFolder + QStringLiteral("/Databases/lastdatabase.abs")); }, 60000));
}

} // namespace
