#pragma once

#include "storage/DbConnection.h"
#include "storage/DbTable.h"

#include <QMutex>
#include <QSqlDatabase>
#include <memory>

class QLockFile;

struct SessionDatabaseSettings
{
    QString
        databasePath;    // DatabasePath: where bare file names go (by default the data folder's "Databases/")
    QString dataFolder;  // DataFolder: its "Databases/" folder is the fallback when a file cannot be made
    QString programName; // base of the weather database's name: <programName>_Weather.abs
    bool inMemory = false; // [Database] InMemory: the session tables and Weather live in memory
    QString settingsFile;  // when set, InMemory is read from it at every opening

    // The program's own: DataFolder, the program file's name, and the main settings file (the settings
    // base with ".ini", else the program's path with ".ini" when only that exists).
    static SessionDatabaseSettings forProgram(const QString &databasePath);
};

// What another thread needs to open a connection of its own on the session files: the files, and a
// generation that changes at every opening and closing (never repeating in the process), so a thread's
// connection notices that the database moved under it. Closed when `open` is false.
struct SessionDatabaseFiles
{
    DbFiles files;
    quint64 generation = 0;
    bool open = false;
};

// The session database and the weather database of this process, opened on the main thread.
// Other threads that write open a DbConnection of their own on files().
//
//   DbPass pass(db.connection()); // the input pass: one transaction, committed at its end
//   db.table(u"SessionLog").insert({{"SessionCode", code}, {"Number", number}, {"Laps", laps}});
//   db.table(u"Session").write(u"SessionCode;Number;TransponderID", {code, number, transponder},
//                              {{"Rank", rank}, {"Laps", laps}});  // locate, edit or insert
//   DbCursor rows = db.table(u"Stints").cursor().where(u"Number", number).setIndexName(u"Lap");
class SessionDatabase
{
public:
    explicit SessionDatabase(SessionDatabaseSettings settings);
    ~SessionDatabase();
    SessionDatabase(const SessionDatabase &) = delete;
    SessionDatabase &operator=(const SessionDatabase &) = delete;

    // Opens (creating when missing) the session file and the weather database and prepares the fourteen
    // tables; clear empties the session group and PitStops (the stop times of its laps). A bare file name
    // goes into the databases folder; a file held by another instance gives way to name_<pid>.abs beside it.
    // False when nothing could be opened; the reason is in lastError() (and was shown through Dialogs where
    // the user must be told). Clears the track's SavedToSession mark, so the track is written into the new
    // database.
    bool OpenSessionDatabase(const QString &fileName, bool clear);
    void close(); // commits and closes both databases

    bool isOpen() const { return m_connection.isOpen(); }
    DbConnection &connection() { return m_connection; }
    DbTable table(QStringView name) { return m_connection.table(name); }
    DbFiles files() const { return m_connection.files(); }
    SessionDatabaseFiles sharedFiles() const; // any thread
    QString fileName() const { return m_connection.files().sessionFile; }
    QString weatherFileName() const { return m_connection.files().weatherFile; }
    QString lastError() const { return m_lastError; }

    const SessionDatabaseSettings &settings() const { return m_settings; }
    QString databasePath() const { return m_settings.databasePath; } // may move to the fallback folder
    void setInMemory(bool inMemory) { m_settings.inMemory = inMemory; }

    static QString withProcessId(const QString &fileName); // name.abs -> name_<pid>.abs

private:
    bool ensureFile(const QString &path) const;
    QString fallbackPath(const QString &path) const;
    bool ensureFileOrFallback(QString &file); // the file, else its name in the data folder's Databases
    bool claim(const QString &path, std::unique_ptr<QLockFile> &lock) const;
    bool openWeatherFile(QString &file);
    bool prepareTables(bool clear);
    void addMissingIndexes(const QString &table);
    void showMessage(const QString &text);
    void fail(const QString &error);
    void publish();

    SessionDatabaseSettings m_settings;
    DbConnection m_connection;
    std::unique_ptr<QLockFile> m_sessionLock;
    std::unique_ptr<QLockFile> m_weatherLock;
    QSqlDatabase m_memoryKeeper; // keeps the shared in-memory database alive between openings
    QString m_memoryUri;
    int m_weatherInMemory = -1; // decided by the first opening and kept for the life of this object
    QString m_lastError;
    mutable QMutex m_sharedMutex;
    SessionDatabaseFiles m_shared;
};
