#include "feedsim/FeedServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

template <typename Done> bool waitUntil(Done done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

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

// The rows of the session database's lap log, read as another process reads it.
int sessionLogRows(const QString &fileName)
{
    int rows = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
        db.setDatabaseName(fileName);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(QStringLiteral("SELECT COUNT(*) FROM SessionLog"), db);
            if (query.next())
                rows = query.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("reader"));
    return rows;
}

// The program copied into a run folder of its own (its data folder) with a home of its own, started
// headless with `arguments`.
struct ProgramRun
{
    QTemporaryDir dir;
    QString runFolder = dir.filePath(QStringLiteral("run"));
    QProcess process;

    void start(quint16 port, const QStringList &arguments = {})
    {
        QDir().mkpath(runFolder);
        QFile::copy(QStringLiteral(TT_PROGRAM_FILE), runFolder + QStringLiteral("/tarvosk-analysis"));
        QFile settings(runFolder + QStringLiteral("/tarvosk-analysis.ini"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(QStringLiteral("[Primary]\r\nAddr=127.0.0.1\r\nPort=%1\r\n").arg(port).toUtf8());
        settings.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("home/.config")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(runFolder);
        process.start(runFolder + QStringLiteral("/tarvosk-analysis"), arguments);
        ASSERT_TRUE(process.waitForStarted());
    }

    ~ProgramRun()
    {
        process.kill();
        process.waitForFinished();
    }
};

TEST(LiveRun, TheProgramConnectsToTheFeedByItselfLogsItAndDecodesItIntoTheSessionDatabase)
{
    feedsim::SimulationConfig config;
    feedsim::FeedServer simulator(config, 20);
    ASSERT_TRUE(simulator.listen(QHostAddress::LocalHost, 0));
    ProgramRun run;
    run.start(simulator.port());

    EXPECT_TRUE(waitUntil([&] { return simulator.clientCount() > 0; }, 30000));
    EXPECT_TRUE(waitUntil([&] { return holdsRunLine(run.runFolder + QStringLiteral("/Logfiles")); }, 30000));
    EXPECT_TRUE(QFile::exists(run.runFolder + QStringLiteral("/Databases/lastdatabase.abs")));
    // The input pass decodes the feed into it.
    EXPECT_TRUE(waitUntil(
        [&] { return sessionLogRows(run.runFolder + QStringLiteral("/Databases/lastdatabase.abs")) > 0; },
        30000));
    EXPECT_EQ(run.process.state(), QProcess::Running) << run.process.readAllStandardError().toStdString();
}

TEST(LiveRun, OfflineKeepsTheProgramFromConnecting)
{
    feedsim::SimulationConfig config;
    feedsim::FeedServer simulator(config, 20);
    ASSERT_TRUE(simulator.listen(QHostAddress::LocalHost, 0));
    ProgramRun run;
    run.start(simulator.port(), {QStringLiteral("-offline")});

    EXPECT_FALSE(waitUntil([&] { return simulator.clientCount() > 0; }, 3000));
    EXPECT_EQ(run.process.state(), QProcess::Running) << run.process.readAllStandardError().toStdString();
}

} // namespace
