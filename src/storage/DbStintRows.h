#pragma once

#include "session/Stints.h"

class DbConnection;

// The Stints table of a session database as the row store of the stint operations. It looks the table up
// at every call, so it follows the connection through reopenings; attach it with StintsTable = &rows.
class DbStintRows : public StintRows
{
public:
    explicit DbStintRows(DbConnection &connection)
        : m_connection(connection)
    {
    }

    bool isOpen() override;
    qint64 locate(const QString &keyFields, const QVariantList &values) override;
    QVariant value(qint64 row, const QString &column) override;
    bool insert(const StintColumns &columns) override;
    bool update(qint64 row, const StintColumns &columns) override;
    bool removeSession(const QString &sessionCode) override;

private:
    DbConnection &m_connection;
};
