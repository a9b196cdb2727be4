#include "storage/SessionDatabase.h"

#include "common/DataFolder.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/TextLog.h"
#include "session/ModelGlobals.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSqlQuery>
#include <atomic>

namespace {

QAtomicInt instanceCounter;

QString withTrailingSlash(const QString &folder)
{
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    return clean.endsWith(u'/') ? clean : clean + u'/';
}

// A file SQLite cannot read (not a database, or damaged) is as unusable as one held by another process.
bool isReadableDatabase(const QString &path)
{
    if (QFileInfo(path).size() == 0)
        return true;
    const QString name = QStringLiteral("tt_probe_%1").arg(instanceCounter.fetchAndAddRelaxed(1));
    bool readable = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (db.open()) {
            QSqlQuery query(db);
            readable = query.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")) && query.next();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return readable;
}

} // namespace

SessionDatabaseSettings SessionDatabaseSettings::forProgram(const QString &databasePath)
{
    SessionDatabaseSettings settings;
    settings.dataFolder = DataFolder;
    settings.databasePath = databasePath;
    const QFileInfo program(QCoreApplication::applicationFilePath());
    settings.programName = program.completeBaseName();
    const QString own = program.absolutePath() + u'/' + program.completeBaseName() + QStringLiteral(".ini");
    settings.settingsFile = SettingsFileBase + QStringLiteral(".ini");
    if (!QFile::exists(settings.settingsFile) && QFile::exists(own))
        settings.settingsFile = own;
    return settings;
}

SessionDatabase::SessionDatabase(SessionDatabaseSettings settings)
    : m_settings(std::move(settings))
{
    m_settings.dataFolder = withTrailingSlash(m_settings.dataFolder);
    m_settings.databasePath = m_settings.databasePath.isEmpty()
                                  ? m_settings.dataFolder + QStringLiteral("Databases/")
                                  : withTrailingSlash(m_settings.databasePath);
    if (m_settings.programName.isEmpty())
        m_settings.programName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

SessionDatabase::~SessionDatabase()
{
    close();
    if (m_memoryKeeper.isValid()) {
        const QString name = m_memoryKeeper.connectionName();
        m_memoryKeeper.close();
        m_memoryKeeper = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
}

QString SessionDatabase::withProcessId(const QString &fileName)
{
    const QFileInfo info(fileName);
    return info.path() + u'/' + info.completeBaseName() + u'_' +
           QString::number(QCoreApplication::applicationPid()) + QStringLiteral(".abs");
}

bool SessionDatabase::ensureFile(const QString &path) const
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    if (info.exists())
        return info.isFile();
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly); // an empty file is an empty SQLite database
}

QString SessionDatabase::fallbackPath(const QString &path) const
{
    return m_settings.dataFolder + QStringLiteral("Databases/") + QFileInfo(path).fileName();
}

bool SessionDatabase::ensureFileOrFallback(QString &file)
{
    if (ensureFile(file))
        return true;
    const QString fallback = fallbackPath(file);
    if (!ensureFile(fallback)) {
        showMessage(QStringLiteral("Could not create database %1. Please check database path and file for "
                                   "write permission")
                        .arg(fallback));
        fail(m_lastError);
        return false;
    }
    file = fallback;
    return true;
}

bool SessionDatabase::claim(const QString &path, std::unique_ptr<QLockFile> &lock) const
{
    lock = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
    // Only a live holder counts: a lock left by a killed instance is taken over, however old it is.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0) || !isReadableDatabase(path)) {
        lock.reset();
        return false;
    }
    return true;
}

void SessionDatabase::showMessage(const QString &text)
{
    m_lastError = text;
    Dialogs::current().showMessage(text);
}

void SessionDatabase::fail(const QString &error)
{
    m_lastError = error;
    m_sessionLock.reset();
    m_weatherLock.reset();
}

bool SessionDatabase::OpenSessionDatabase(const QString &fileName, bool clear)
{
    close();
    m_lastError.clear();
    if (!m_settings.settingsFile.isEmpty())
        m_settings.inMemory = IniFile(m_settings.settingsFile, IniFile::Mode::InMemory)
                                  .readBool(QStringLiteral("Database"), QStringLiteral("InMemory"), false);
    QString file = QDir::fromNativeSeparators(fileName);
    if (!file.contains(u'/'))
        file = m_settings.databasePath + file;
    file = QDir::cleanPath(file);

    if (!ensureFile(file)) {
        const QString fallback = fallbackPath(file);
        if (ensureFile(fallback))
            m_settings.databasePath = withTrailingSlash(QFileInfo(fallback).absolutePath());
        else
            showMessage(QStringLiteral("Could not create database. Please check database path."));
        file = fallback;
    }
    // Another instance logs into this file: log into one of our own beside it.
    if (!claim(file, m_sessionLock)) {
        file = withProcessId(file);
        claim(file, m_sessionLock);
    }
    if (!ensureFile(file)) {
        if (!ensureFileOrFallback(file))
            return false;
        claim(file, m_sessionLock);
    }

    QString weather;
    if (!openWeatherFile(weather))
        return false;

    if (m_weatherInMemory < 0)
        m_weatherInMemory = m_settings.inMemory ? 1 : 0;
    const bool weatherInMemory = m_weatherInMemory == 1;
    if ((m_settings.inMemory || weatherInMemory) && !m_memoryKeeper.isValid()) {
        const int id = instanceCounter.fetchAndAddRelaxed(1);
        // The memdb VFS shares one in-memory database among the connections of this process, with ordinary
        // locking (so busy timeouts apply), while at least one of them keeps it open.
        m_memoryUri =
            QStringLiteral("file:/tt_memory_%1_%2?vfs=memdb").arg(QCoreApplication::applicationPid()).arg(id);
        m_memoryKeeper =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tt_memory_%1").arg(id));
        m_memoryKeeper.setDatabaseName(m_memoryUri);
        m_memoryKeeper.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        if (!m_memoryKeeper.open()) {
            fail(QStringLiteral("Cannot create the in-memory database"));
            return false;
        }
    }

    const DbFiles files{file, weather, (m_settings.inMemory || weatherInMemory) ? m_memoryUri : QString(),
                        m_settings.inMemory, weatherInMemory};
    if (!m_connection.open(files)) {
        fail(m_connection.lastError());
        return false;
    }
    // A fresh database holds no track: the next track update writes it again.
    Track.SavedToSession = false;
    if (!prepareTables(clear)) {
        m_lastError = m_connection.lastError();
        return false;
    }
    publish();
    return true;
}

bool SessionDatabase::openWeatherFile(QString &file)
{
    file = m_settings.databasePath + m_settings.programName + QStringLiteral("_Weather.abs");
    if (!ensureFileOrFallback(file))
        return false;
    if (!claim(file, m_weatherLock)) {
        file =
            withProcessId(m_settings.databasePath + m_settings.programName + QStringLiteral("_Weather.abs"));
        claim(file, m_weatherLock);
    }
    if (!ensureFile(file)) {
        fail(QStringLiteral("Could not create database %1").arg(file));
        return false;
    }
    return true;
}

bool SessionDatabase::prepareTables(bool clear)
{
    // One transaction for the whole preparation: tens of statements, one commit, even inside a pass.
    m_connection.beginPass();
    bool ok = true;
    for (const DbTableDef &def : sessionSchema()) {
        switch (def.group) {
        case DbTableGroup::Session:
            // In-memory tables are made anew at every opening; tables on disk only when an older file lacks
            // them.
            if (m_settings.inMemory || !m_connection.tableExists(def.name))
                ok = m_connection.createTable(def.name, m_settings.inMemory) && ok;
            else
                addMissingIndexes(def.name);
            if (clear)
                m_connection.table(def.name).empty(); // a failure to empty is not fatal
            break;
        case DbTableGroup::Persistent:
        case DbTableGroup::Weather:
            if (!m_connection.tableExists(def.name))
                ok = m_connection.createTable(def.name) && ok;
            else
                addMissingIndexes(def.name);
            // The stop times belong to the laps just emptied: kept, a restore of the next run logged here
            // with the same session code would put them into its laps.
            if (clear && def.name == u"PitStops")
                m_connection.table(def.name).empty();
            break;
        case DbTableGroup::Scratch:
            break;
        }
    }
    m_connection.endPass();
    return m_connection.commit() && ok;
}

void SessionDatabase::addMissingIndexes(const QString &table)
{
    // An index only speeds the queries up: a file that cannot take one is still opened.
    if (!m_connection.createMissingIndexes(table))
        LogFile().writeError(QStringLiteral("Session database"), m_connection.lastError());
}

void SessionDatabase::close()
{
    m_connection.close();
    m_sessionLock.reset();
    m_weatherLock.reset();
    publish();
}

SessionDatabaseFiles SessionDatabase::sharedFiles() const
{
    QMutexLocker locker(&m_sharedMutex);
    return m_shared;
}

void SessionDatabase::publish()
{
    static std::atomic<quint64> generations = 0;
    QMutexLocker locker(&m_sharedMutex);
    m_shared.generation = ++generations;
    m_shared.open = m_connection.isOpen();
    m_shared.files = m_shared.open ? m_connection.files() : DbFiles{};
}
