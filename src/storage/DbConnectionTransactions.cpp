#include "storage/DbConnection.h"

namespace {

// The pass's own statements, kept prepared under no table: a pass begins and commits without parsing SQL
// (and without the parser's room, the largest block a pass would ask the heap for).
enum PassStatement { BeginPass = 1, CommitPass };

} // namespace

bool DbConnection::runPassStatement(int kind, const QString &sql)
{
    sqlite3_stmt *statement = prepared({kind, -1}, [&] { return sql; });
    return statement && step(statement, [&] { return sql; });
}

void DbConnection::beginPass()
{
    ++m_passDepth;
}

bool DbConnection::endPass()
{
    if (m_passDepth == 0)
        return true;
    return --m_passDepth > 0 || commit();
}

bool DbConnection::commit()
{
    if (!m_inTransaction)
        return true;
    m_inTransaction = false;
    m_savepointDepth = 0; // the end of the transaction ends its savepoints
    if (runPassStatement(CommitPass, QStringLiteral("COMMIT")))
        return true;
    // A failed commit keeps the transaction open in SQLite: roll it back so later writes are not held
    // hostage.
    const QString error = m_lastError;
    execSql(QStringLiteral("ROLLBACK"));
    setError(QStringLiteral("The rows of this pass were not saved: ") + error);
    return false;
}

bool DbConnection::beginSavepoint()
{
    beginWrite();
    if (!m_inTransaction)
        return false;
    if (!execSql(QStringLiteral("SAVEPOINT sp%1").arg(m_savepointDepth)))
        return false;
    ++m_savepointDepth;
    return true;
}

bool DbConnection::releaseSavepoint()
{
    if (m_savepointDepth == 0)
        return false;
    --m_savepointDepth;
    return execSql(QStringLiteral("RELEASE sp%1").arg(m_savepointDepth));
}

void DbConnection::rollBackSavepoint()
{
    if (m_savepointDepth == 0)
        return;
    --m_savepointDepth;
    const QString name = QStringLiteral("sp%1").arg(m_savepointDepth);
    execSql(QStringLiteral("ROLLBACK TO ") + name);
    execSql(QStringLiteral("RELEASE ") + name);
}

void DbConnection::beginWrite()
{
    if (m_passDepth > 0 && !m_inTransaction && m_db.isOpen())
        m_inTransaction = runPassStatement(BeginPass, QStringLiteral("BEGIN IMMEDIATE"));
}
