#pragma once

#include "storage/DbConnection.h"

#include <QDate>
#include <QMutex>
#include <functional>
#include <memory>

class QLockFile;

// What a message thread needs to open its own connection to the bridge database: the file, and the
// generation that tells it when the database was made anew under it. Closed when `open` is false.
struct BridgeDatabaseFiles
{
    DbFiles files;
    quint64 generation = 0;
    bool open = false;
};

// The day's bridge database: one file per program start, "Odran_<yyyy-mm-dd>.abs" in the databases folder,
// named after the start day and kept past midnight. Made and switched on the main thread, which reads it
// through displayOdranDB(); each message thread writes through a connection of its own on files().
class BridgeDatabase
{
public:
    using LogLine = std::function<void(const QString &)>;

    BridgeDatabase(QString databasePath, QDate startDay, LogLine log = {});
    ~BridgeDatabase();
    BridgeDatabase(const BridgeDatabase &) = delete;
    BridgeDatabase &operator=(const BridgeDatabase &) = delete;

    // The start day's file in the databases folder.
    static QString defaultFileName(const QString &databasePath, const QDate &day);

    QString databasePath() const { return m_databasePath; }
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }

    // Makes fileName() a fresh bridge database with all its tables and opens the display connection. A file
    // another running instance holds is opened as it is, gaining only its missing tables. A folder that
    // cannot be made falls back once to the start day's default file; when that fails too the database
    // stays closed and the log says why. False when it stays closed.
    bool CreateBridgeTables();
    void close();

    bool isOpen() const { return m_display.isOpen(); }
    DbConnection &displayOdranDB() { return m_display; }
    BridgeDatabaseFiles files() const; // any thread

private:
    bool create(const QString &fileName);
    void publish(bool open);
    void log(const QString &text) const;

    QString m_databasePath;
    QDate m_startDay;
    LogLine m_log;
    QString m_fileName;
    DbConnection m_display;
    std::unique_ptr<QLockFile> m_lock;
    mutable QMutex m_filesMutex;
    BridgeDatabaseFiles m_files;
};
