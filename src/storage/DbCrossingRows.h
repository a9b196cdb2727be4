#pragma once

#include "session/CrossingRows.h"
#include "storage/DbRow.h"

class DbConnection;

// The SectionLog table of a session database as the crossing computations' row store; attach it with
// SectionLogTable = &rows.
class DbSectionLogRows : public SectionLogRows
{
public:
    explicit DbSectionLogRows(DbConnection &connection)
        : m_connection(connection)
    {
    }

    bool insert(const SectionLogRow &row) override;

private:
    DbConnection &m_connection;
    DbColumnTrail m_columns;
};

// The LineCrossingLog table of a session database; attach it with LineCrossingLogTable = &store. Both look
// their table up at every call, so they follow the connection through reopenings.
class DbCrossingLogStore : public CrossingLogStore
{
public:
    explicit DbCrossingLogStore(DbConnection &connection)
        : m_connection(connection)
    {
    }

    int crossingRank(const QString &sessionCode, const QString &timeLine, int32_t lap,
                     const QString &trackStatus, const QString &number) override;
    QList<PassingCrossing> passingCrossings(const QString &sessionCode, const QString &prevLine,
                                            int64_t prevTime, const QString &thisLine,
                                            int64_t thisTime) override;
    void beginSave() override;
    void endSave() override;
    bool save(const CrossingLogRow &row) override;
    bool restampFlags(const QString &sessionCode, const std::function<QString(int64_t)> &flagAt) override;

private:
    DbConnection &m_connection;
    DbColumnTrail m_columns;
};
