/*
 * Makes the day's bridge database, guards it with a lock file and tells other threads how to reach
 * it. CreateBridgeTables() closes what is open and lets create() try the chosen file, then the
 * default one. Whoever holds the lock starts with an empty file; otherwise the existing tables are
 * reused. Each change ends in publish(), whose mutex lets files() hand out a consistent copy on
 * any thread.
 */
#include "bridge/BridgeDatabase.h"

#include "bridge/BridgeSchema.h"
#include "common/FileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

BridgeDatabase::BridgeDatabase(QString databasePath, QDate startDay, LogLine log)
    : m_databasePath(std::move(databasePath))
    , m_startDay(startDay)
    , m_log(std::move(log))
    , m_fileName(defaultFileName(m_databasePath, m_startDay))
{
}

BridgeDatabase::~BridgeDatabase()
{
    close();
}

// With an empty folder the bare name is returned, which is then relative to the working directory.
QString BridgeDatabase::defaultFileName(const QString &databasePath, const QDate &day)
{
    const QString name = SanitizeFileName(QStringLiteral("Odran_") + day.toString(u"yyyy-MM-dd") + u".abs");
    return databasePath.isEmpty() ? name : QDir(databasePath).filePath(name);
}

bool BridgeDatabase::CreateBridgeTables()
{
    // Closing first means create() does not delete a file that this object's own connection still
    // has open.
    close();
    if (create(m_fileName))
        return true;
    const QString fallback = defaultFileName(m_databasePath, m_startDay);
    // One fallback only: when the day's own file cannot be made either, the bridge database stays closed.
    if (fallback != m_fileName) {
        log(QStringLiteral("Bridge database %1 cannot be made; using %2").arg(m_fileName, fallback));
        // The new name is kept, so fileName() tells which file was tried last.
        m_fileName = fallback;
        if (create(m_fileName))
            return true;
    }
    log(QStringLiteral("Bridge database %1 cannot be made: bridge records are not stored").arg(m_fileName));
    return false;
}

bool BridgeDatabase::create(const QString &fileName)
{
    const QString folder = QFileInfo(fileName).path();
    if (!folder.isEmpty() && !QDir().mkpath(folder))
        return false;
    m_lock = std::make_unique<QLockFile>(fileName + QStringLiteral(".lock"));
    // Only a live holder counts: a lock left by a killed instance is taken over, however old it is.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        // The -wal and -shm files belong to the database beside them, so they go with it; the
        // fresh file must not meet leftovers of the old one.
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(fileName + suffix);
    } else {
        m_lock.reset();
        log(QStringLiteral("Bridge database %1 is held by another instance: its tables are reused").arg(fileName));
    }
    if (!m_display.open(DbFiles{fileName, {}, {}, false, false}, bridgeSchema())) {
        log(m_display.lastError());
        m_lock.reset();
        return false;
    }
    for (const DbTableDef &table : bridgeSchema()) {
        if (!m_display.tableExists(table.name) && !m_display.createTable(table.name)) {
            log(QStringLiteral("Bridge table %1 cannot be made: %2").arg(table.name, m_display.lastError()));
            m_display.close();
            m_lock.reset();
            return false;
        }
    }
    // Published only once all tables are there, so a thread that sees `open` set can count on
    // them.
    publish(true);
    return true;
}

// The connection goes before the lock: another instance that gets the lock deletes the file, which
// must no longer be in use here.
void BridgeDatabase::close()
{
    m_display.close();
    m_lock.reset();
    publish(false);
}

BridgeDatabaseFiles BridgeDatabase::files() const
{
    QMutexLocker locker(&m_filesMutex);
    return m_files;
}

void BridgeDatabase::publish(bool open)
{
    QMutexLocker locker(&m_filesMutex);
    // Every closing or making counts: a thread's connection from before it must be reopened.
    ++m_files.generation;
    m_files.open = open;
    m_files.files = open ? m_display.files() : DbFiles{};
}

void BridgeDatabase::log(const QString &text) const
{
    if (m_log)
        m_log(text);
}
