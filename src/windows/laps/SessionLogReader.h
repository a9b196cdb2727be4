#pragma once

#include "storage/SessionDatabase.h"

#include <QString>
#include <functional>
#include <memory>

// The reader of one log of the session database (a DbSectionLogReader, a DbBestLapLogReader), made for the
// database open now; none while no database is open.
template <typename Reader> class SessionLogReader
{
public:
    // Makes the reader anew, or none, unless it reads `database`'s files already: `dropping` runs first,
    // while the old reader still stands. True when it did.
    bool follow(SessionDatabase *database, const std::function<void()> &dropping)
    {
        const bool open = database && database->isOpen();
        const QString file = open ? database->connection().files().sessionFile : QString();
        if (m_reader && file == m_file)
            return false;
        dropping();
        m_reader = open ? std::make_unique<Reader>(database->connection()) : nullptr;
        m_file = file;
        return true;
    }

    Reader *get() const { return m_reader.get(); }

private:
    std::unique_ptr<Reader> m_reader;
    QString m_file;
};
